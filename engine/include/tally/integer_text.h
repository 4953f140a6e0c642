#pragma once
// The one rule by which integers are read from text and written as text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tally {

// Leading spaces (byte 32 only), then either an optional sign and decimal digits with a
// magnitude of at most 2147483647, or "$" and hexadecimal digits read as 32 bits.
// Nothing may follow the number.
std::optional<int32_t> TryParseInteger(std::string_view text);

// Fails with "'%s' is not a valid integer value" when text does not conform.
int32_t ParseInteger(std::string_view text);

int32_t ParseIntegerOr(std::string_view text, int32_t fallback);

// Plain decimal text: "-" for negatives, no leading zeros, never a plus sign.
std::string DecimalText(int32_t value);
void AppendDecimal(std::string& out, int32_t value);

// Only the bytes 'A' to 'Z' change; every other byte, 128 to 255 included, stays.
constexpr char LowerCaseByte(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}
std::string LowerCase(std::string_view text);

// 32-bit two's-complement addition without overflow traps.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace tally
