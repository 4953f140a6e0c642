#pragma once
// What finding needs of a document window, asked at the moment of each search, so that
// finding never depends on the window class itself.
#include <QString>
#include <cstdint>
#include <optional>

#include "tally/rule_table.h"

class QMdiSubWindow;

namespace tally::platform {
class TPlainEditor;
}

namespace tally::shell {

class Document;
class SelectionValueModel;

class FindSource {
 public:
  virtual ~FindSource() = default;
  virtual QMdiSubWindow& SubWindow() = 0;
  virtual platform::TPlainEditor& TextEditor() = 0;
  // The document the window shows.
  virtual Document& Doc() const = 0;
  virtual SelectionValueModel& SelectionValue() const = 0;
  // The table of "rules.txt" after the missing-rules check (PrimaryTable); nothing when
  // the check ended the feature.
  virtual std::optional<RuleTable> PrimaryTable() = 0;
  // Ignore Columns: below 1 whole lines, otherwise each line from this 1-based column.
  virtual int32_t ColumnStart() const = 0;
  // The settings file, where the bar keeps its choices.
  virtual QString SettingsPath() const = 0;
};

}  // namespace tally::shell
