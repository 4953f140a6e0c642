#pragma once
// The runs of a find by value as a list reads them: each distinct text once with its
// runs, and where each run starts as a line and a column. Built from the very runs the
// highlights show, so that the list and the highlights never disagree.
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "find/FindModel.h"
#include "tally/encoding.h"

namespace tally::shell {

struct LineColumn {
  int line = 1;    // from 1
  int column = 1;  // from 1, in characters
  bool operator==(const LineColumn&) const = default;
};

// "line:column"
QString LineColumnText(LineColumn at);

struct RunGroup {
  QString text;           // the words, one space between each
  int target = 0;         // which of the targets the text adds up to
  std::vector<int> runs;  // indices into the runs, in document order
  bool operator==(const RunGroup&) const = default;
};

struct ValueRunGroups {
  std::vector<int32_t> targets;    // the values found, in the order asked
  std::vector<RunGroup> groups;    // in the order of their first runs
  std::vector<LineColumn> starts;  // where each run starts
};

// texts[i] is the text of runs[i] in the document's bytes (encoding); runs stand in
// document order. Runs of one text make one group.
std::vector<RunGroup> GroupRunsByText(const std::vector<FoundRange>& runs,
                                      const std::vector<std::string>& texts, TextEncoding encoding);

// Where the byte at offset `at` of bytes (in encoding) stands: on line `line` (0-based)
// that begins at offset lineStart. Columns count characters, one for a character outside
// the BMP too.
LineColumn LineColumnAt(std::string_view bytes, TextEncoding encoding, std::size_t line,
                        std::size_t lineStart, std::size_t at);

}  // namespace tally::shell
