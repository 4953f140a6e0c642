#include "find/ValueRunGroups.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace tally::shell {

QString LineColumnText(LineColumn at) {
  return QStringLiteral("%1:%2").arg(at.line).arg(at.column);
}

std::vector<RunGroup> GroupRunsByText(const std::vector<FoundRange>& runs,
                                      const std::vector<std::string>& texts,
                                      TextEncoding encoding) {
  std::vector<RunGroup> groups;
  std::unordered_map<std::string_view, std::size_t> byText;
  byText.reserve(runs.size());
  std::vector<const std::string*> groupBytes;
  for (std::size_t i = 0; i < runs.size() && i < texts.size(); ++i) {
    const auto [at, added] = byText.try_emplace(texts[i], groups.size());
    if (added) {
      groups.push_back({QString(), runs[i].target, {}});
      groupBytes.push_back(&texts[i]);
    }
    groups[at->second].runs.push_back(static_cast<int>(i));
  }
  // Decoded once a text rather than once a run.
  std::u16string units;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    units.clear();
    AppendUtf16(*groupBytes[g], encoding, units);
    groups[g].text = QString::fromStdU16String(units);
  }
  return groups;
}

LineColumn LineColumnAt(std::string_view bytes, TextEncoding encoding, std::size_t line,
                        std::size_t lineStart, std::size_t at) {
  const std::string_view before = bytes.substr(lineStart, at - lineStart);
  // A character is one byte of Windows-1252, or one UTF-8 byte that no other continues.
  const auto characters =
      encoding == TextEncoding::Utf8
          ? std::count_if(before.begin(), before.end(),
                          [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; })
          : static_cast<std::ptrdiff_t>(before.size());
  return {static_cast<int>(line) + 1, static_cast<int>(characters) + 1};
}

}  // namespace tally::shell
