#include "corpus_search.h"
#include "encoding_option.h"

#include <sched.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <ostream>
#include <thread>

#include "tally/shown_text.h"
#include "streams.h"
#include "worker_threads.h"
#include "tally/collation.h"
#include "tally/encoding.h"
#include "tally/error.h"
#include "tally/file_io.h"
#include "tally/integer_text.h"
#include "tally/report.h"
#include "tally/text_lines.h"
#include "tally/pipeline.h"

namespace tally::cli {

unsigned AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// A file's results go out in pieces of this size, so a worker's buffer stays small.
constexpr std::size_t kPiece = 1 << 20;
// A worker whose file's turn has not come holds at most this much, then waits for it.
constexpr std::size_t kHeld = 2 << 20;
// Finished files whose turn has not come hold at most this much all together, before
// workers wait to take new files.
constexpr std::size_t kParked = 8 << 20;

using Clock = std::chrono::steady_clock;

// Files done, bytes, rate and time left on one line of a terminal.
class ProgressLine {
 public:
  ProgressLine(std::size_t files, uint64_t bytes) : files_(files), bytes_(bytes) {}
  void Done(uint64_t bytes) {
    filesDone_.fetch_add(1, std::memory_order_relaxed);
    bytesDone_.fetch_add(bytes, std::memory_order_relaxed);
  }
  std::string Text() const {
    const std::size_t files = filesDone_.load(std::memory_order_relaxed);
    const uint64_t bytes = bytesDone_.load(std::memory_order_relaxed);
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
    char line[160];
    int n = std::snprintf(line, sizeof line, "\r%zu/%zu files, %.1f MB, %.1f MB/s", files, files_,
                          static_cast<double>(bytes) / 1e6, rate / 1e6);
    if (rate > 0 && bytes_ >= bytes && n > 0)
      std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), ", %.0f s left",
                    static_cast<double>(bytes_ - bytes) / rate);
    return std::string(line) + "\x1b[K";
  }

 private:
  std::size_t files_;
  uint64_t bytes_;
  std::atomic<std::size_t> filesDone_{0};
  std::atomic<uint64_t> bytesDone_{0};
  Clock::time_point start_ = Clock::now();
};

// The files' results in the files' order. The file whose turn it is writes straight
// through; the others hold their results until their turn.
class OrderedOutput {
 public:
  OrderedOutput(ByteSink& out, std::ostream& err) : out_(out), err_(err) {}

  // Bytes of a file so far; bytes is emptied whenever they could be written or held.
  void Offer(std::size_t file, std::string& bytes) {
    std::unique_lock lock(mutex_);
    if (file != head_ && bytes.size() < kHeld) return;
    turn_.wait(lock, [&] { return file == head_ || aborted_; });
    if (aborted_) throw Aborted();
    Write(bytes);
    bytes.clear();
  }

  // The file's last bytes and the message that says why it failed (empty for none).
  void Complete(std::size_t file, std::string bytes, std::string message) {
    std::unique_lock lock(mutex_);
    if (aborted_) return;
    parkedBytes_ += bytes.size();
    parked_.emplace(file, Parked{std::move(bytes), std::move(message)});
    while (!parked_.empty() && parked_.begin()->first == head_) {
      Parked& next = parked_.begin()->second;
      Write(next.bytes);
      if (!next.message.empty()) Say(next.message);
      parkedBytes_ -= next.bytes.size();
      parked_.erase(parked_.begin());
      ++head_;
    }
    turn_.notify_all();
  }

  void WaitForRoom() {
    std::unique_lock lock(mutex_);
    turn_.wait(lock, [&] { return parkedBytes_ <= kParked || aborted_; });
  }

