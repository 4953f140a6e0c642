#include "result_formats.h"

#include <cstdio>

#include "options.h"
#include "tally/shown_text.h"
#include "tally/encoding.h"

namespace tally::cli {

ResultFormat ParseResultFormat(const std::string& name) {
  if (name == "text") return ResultFormat::Text;
  if (name == "csv") return ResultFormat::Csv;
  if (name == "tsv") return ResultFormat::Tsv;
  if (name == "jsonl") return ResultFormat::Jsonl;
  throw UsageError("unknown format " + ShownText(name) + " (text, csv, tsv or jsonl)");
}

namespace {

bool NeedsCsvQuotes(std::string_view text) {
  // A byte-by-byte test: find_first_of looks each byte up in the set with a call.
  for (char c : text)
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

void AppendCsv(std::string& out, std::string_view text) {
  if (!NeedsCsvQuotes(text)) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendTsv(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

void AppendUnicodeEscape(std::string& out, char32_t c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
  out += buffer;
}

// The length of the well-formed UTF-8 sequence at the start of text, 0 for none.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0xC2   ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 0 || text.size() < length) return 0;
  return IsValidUtf8(text.substr(0, length)) ? length : 0;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20 || c == 0x7F) {
        AppendUnicodeEscape(out, c);
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    if (const std::size_t length = Utf8SequenceLength(text.substr(i))) {
      out += text.substr(i, length);
      i += length;
    } else {
      AppendUnicodeEscape(out, Windows1252ToUnicode(c));
      ++i;
    }
  }
  out += '"';
}

}  // namespace

RowWriter::RowWriter(ResultFormat format, std::vector<std::string> names)
    : format_(format), names_(std::move(names)) {}

void RowWriter::AppendHeader(std::string& out) const {
  if (format_ == ResultFormat::Jsonl) return;
  std::vector<Field> fields;
  for (const std::string& name : names_) fields.push_back({name});
  AppendRow(out, fields);
}

void RowWriter::AppendRow(std::string& out, const std::vector<Field>& fields) const {
  switch (format_) {
    case ResultFormat::Csv:
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        AppendCsv(out, fields[i].text);
      }
      out += "\r\n";
      break;
    case ResultFormat::Tsv:
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += '\t';
        AppendTsv(out, fields[i].text);
      }
      out += '\n';
      break;
    case ResultFormat::Jsonl:
    case ResultFormat::Text:
      out += '{';
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonString(out, names_[i]);
        out += ':';
        if (fields[i].number)
          out += fields[i].text;
        else
          AppendJsonString(out, fields[i].text);
      }
      out += "}\n";
      break;
  }
}

}  // namespace tally::cli
