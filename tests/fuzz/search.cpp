// Search for numeric: the report and the run finders against the literal walk from every
// start, on small documents, tables and targets.
// Input: a rules file, NUL, the target as typed, NUL, the Ignore Columns entry, NUL, the
// document. The document's bytes are also read as 32-bit values for the run finders,
// which reach wrap-around far more often that way.
#include "tally/search.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_rules.h"
#include "literal_search.h"
#include "outcome.h"
#include "tally/collation.h"
#include "tally/encoding.h"
#include "tally/integer_text.h"
#include "tally/report.h"
#include "tally/rule_table.h"
#include "tally/text_lines.h"
#include "engine_testing.h"

namespace {

using tally::RunFinder;
using tally::fuzz::Check;
using tally::testing::Capture;

// Collators are slow to open; one for each encoding serves every input.
const tally::Collation& CollationFor(tally::TextEncoding encoding) {
  static const tally::Collation utf8(tally::TextEncoding::Utf8, "");
  static const tally::Collation windows1252(tally::TextEncoding::Windows1252, "");
  return encoding == tally::TextEncoding::Utf8 ? utf8 : windows1252;
}

void CheckFinders(const std::vector<int32_t>& values, int32_t target, std::string_view input) {
  const std::vector<tally::WordRun> literal = tally::reference::LiteralTargetRuns(values, target);
  const RunFinder chosen = tally::ChooseRunFinder(values);
  Check(tally::FindTargetRuns(values, target, chosen) == literal,
        "the chosen finder gives the literal runs", input);
  Check(tally::detail::FindTargetRunsWide(values, target, chosen) == literal,
        "the chosen finder with 64-bit indices gives the literal runs", input);
  Check(tally::FindTargetRuns(values, target, RunFinder::ResidueTree) == literal,
        "the residue tree gives the literal runs", input);
  // Exact prefix sums are right wherever no sum can leave 32 bits.
  if (chosen != RunFinder::ResidueTree)
    Check(tally::FindTargetRuns(values, target, RunFinder::PrefixRecords) == literal,
          "the prefix-sum records give the literal runs", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto pieces = tally::fuzz::Pieces(data, size, 4);
  const std::string_view document = pieces[3];
  // The literal walk is quadratic; small documents find the faults just as well.
  if (document.size() > 2048) return 0;
  const int32_t target = tally::ParseIntegerOr(pieces[1], 0);
  const int32_t columnStart = tally::ColumnStartFromEntry(pieces[2]);

  const std::optional<tally::RuleTable> built = tally::fuzz::RulesOrTheirFailure(pieces[0]);
  if (!built) return 0;
  const tally::RuleTable& table = *built;
  const std::vector<std::string_view> lines = tally::SplitLines(document);
  const tally::Collation& collation = CollationFor(tally::DetectEncoding(document));
  for (bool html : {false, true}) {
    const auto fast = Capture([&] {
      return tally::SearchReport(lines, columnStart, html, "Untitled", table, target, collation);
    });
    const auto literal = Capture([&] {
      return tally::reference::LiteralSearchReport(lines, columnStart, html, "Untitled",
                                                   table.RuleKeys(), table.RuleValues(), target,
                                                   collation, {}, table.Rule());
    });
    Check(fast == literal,
          html ? "the HTML report equals the literal search"
               : "the plain report equals the literal search",
          std::string_view(reinterpret_cast<const char*>(data), size));
  }

  std::vector<int32_t> values(document.size() / 4);
  if (!values.empty()) std::memcpy(values.data(), document.data(), values.size() * 4);
  CheckFinders(values, target, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
