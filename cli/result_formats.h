#pragma once
// Rows of results as CSV, TSV or JSON lines, for spreadsheets and scripts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tally::cli {

enum class ResultFormat { Text, Csv, Tsv, Jsonl };

// "text", "csv", "tsv" or "jsonl"; anything else is a UsageError.
ResultFormat ParseResultFormat(const std::string& name);

// One field of a row: a text, or a whole number written bare.
struct Field {
  std::string_view text;
  bool number = false;
};

// Appends rows in one of the row formats (not Text):
// - CSV as RFC 4180 has it: CR LF after every row, a field holding a comma, a double
//   quote, CR or LF in double quotes with its quotes doubled; bytes as they stand.
// - TSV: LF after every row; a backslash, tab, LF or CR in a field as \\, \t, \n, \r.
// - JSON lines: one object a line, fields named by the header; a byte that is not part
//   of well-formed UTF-8 becomes the \u escape of its Windows-1252 reading.
class RowWriter {
 public:
  RowWriter(ResultFormat format, std::vector<std::string> names);
  // The header row (nothing for JSON lines, whose objects name their fields).
  void AppendHeader(std::string& out) const;
  void AppendRow(std::string& out, const std::vector<Field>& fields) const;

 private:
  ResultFormat format_;
  std::vector<std::string> names_;
};

}  // namespace tally::cli
