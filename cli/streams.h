#pragma once
// The commands' standard input and output: read in large blocks, written as made, and
// every failure said.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "options.h"
#include "tally/report.h"

namespace tally::cli {

inline constexpr std::string_view kCannotWriteOutput = "Cannot write to standard output";
inline constexpr std::string_view kCannotReadInput = "Cannot read standard input";
inline constexpr std::string_view kStandardInputName = "standard input";

// Everything from in, byte for byte. Fails with "Not enough memory to read standard input"
// past ReadLimit(), so that an input that never ends ends the command, and with "Cannot
// read standard input" when it cannot be read (closed, or a folder).
std::string ReadAll(std::istream& in);

// Says message on err in one line, whatever it quotes (a file name may hold a line break).
void SayLine(std::ostream& err, std::string_view message);

// Flushes out; fails with "Cannot write to standard output" when anything written to it
// since it was last checked did not arrive.
void FlushOutput(std::ostream& out);

// Where a command writes: the value of -o or --output (not both); nothing, or "-", for
// standard output.
std::optional<std::string> OutputOption(const ParsedArgs& parsed);

// Runs write, which writes to the file named output (through a FileWriter of its own).
// Standard output by another name (/dev/stdout, /dev/fd/1) fails as standard output does.
void WriteToOutputFile(const std::string& output, const std::function<void()>& write);

// Report lines to a stream, each followed by CR LF, as they are made. A failed write
// ends the report at once.
class StreamReport final : public ReportSink {
 public:
  explicit StreamReport(std::ostream& out) : out_(out) {}
  void Add(std::string_view line) override;
  void Finish();

 private:
  void WriteBuffer();
  std::ostream& out_;
  std::string buffer_;
};

}  // namespace tally::cli
