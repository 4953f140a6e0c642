// The integer-text rule: what conforms, the value it gives, and its decimal text read back.
#include "tally/integer_text.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "tally/error.h"
#include "tally/report.h"

namespace {

using tally::fuzz::Check;

// Holds only for a non-empty string whose every character passes digit, so a lone sign or "$" with
// nothing after it does not conform.
bool AllOf(std::string_view s, bool (*digit)(char)) {
  for (char c : s)
    if (!digit(c)) return false;
  return !s.empty();
}
bool Decimal(char c) { return c >= '0' && c <= '9'; }
bool Hex(char c) { return Decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The rule read step by step from its description, in 64 bits.
std::optional<int32_t> Expected(std::string_view text) {
  // Only leading blanks are skipped; an empty or all-blank text gives nothing.
  const auto start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view s = text.substr(start);
  // A "$" marks hex and takes no sign after it, so "$-5" fails the digit check; a sign is read
  // only for decimal.
  const bool hex = s.front() == '$';
  bool negative = false;
  if (hex) {
    s.remove_prefix(1);
  } else if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (!AllOf(s, hex ? Hex : Decimal)) return std::nullopt;
  // Leading zeros go before the length check, so "$0000000FF" counts as two digits; all zeros
  // leave an empty string that gives 0.
  s.remove_prefix(std::min(s.find_first_not_of('0'), s.size()));
  // With at most 8 hex or 10 decimal digits left, stoull cannot overflow 64 bits.
  if (s.size() > (hex ? 8u : 10u)) return std::nullopt;
  const uint64_t magnitude = s.empty() ? 0 : std::stoull(std::string(s), nullptr, hex ? 16 : 10);
  // Hex wraps into 32 bits with no range check: "$FFFFFFFF" gives -1.
  if (hex) return static_cast<int32_t>(static_cast<uint32_t>(magnitude));
  // Decimal magnitude is capped at 2147483647 for both signs, so "-2147483648" does not conform.
  if (magnitude > 2147483647u) return std::nullopt;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                       : static_cast<int64_t>(magnitude));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> value = tally::TryParseInteger(text);
  Check(value == Expected(text), "TryParseInteger follows the integer-text rule", text);

  Check(tally::ParseIntegerOr(text, 77) == value.value_or(77), "ParseIntegerOr", text);
  try {
    Check(tally::ParseInteger(text) == value, "ParseInteger gives the value", text);
  } catch (const tally::Error& e) {
    Check(!value, "ParseInteger fails only on a text that does not conform", text);
    // what() ends at a NUL of the text.
    const std::string message = tally::FormatMessage(tally::kNotValidInteger, text);
    Check(e.what() == message.substr(0, message.find('\0')), "ParseInteger names the text", text);
  }
  // A text that does not conform counts as 0 here, so it gives 0 plus one.
  Check(tally::ColumnStartFromEntry(text) == tally::WrapAdd(value.value_or(0), 1),
        "an Ignore Columns entry gives its value plus one", text);

  if (!value) return 0;
  const std::string written = tally::DecimalText(*value);
  Check(written == std::to_string(*value), "decimal text is plain base 10", written);
  // Only the minimum's decimal text exceeds the decimal cap; "$80000000" is how that value
  // conforms.
  if (*value == std::numeric_limits<int32_t>::min()) {
    Check(!tally::TryParseInteger(written), "-2147483648 does not conform", written);
  } else {
    Check(tally::TryParseInteger(written) == value, "decimal text reads back", written);
  }
  return 0;
}