  void Abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    turn_.notify_all();
  }

  bool IsAborted() {
    std::lock_guard lock(mutex_);
    return aborted_;
  }

  void ShowProgress(const std::string& line) {
    std::lock_guard lock(mutex_);
    err_ << line << std::flush;
    progressShown_ = true;
  }

  void ClearProgress() {
    std::lock_guard lock(mutex_);
    ClearProgressLocked();
  }

  struct Aborted {};

  // Why the output failed, if it did.
  std::exception_ptr Failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  struct Parked {
    std::string bytes;
    std::string message;
  };

  // A failed write ends the run, not just the file being written: every worker stops.
  void Write(const std::string& bytes) {
    if (bytes.empty()) return;
    try {
      out_.Write(bytes);
    } catch (...) {
      failure_ = std::current_exception();
      aborted_ = true;
      turn_.notify_all();
      throw Aborted();
    }
  }
  void Say(const std::string& message) {
    ClearProgressLocked();
    SayLine(err_, message);
  }
  void ClearProgressLocked() {
    if (progressShown_) err_ << "\r\x1b[K" << std::flush;
    progressShown_ = false;
  }

  ByteSink& out_;
  std::ostream& err_;
  std::mutex mutex_;
  std::condition_variable turn_;
  std::size_t head_ = 0;
  std::map<std::size_t, Parked> parked_;
  std::size_t parkedBytes_ = 0;
  bool aborted_ = false;
  std::exception_ptr failure_;
  bool progressShown_ = false;
};

// One file's results as they are made, handed on piece by piece.
class FileResults final : public ReportSink {
 public:
  FileResults(OrderedOutput& output, std::size_t file) : output_(output), file_(file) {}
  std::string& Bytes() { return bytes_; }
  void Check() {
    if (bytes_.size() >= kPiece) output_.Offer(file_, bytes_);
  }
  void Add(std::string_view line) override {
    bytes_ += line;
    bytes_ += "\r\n";
    Check();
  }
  std::string Take() { return std::move(bytes_); }

 private:
  OrderedOutput& output_;
  std::size_t file_;
  std::string bytes_;
};

// Files from this size on are searched by several threads, in ranges of words.
constexpr std::size_t kSplitFileBytes = 16 << 20;
// The rows of one range of a split file, about.
constexpr std::size_t kRangeBytes = 1 << 20;

// Calls work(i) for i from 0 to count - 1 on up to threads threads (this one among
// them, and as many others as the system gives); the first exception thrown is thrown
// again once all have stopped.
template <typename Work>
void ParallelFor(unsigned threads, std::size_t count, Work&& work) {
  std::atomic<std::size_t> next{0};
  std::mutex failureMutex;
  std::exception_ptr failure;
  auto run = [&] {
    try {
      for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
    } catch (...) {
      std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
      next = count;
    }
  };
  WorkerThreads helpers;
  const std::size_t wanted = std::min<std::size_t>(threads, count);
  if (wanted > 1) helpers.StartUpTo(wanted - 1, run);
  run();
  helpers.JoinAll();
  if (failure) std::rethrow_exception(failure);
}

// A number's decimal digits without a string made for each.
class Number {
 public:
  std::string_view Of(std::size_t value) {
    const auto end = std::to_chars(digits_, digits_ + sizeof digits_, value).ptr;
    return {digits_, static_cast<std::size_t>(end - digits_)};
  }

 private:
  char digits_[24];
};

// The rows of one table's runs, in one of the row formats: the pipeline's run records
// written as they come.
class RowPrinter final : public RunSink {
 public:
  // check is called after every row, so that a full buffer can be handed on.
  RowPrinter(const RowWriter& rows, const std::vector<std::string>& targetTexts,
             const std::string& label, const std::string& tableName, std::string& out,
             std::function<void()> check)
      : rows_(rows), targetTexts_(targetTexts), out_(out), check_(std::move(check)),
        fields_(kSearchFields.size()) {
    fields_[0] = {label};
    fields_[1] = {tableName};
    for (std::size_t i = 2; i < 6; ++i) fields_[i].number = true;
  }

