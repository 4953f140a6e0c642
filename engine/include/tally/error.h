#pragma once
// Failures are exceptions whose message is the text the user sees.
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tally {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // systemError: the errno of the system call that failed, 0 for none.
  Error(const std::string& message, int systemError)
      : std::runtime_error(message), systemError_(systemError) {}

  // The errno behind the failure, 0 when a rule refused rather than the system.
  int SystemError() const { return systemError_; }

 private:
  int systemError_ = 0;
};

inline constexpr std::string_view kCannotOpenFile = "Cannot open file %s";
inline constexpr std::string_view kCannotCreateFile = "Cannot create file %s";
inline constexpr std::string_view kNotEnoughMemoryToRead = "Not enough memory to read %s";
inline constexpr std::string_view kNotValidInteger = "'%s' is not a valid integer value";
// Memory ran out, in the same words for both programs.
inline constexpr std::string_view kNotEnoughMemory = "Not enough memory";

// What a failure says to the user: an exception's own message, kNotEnoughMemory when
// memory ran out (std::bad_alloc, or a string or list asked to outgrow what it can
// address), "Unknown failure" for anything that is no exception.
std::string FailureMessage(std::exception_ptr failure);

// Replaces the first "%s" of pattern by arg, which comes from outside (a file name, a
// rules line) and is shown as ShownText shows it.
std::string FormatMessage(std::string_view pattern, std::string_view arg);

[[noreturn]] void Fail(std::string_view pattern, std::string_view arg, int systemError = 0);

// The message followed by the system's reason when there is one: "Cannot create file
// out.txt: No space left on device". The command line says failures so; the windows
// show the message alone.
std::string MessageWithReason(const Error& error);

}  // namespace tally
