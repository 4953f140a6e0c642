// The settings file's reader and writer. A read after a write gives the value written,
// writing it again changes nothing, and every other line of the file stays byte for byte;
// a value with a line break is refused.
// Input: the file's text, NUL, the value, NUL, "section=key" (letters, digits and inner
// spaces are kept; "Font" and "Name" stand in for names left empty).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "platform/SettingsFile.h"
#include "tally/error.h"
#include "tally/integer_text.h"

namespace {

using tally::fuzz::Check;
using tally::platform::ProfileValue;
using tally::platform::WithProfileValue;

std::string Name(std::string_view raw, std::string_view fallback) {
  std::string name;
  for (char c : raw)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ')
      name += c;
  const auto first = name.find_first_not_of(' ');
  if (first == std::string::npos) return std::string(fallback);
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// Candidate section and key names found in the text: "[name]" lines and the text before
// each "=" (roughly, as probes: the reader decides what they really are).
std::vector<std::pair<std::string, std::string>> Probes(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> probes;
  std::string section;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const auto open = line.find('['), close = line.find(']');
    if (open != std::string_view::npos && close != std::string_view::npos && open < close)
      section = std::string(line.substr(open + 1, close - open - 1));
    else if (const auto eq = line.find('='); eq != std::string_view::npos)
      probes.emplace_back(section, std::string(line.substr(0, eq)));
    start = end + 1;
  }
  return probes;
}

// The bytes of before that after does not keep: what lies between their common beginning
// and their common end.
std::string_view Replaced(std::string_view before, std::string_view after) {
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  return before.substr(head, before.size() - head - tail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto pieces = tally::fuzz::Pieces(data, size, 3);
  const std::string_view text = pieces[0], value = pieces[1];
  const auto eq = pieces[2].find('=');
  const std::string section = Name(pieces[2].substr(0, eq), "Font");
  const std::string key =
      Name(eq == std::string_view::npos ? "" : pieces[2].substr(eq + 1), "Name");
  const std::string input(reinterpret_cast<const char*>(data), size);

  if (value.find_first_of("\r\n") != std::string_view::npos) {
    try {
      WithProfileValue(text, section, key, value);
    } catch (const tally::Error&) {
      return 0;
    }
    Check(false, "a value with a line break is refused", input);
  }
  const std::string written = WithProfileValue(text, section, key, value);
  Check(ProfileValue(written, section, key, "\x01 fallback") == value,
        "a read after a write gives the value written", input);
  Check(WithProfileValue(written, section, key, value) == written,
        "writing the same value again changes nothing", input);
  Check(Replaced(text, written).find_first_of("\r\n") == std::string_view::npos,
        "the write replaces at most one line, all others stay", input);
  for (const auto& [s, k] : Probes(text)) {
    using tally::LowerCase;
    if (LowerCase(s) == LowerCase(section) && LowerCase(k) == LowerCase(key)) continue;
    Check(ProfileValue(written, s, k, "\x01 fallback") == ProfileValue(text, s, k, "\x01 fallback"),
          "every other key reads as before", input);
  }
  return 0;
}
