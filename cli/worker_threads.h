#pragma once
// Threads for work that can be shared among any number of them: as many start as the
// system gives, up to the number asked for. A thread the system refuses (a process or
// memory limit) is no failure: the work goes to those running, the caller's own first.
#include <cstddef>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace tally::cli {

class WorkerThreads {
 public:
  WorkerThreads() = default;
  ~WorkerThreads() { JoinAll(); }
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Runs work on a new thread; false when the system gives none.
  bool Start(const std::function<void()>& work);
  // Starts up to count threads that each run work; returns how many started.
  std::size_t StartUpTo(std::size_t count, const std::function<void()>& work);
  void JoinAll();

 private:
  std::vector<std::thread> threads_;
};

// Tests: from now on only most more threads start, as if the system refused the rest;
// nullopt lifts the limit.
void LimitThreadStartsForTesting(std::optional<std::size_t> most);

}  // namespace tally::cli
