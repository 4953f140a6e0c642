#include "streams.h"

#include <unistd.h>

#include <ios>
#include <istream>
#include <ostream>

#include "tally/error.h"
#include "tally/file_io.h"

namespace tally::cli {

namespace {

// Lines are gathered to this size so the stream sees few large writes.
constexpr std::size_t kOutputBlock = 1 << 18;

}  // namespace

std::string ReadAll(std::istream& in) {
  std::streambuf* buffer = in.rdbuf();
  return ReadAllBytes(
      [buffer](char* to, std::size_t room) {
        std::streamsize n = 0;
        try {
          // sgetn gives fewer bytes than asked only at the end of the input.
          n = buffer->sgetn(to, static_cast<std::streamsize>(room));
        } catch (const std::ios_base::failure&) {
          // The library's own words name its internals, not the user's input.
          throw Error(std::string(kCannotReadInput));
        }
        return n > 0 ? static_cast<std::size_t>(n) : std::size_t{0};
      },
      ReadLimit(), kStandardInputName);
}

void SayLine(std::ostream& err, std::string_view message) {
  std::string line(message);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  err << line << '\n';
}

std::optional<std::string> OutputOption(const ParsedArgs& parsed) {
  std::optional<std::string> output = parsed.Value("-o");
  if (auto named = parsed.Value("--output")) {
    if (output) throw UsageError("-o and --output given together");
    output = named;
  }
  return output;
}

void WriteToOutputFile(const std::string& output, const std::function<void()>& write) {
  try {
    write();
  } catch (const Error& e) {
    if (e.what() == FormatMessage(kCannotCreateFile, output) &&
        WrittenDescriptor(output) == STDOUT_FILENO)
      throw Error(std::string(kCannotWriteOutput));
    throw;
  }
}

void FlushOutput(std::ostream& out) {
  out.flush();
  if (!out) throw Error(std::string(kCannotWriteOutput));
}

void StreamReport::Add(std::string_view line) {
  buffer_.append(line);
  buffer_.append("\r\n", 2);
  if (buffer_.size() >= kOutputBlock) WriteBuffer();
}

void StreamReport::WriteBuffer() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
  if (!out_) throw Error(std::string(kCannotWriteOutput));
}

void StreamReport::Finish() {
  WriteBuffer();
  FlushOutput(out_);
}

}  // namespace tally::cli
