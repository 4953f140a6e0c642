#include <istream>
#include <ostream>

#include "commands.h"
#include "encoding_option.h"
#include "tally/encoding.h"
#include "options.h"
#include "rules_option.h"
#include "tally/shown_text.h"
#include "streams.h"
#include "tally/error.h"
#include "tally/integer_text.h"
#include "tally/number_properties.h"
#include "tally/table_folders.h"
#include "tally/text_value.h"
#include "tally/unvalued_letters.h"

namespace tally::cli {

namespace {

const std::string kPropertiesOption = "--properties";

// "value<TAB>name", and with --properties a third field: what the value is as a number.
void PrintValueLine(std::int32_t value, const std::string& name, bool properties, Io io) {
  io.out << DecimalText(value) << '\t' << ShownText(name);
  if (properties) io.out << '\t' << NumberPropertiesText(value);
  io.out << '\n';
}

// Under one table the value stands alone, as it always did; with --properties the line
// takes the table's name and the properties, as under several.
void PrintOnlyValue(std::int32_t value, const std::string& name, bool properties, Io io) {
  if (properties)
    PrintValueLine(value, name, true, io);
  else
    io.out << DecimalText(value) << '\n';
}

std::string TextOf(const ParsedArgs& parsed, DocumentEncoding encoding, std::istream& in) {
  std::string text;
  if (parsed.positional.empty()) text = ReadAll(in);
  for (std::size_t i = 0; i < parsed.positional.size(); ++i) {
    if (i > 0) text += ' ';
    text += parsed.positional[i];
  }
  ToValuedText(text, encoding);
  return text;
}

// One line per table, "value<TAB>name" (with --properties a third field), in order. A
// table that cannot be read or valued is said on err and the others still print, so one
// bad file does not hide the rest; the exit status tells that something failed.
int ValueUnderTables(const std::vector<LoadedTable>& tables, const std::string& text,
                     bool properties, Io io) {
  if (tables.size() == 1) {
    if (!tables[0].Ok()) throw Error(tables[0].error);
    PrintOnlyValue(TextValue(text, *tables[0].table), tables[0].file.name, properties, io);
    return 0;
  }
  int status = 0;
  for (const LoadedTable& loaded : tables) {
    try {
      if (!loaded.Ok()) throw Error(loaded.error);
      PrintValueLine(TextValue(text, *loaded.table), loaded.file.name, properties, io);
    } catch (const Error& e) {
      SayLine(io.err, FailedTableMessage(loaded.file.name, e.what()));
      status = 1;
    }
  }
  return status;
}

// One line "LETTER<TAB>COUNT" per letter no key matched; under several tables a line
// "==> TABLE <==" before each table that leaves letters without value.
int UnvaluedUnderTables(const std::vector<LoadedTable>& tables, const std::string& text, Io io) {
  const TextEncoding encoding = DetectEncoding(text);
  int status = 0;
  for (const LoadedTable& loaded : tables) {
    try {
      if (!loaded.Ok()) throw Error(loaded.error);
      const std::vector<LetterCount> letters = UnvaluedLetters(*loaded.table).Letters(text, encoding);
      if (letters.empty()) continue;
      if (tables.size() > 1) io.out << "==> " << ShownText(loaded.file.name) << " <==\n";
      for (const LetterCount& l : letters) {
        std::string letter;
        AppendUtf8(l.letter, letter);
        io.out << letter << '\t' << l.count << '\n';
      }
    } catch (const Error& e) {
      if (tables.size() == 1) throw;
      SayLine(io.err, FailedTableMessage(loaded.file.name, e.what()));
      status = 1;
    }
  }
  return status;
}

}  // namespace

int RunValue(const std::vector<std::string>& args, Io io) {
  ParsedArgs parsed =
      ParseArgs(args, {kRulesOption, kTableOption, kEncodingOption},
                {kTablesOption, kUnvaluedOption, kPropertiesOption});
  const bool properties = parsed.Has(kPropertiesOption);
  const DocumentEncoding encoding = EncodingOption(parsed);
  if (parsed.Has(kUnvaluedOption)) {
    std::vector<LoadedTable> tables;
    if (NamesSeveralTables(parsed)) {
      tables = LoadTablesOption(parsed);
    } else {
      std::optional<RuleTable> table = LoadOneTableOption(parsed, io.err);
      if (!table) return 1;
      LoadedTable loaded;
      loaded.table = std::move(*table);
      tables.push_back(std::move(loaded));
    }
    return UnvaluedUnderTables(tables, TextOf(parsed, encoding, io.in), io);
  }
  if (NamesSeveralTables(parsed)) {
    const std::vector<LoadedTable> tables = LoadTablesOption(parsed);
    return ValueUnderTables(tables, TextOf(parsed, encoding, io.in), properties, io);
  }

  std::optional<RuleTable> table = LoadOneTableOption(parsed, io.err);
  if (!table) return 1;
  PrintOnlyValue(TextValue(TextOf(parsed, encoding, io.in), *table),
                 OneTableName(parsed), properties, io);
  return 0;
}

}  // namespace tally::cli
