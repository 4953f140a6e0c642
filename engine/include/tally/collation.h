#pragma once
// The user's locale comparison with letter case ignored (accents and everything else
// still count), for sorting lines and for the duplicate test of the Search report.
#include <memory>
#include <string>
#include <string_view>

#include "tally/encoding.h"

namespace tally {

// The locale that decides comparisons: LC_ALL, else LC_COLLATE, else LANG, without its
// codeset and modifier ("de_DE.UTF-8@euro" gives "de_DE"). Empty for C, POSIX or nothing
// set, which means ICU's root collation.
std::string UserCollationLocale();

class Collation {
 public:
  // Texts are bytes in the given encoding; the locale is the user's.
  explicit Collation(TextEncoding encoding);
  // localeName as ICU reads it ("de", "sv_SE"); empty, "C" or "POSIX" for the root.
  Collation(TextEncoding encoding, std::string_view localeName);
  ~Collation();
  Collation(Collation&&) noexcept;
  Collation& operator=(Collation&&) noexcept;

  // -1, 0 or 1.
  int Compare(std::string_view a, std::string_view b) const;

  // Bytes whose plain byte order is the order of Compare: two texts have equal keys
  // exactly when Compare gives 0.
  std::string SortKey(std::string_view text) const;
  // The same for a text that is already UTF-16, whatever the encoding.
  std::string SortKey(std::u16string_view text) const;
  // The first `bytes` bytes of SortKey(text), or all of it when it is no longer; a long
  // text costs only as much of it as those bytes need.
  std::string SortKeyPart(std::u16string_view text, std::size_t bytes) const;

  TextEncoding Encoding() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tally
