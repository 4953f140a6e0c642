#pragma once
// What a call gave, result or failure message, so that two implementations can be
// compared on both.
#include <string>

#include "tally/error.h"

namespace tally::testing {

template <typename T>
struct Outcome {
  T result{};
  std::string failure;
  bool operator==(const Outcome&) const = default;
};

template <typename F>
auto Capture(F f) {
  Outcome<decltype(f())> o;
  try {
    o.result = f();
  } catch (const Error& e) {
    o.failure = e.what();
  }
  return o;
}

}  // namespace tally::testing