  bool Run(const RunRecord& run) override {
    run.Text(text_);
    fields_[2].text = targetTexts_[run.target];
    fields_[3].text = line_.Of(run.line + 1);
    fields_[4].text = column_.Of(run.column + 1);
    fields_[5].text = count_.Of(run.Words());
    fields_[6].text = text_;
    rows_.AppendRow(out_, fields_);
    if (check_) check_();
    return true;
  }

 private:
  const RowWriter& rows_;
  const std::vector<std::string>& targetTexts_;
  std::string& out_;
  std::function<void()> check_;
  std::vector<Field> fields_;
  std::string text_;
  Number line_, column_, count_;
};

// The threads of ParallelFor, for the pipeline's ranges.
class ThreadShares final : public ParallelWork {
 public:
  explicit ThreadShares(unsigned threads) : threads_(threads) {}
  unsigned Threads() const override { return threads_; }
  void For(std::size_t count, const std::function<void(std::size_t)>& work) const override {
    ParallelFor(threads_, count, work);
  }

 private:
  unsigned threads_;
};

// The rows of a split file's ranges, each part's into a buffer of its own, handed on to
// the file's results in the ranges' order.
class RowParts final : public PartedRunSink {
 public:
  RowParts(unsigned threads, const RowWriter& rows, const std::vector<std::string>& targetTexts,
           const std::string& label, const std::string& tableName, FileResults& results)
      : buffers_(threads), results_(results) {
    for (std::string& buffer : buffers_)
      printers_.emplace_back(rows, targetTexts, label, tableName, buffer, nullptr);
  }
  RunSink& Part(std::size_t part) override { return printers_[part]; }
  bool HandOn(std::size_t part) override {
    results_.Bytes() += buffers_[part];
    buffers_[part].clear();
    results_.Check();
    return true;
  }

 private:
  std::vector<std::string> buffers_;
  std::deque<RowPrinter> printers_;
  FileResults& results_;
};

class FileSearcher {
 public:
  explicit FileSearcher(const CorpusSearch& search)
      : search_(search), rows_(search.format, kSearchFields) {
    for (int32_t target : search.targets) targetTexts_.push_back(DecimalText(target));
  }

  void Search(const std::string& label, const std::string& fileName, const std::string& bytes,
              FileResults& results) {
    const std::vector<std::string_view> lines = SplitLines(bytes);
    if (search_.format == ResultFormat::Text)
      SearchText(label, fileName, bytes, lines, results);
    else
      SearchRows(label, lines, bytes.size(), results);
  }

 private:
  void SearchText(const std::string& label, const std::string& fileName, const std::string& bytes,
                  const std::vector<std::string_view>& lines, FileResults& results) {
    const Collation collation(DetectEncoding(bytes));
    ReportOptions options;
    options.columnStart = search_.columnStart;
    options.html = search_.html;
    options.fileName = fileName;
    options.limits = search_.limits;
    for (const NamedTable& table : search_.tables) {
      for (std::size_t t = 0; t < search_.targets.size(); ++t) {
        if (search_.headers)
          results.Add("==> " + ShownText(label) + " (" + ShownText(table.name) + ", " +
                      targetTexts_[t] + ") <==");
        SearchReport(lines, table.table, search_.targets[t], collation, results, options);
      }
    }
  }

  void SearchRows(const std::string& label, const std::vector<std::string_view>& lines,
                  std::size_t bytes, FileResults& results) {
    // A large file is split too: its words are valued, and its rows made, in ranges by
    // several threads at once, each range into a buffer of its own, handed on in order.
    const unsigned threads = bytes >= kSplitFileBytes ? search_.workers : 1;
    for (const NamedTable& table : search_.tables) {
      if (threads == 1) {
        RowPrinter printer(rows_, targetTexts_, label, table.name, results.Bytes(),
                           [&] { results.Check(); });
        ForEachRun(lines, search_.columnStart, table.table, search_.targets, search_.limits,
                   printer, kNoOffsets);
        continue;
      }
      RowParts parts(threads, rows_, targetTexts_, label, table.name, results);
      ForEachRun(lines, search_.columnStart, table.table, search_.targets, search_.limits,
                 ThreadShares(threads), parts, kRangeBytes);
    }
  }

