#pragma once
// The encodings a user may choose for a document file: UTF-8 and Windows-1252, whose bytes
// are valued as they stand (decided by DetectEncoding when no one chooses), and legacy
// single-byte code pages read through ICU, whose text is valued as UTF-8, the form of
// the shipped tables.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tally/encoding.h"

namespace tally {

class DocumentEncoding {
 public:
  // Implicit: a document of one of the detected encodings is one of these.
  DocumentEncoding(TextEncoding encoding = TextEncoding::Utf8);  // NOLINT

  // Every encoding a user may choose, in the order the menus list them: UTF-8,
  // Windows-1252, then the code pages by script.
  static const std::vector<DocumentEncoding>& Choices();
  // The choice that name stands for under any alias ICU knows ("cp1255", "ISO_8859-8",
  // "koi8r"), case, '-' and '_' ignored; nothing for any other name.
  static std::optional<DocumentEncoding> Named(std::string_view name);
  // The names of Choices(), in order, as the command line takes them: "utf-8, ...".
  static std::string ChoiceNames();

  // "UTF-8", "Windows-1252", "Windows-1255", "ISO-8859-8", "KOI8-R".
  std::string_view Name() const;
  // "utf-8", "windows-1255": the name as ICU and iconv both know it.
  std::string_view CommandLineName() const;
  // The script a code page is for ("Hebrew"); empty for UTF-8 and Windows-1252.
  std::string_view Script() const;

  // How the engine reads the document's text: a code page's text is valued as UTF-8.
  TextEncoding Valued() const;
  bool IsCodePage() const;

  // Code pages only. The character of a byte; a byte that the code page leaves undefined
  // stands for kUndecodedByteBase + byte, so that every byte comes back as it was.
  char32_t CharOf(unsigned char byte) const;
  // The byte that writes c, or -1 when the code page has none (only exact round-trip
  // mappings count: a look-alike would not read back as the character written).
  int ByteOf(char32_t c) const;

  friend bool operator==(const DocumentEncoding& a, const DocumentEncoding& b) {
    return a.index_ == b.index_;
  }

 private:
  explicit DocumentEncoding(int index) : index_(index) {}
  int index_;
};

// The document's text as the engine values it: a code page's bytes in UTF-8, any other
// encoding's bytes as they stand.
std::string ValuedText(std::string_view bytes, DocumentEncoding encoding);

}  // namespace tally
