#include "tally/collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <cstdlib>

#include "tally/error.h"

namespace tally {

namespace {

bool IsPosixLocale(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX";
}

std::string StripCodesetAndModifier(std::string_view name) {
  auto cut = name.find_first_of(".@");
  return std::string(cut == std::string_view::npos ? name : name.substr(0, cut));
}

}  // namespace

std::string UserCollationLocale() {
  for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value == nullptr || *value == '\0') continue;
    std::string name = StripCodesetAndModifier(value);
    return IsPosixLocale(name) ? std::string() : name;
  }
  return std::string();
}

struct Collation::Impl {
  TextEncoding encoding;
  std::unique_ptr<icu::Collator> collator;

  icu::UnicodeString Decode(std::string_view bytes) const {
    std::u16string utf16;
    AppendUtf16(bytes, encoding, utf16);
    return icu::UnicodeString(utf16.data(), static_cast<int32_t>(utf16.size()));
  }
};

Collation::Collation(TextEncoding encoding) : Collation(encoding, UserCollationLocale()) {}

Collation::Collation(TextEncoding encoding, std::string_view localeName)
    : impl_(std::make_unique<Impl>()) {
  impl_->encoding = encoding;
  std::string name = StripCodesetAndModifier(localeName);
  // ICU maps C and POSIX to en_US_POSIX, whose collation tells case apart at the primary
  // level; the root collation is the neutral order those locales stand for here.
  icu::Locale locale = IsPosixLocale(name) ? icu::Locale::getRoot() : icu::Locale(name.c_str());
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator.reset(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || !impl_->collator) {
    status = U_ZERO_ERROR;
    impl_->collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (U_FAILURE(status) || !impl_->collator) throw Error("The locale's collation is not available");
  impl_->collator->setStrength(icu::Collator::SECONDARY);
  impl_->collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
}

Collation::~Collation() = default;
Collation::Collation(Collation&&) noexcept = default;
Collation& Collation::operator=(Collation&&) noexcept = default;

TextEncoding Collation::Encoding() const { return impl_->encoding; }

int Collation::Compare(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = impl_->collator->compare(impl_->Decode(a), impl_->Decode(b), status);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::string Collation::SortKey(std::string_view text) const {
  std::u16string utf16;
  AppendUtf16(text, impl_->encoding, utf16);
  return SortKey(std::u16string_view(utf16));
}

std::string Collation::SortKey(std::u16string_view text) const {
  const auto length = static_cast<int32_t>(text.size());
  std::string key(text.size() * 2 + 16, '\0');
  for (;;) {
    int32_t len = impl_->collator->getSortKey(text.data(), length,
                                              reinterpret_cast<uint8_t*>(key.data()),
                                              static_cast<int32_t>(key.size()));
    if (len <= static_cast<int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(len));
      return key;
    }
    key.resize(static_cast<std::size_t>(len));
  }
}

std::string Collation::SortKeyPart(std::u16string_view text, std::size_t bytes) const {
  UCharIterator iterator;
  uiter_setString(&iterator, text.data(), static_cast<int32_t>(text.size()));
  uint32_t state[2] = {0, 0};
  UErrorCode status = U_ZERO_ERROR;
  std::string key(bytes, '\0');
  const int32_t written = ucol_nextSortKeyPart(
      impl_->collator->toUCollator(), &iterator, state, reinterpret_cast<uint8_t*>(key.data()),
      static_cast<int32_t>(bytes), &status);
  if (U_FAILURE(status)) return SortKey(text).substr(0, bytes);
  // The parts end without the zero that ends a whole key.
  if (static_cast<std::size_t>(written) < bytes) key.resize(static_cast<std::size_t>(written) + 1);
  return key;
}

}  // namespace tally
