#include "tally/error.h"

#include <cstring>
#include <new>

#include "tally/shown_text.h"

namespace tally {

std::string FormatMessage(std::string_view pattern, std::string_view arg) {
  const auto at = pattern.find("%s");
  if (at == std::string_view::npos) return std::string(pattern);
  std::string out(pattern.substr(0, at));
  out.append(ShownText(arg)).append(pattern.substr(at + 2));
  return out;
}

void Fail(std::string_view pattern, std::string_view arg, int systemError) {
  throw Error(FormatMessage(pattern, arg), systemError);
}

std::string MessageWithReason(const Error& error) {
  std::string message = error.what();
  if (error.SystemError() == 0) return message;
  // The system's own words, the same in every locale as the program's messages are.
  const char* reason = ::strerrordesc_np(error.SystemError());
  if (reason) message.append(": ").append(reason);
  return message;
}

std::string FailureMessage(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return std::string(kNotEnoughMemory);
  } catch (const std::length_error&) {
    return std::string(kNotEnoughMemory);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown failure";
  }
}

}  // namespace tally
