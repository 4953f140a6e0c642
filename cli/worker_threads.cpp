#include "worker_threads.h"

#include <atomic>
#include <new>
#include <system_error>

namespace tally::cli {

namespace {

// Thread starts left before the tests' limit; negative: no limit.
std::atomic<long long> testStartsLeft{-1};

bool TakeTestStart() {
  long long left = testStartsLeft.load();
  while (left >= 0)
    if (left == 0 || testStartsLeft.compare_exchange_weak(left, left - 1)) return left > 0;
  return true;
}

}  // namespace

bool WorkerThreads::Start(const std::function<void()>& work) {
  if (!TakeTestStart()) return false;
  try {
    threads_.emplace_back(work);
    return true;
  } catch (const std::system_error&) {
    // EAGAIN: the process limit, or no memory for the thread's stack.
  } catch (const std::bad_alloc&) {
  }
  return false;
}

std::size_t WorkerThreads::StartUpTo(std::size_t count, const std::function<void()>& work) {
  std::size_t started = 0;
  // The first refusal stands for the rest: the limit that refused it holds for them too.
  while (started < count && Start(work)) ++started;
  return started;
}

void WorkerThreads::JoinAll() {
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void LimitThreadStartsForTesting(std::optional<std::size_t> most) {
  testStartsLeft = most ? static_cast<long long>(*most) : -1;
}

}  // namespace tally::cli
