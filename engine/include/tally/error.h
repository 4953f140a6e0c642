#pragma once
// Failures are exceptions whose message is the text the user sees.
#include <stdexcept>
#include <string>
#include <string_view>

namespace tally {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kCannotOpenFile = "Cannot open file %s";
inline constexpr std::string_view kCannotCreateFile = "Cannot create file %s";
inline constexpr std::string_view kNotEnoughMemoryToRead = "Not enough memory to read %s";
inline constexpr std::string_view kNotValidInteger = "'%s' is not a valid integer value";

// Replaces the first "%s" of pattern by arg.
std::string FormatMessage(std::string_view pattern, std::string_view arg);

[[noreturn]] void Fail(std::string_view pattern, std::string_view arg);

}  // namespace tally