  const CorpusSearch& search_;
  RowWriter rows_;
  std::vector<std::string> targetTexts_;
};

}  // namespace

namespace {

uint64_t FileSize(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

}  // namespace

std::size_t SearchCorpus(const std::vector<CorpusEntry>& entries,
                         const std::optional<std::string>& standardInput,
                         const CorpusSearch& search, ByteSink& out, std::ostream& err) {
  OrderedOutput output(out, err);
  if (search.format != ResultFormat::Text) {
    std::string header;
    RowWriter(search.format, kSearchFields).AppendHeader(header);
    out.Write(header);
  }
  const std::size_t count = standardInput ? 1 : entries.size();

  std::unique_ptr<ProgressLine> progress;
  if (search.progress) {
    uint64_t total = 0;
    if (!standardInput)
      for (const CorpusEntry& entry : entries)
        if (entry.error.empty()) total += FileSize(entry.path);
    progress = std::make_unique<ProgressLine>(count, total);
  }

  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> failed{0};
  std::mutex fatalMutex;
  std::exception_ptr fatal;

  // Among several files a failure names its file; reading's messages do already. One
  // file's failures read as they always have.
  auto Named = [&](const std::string& label, std::string_view what) {
    const std::string shown = ShownText(label);
    if (count == 1 || what.find(shown) != std::string_view::npos) return std::string(what);
    return shown + ": " + std::string(what);
  };

  auto work = [&] {
    FileSearcher searcher(search);
    try {
      for (;;) {
        output.WaitForRoom();
        if (output.IsAborted()) return;
        const std::size_t file = next.fetch_add(1);
        if (file >= count) return;
        FileResults results(output, file);
        const std::string label = standardInput ? std::string("-") : entries[file].path;
        std::string message;
        uint64_t size = 0;
        try {
          if (standardInput) {
            searcher.Search("-", "Untitled", *standardInput, results);
            size = standardInput->size();
          } else if (!entries[file].error.empty()) {
            message = entries[file].error;
          } else {
            const std::string& path = entries[file].path;
            std::string bytes = ReadFileBytes(path);
            size = bytes.size();
            ToValuedText(bytes, search.encoding);
            const std::string fileName =
                std::filesystem::absolute(path).lexically_normal().string();
            searcher.Search(path, fileName, bytes, results);
          }
        } catch (const Error& e) {
          message = Named(label, e.what());
        } catch (const std::bad_alloc&) {
          message = Named(label, kNotEnoughMemory);
        }
        if (!message.empty()) failed.fetch_add(1);
        if (progress) progress->Done(size);
        output.Complete(file, results.Take(), std::move(message));
      }
    } catch (const OrderedOutput::Aborted&) {
    } catch (...) {
      {
        std::lock_guard lock(fatalMutex);
        if (!fatal) fatal = std::current_exception();
      }
      output.Abort();
    }
  };

  const unsigned workers =
      static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(search.workers, count)));
  std::atomic<bool> finished{false};
  WorkerThreads reporter;
  if (progress) {
    // Shown at once, so that even a short run says what it is doing; without a thread
    // of its own it stays so.
    output.ShowProgress(progress->Text());
    reporter.Start([&] {
      for (;;) {
        for (int i = 0; i < 5; ++i) {
          if (finished.load()) return;
          std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        output.ShowProgress(progress->Text());
      }
    });
  }
  WorkerThreads helpers;
  helpers.StartUpTo(workers - 1, work);
  work();
  helpers.JoinAll();
  finished = true;
  reporter.JoinAll();
  if (progress) output.ClearProgress();
  if (const std::exception_ptr failure = output.Failure()) std::rethrow_exception(failure);
  if (fatal) std::rethrow_exception(fatal);
  return failed.load();
}

}  // namespace tally::cli
