#include "streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ios>
#include <iostream>
#include <istream>
#include <ostream>

#include "tally/error.h"
#include "tally/file_io.h"

namespace tally::cli {

namespace {

// Lines are gathered to this size so the stream sees few large writes.
constexpr std::size_t kOutputBlock = 1 << 18;

// The bytes left in a regular file behind standard input, 0 when unknown: read into one
// string of that size, the input is neither copied nor given its memory twice.
std::size_t RegularInputSize(const std::istream& in) {
  if (&in != &std::cin) return 0;
  struct stat st;
  if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
  if (at < 0 || at >= st.st_size) return 0;
  return static_cast<std::size_t>(st.st_size - at);
}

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
      ReadLimit(), kStandardInputName, RegularInputSize(in));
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
