#include "values/FrameValues.h"

#include <QFileInfo>
#include <QStatusBar>

#include "platform/Application.h"
#include "tally/fixed_names.h"
#include "tally/table_file.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"

namespace tally::shell {

namespace {

using platform::settings::kTablesSection;
using platform::settings::kViewSection;
const QString& kShownKey = platform::settings::kTablesShownKey;
const QString& kLineValuesKey = platform::settings::kViewLineValuesKey;
const QString& kPanelKey = platform::settings::kViewValuesPanelKey;
const QString& kMarginTableKey = platform::settings::kViewLineValuesTableKey;
// No table's name holds it: names are file names.
const QChar kNameSeparator = QLatin1Char('/');

QString On(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

FrameValues::FrameValues(QMainWindow* frame, std::function<QString()> settingsPath,
                         std::function<QString()> exeName)
    : QObject(frame),
      settingsPath_(std::move(settingsPath)),
      exeName_(std::move(exeName)),
      marginTable_(QString::fromLatin1(kRulesFileName)) {
  panel_ = new ValuesPanel(frame);
  frame->addDockWidget(Qt::RightDockWidgetArea, panel_);
  panel_->hide();
  status_ = new ValuesStatus(frame->statusBar());
  feed_ = new ValuesFeed(tables_, panel_, status_, this);
}

TableFolders FrameValues::Folders() const {
  return DefaultTableFolders(QFileInfo(exeName_()).absolutePath().toStdString());
}

void FrameValues::ReadSettings() {
  const QString path = settingsPath_();
  lineValues_ = platform::ReadProfileString(path, kViewSection, kLineValuesKey, On(false)) == On(true);
  marginTable_ = platform::ReadProfileString(path, kViewSection, kMarginTableKey, marginTable_);
  panel_->setVisible(platform::ReadProfileString(path, kViewSection, kPanelKey, On(false)) == On(true));
  const QStringList names = platform::ReadProfileString(path, kTablesSection, kShownKey, {})
                                .split(kNameSeparator, Qt::SkipEmptyParts);
  if (names.isEmpty()) return;
  std::vector<TableFile> chosen;
  for (const TableFile& file : ListTables(Folders()))
    if (names.contains(QString::fromStdString(file.name))) chosen.push_back(file);
  tables_.SetChosen(std::move(chosen));
}

void FrameValues::WriteSetting(const QString& section, const QString& key, const QString& value) {
  platform::WriteProfileString(settingsPath_(), section, key, value);
}

void FrameValues::SetLineValuesShown(bool on) {
  lineValues_ = on;
  WriteSetting(kViewSection, kLineValuesKey, On(on));
}

void FrameValues::SetMarginTable(const QString& name) {
  marginTable_ = name;
  WriteSetting(kViewSection, kMarginTableKey, name);
  emit MarginTableChanged();
}

bool FrameValues::PanelShown() const { return !panel_->isHidden(); }

void FrameValues::SetPanelShown(bool on) {
  panel_->setVisible(on);
  // Room for a table's name and two values.
  if (on) static_cast<QMainWindow*>(parent())->resizeDocks({panel_}, {360}, Qt::Horizontal);
  if (on) feed_->Refresh();
  WriteSetting(kViewSection, kPanelKey, On(on));
}

void FrameValues::AskTables() {
  const std::vector<TableFile> files = ListTables(Folders());
  std::vector<platform::TableChoice> choices;
  for (const TableFile& file : files) {
    // Only first lines are read: the list comes up at once however large the tables are.
    const std::string problem = TableFileProblem(file.path);
    const bool shown = std::any_of(tables_.Chosen().begin(), tables_.Chosen().end(),
                                   [&](const TableFile& c) { return c.path == file.path; });
    choices.push_back({QString::fromStdString(file.name),
                       QString::fromStdString(problem.empty() ? file.path : problem),
                       problem.empty(), shown,
                       problem.empty() ? tables_.Description(file) : QString()});
  }
  const std::optional<std::vector<bool>> checked =
      platform::Application().dialogs().ChooseTables(choices);
  if (!checked) return;
  std::vector<TableFile> chosen;
  QStringList names;
  for (std::size_t i = 0; i < files.size() && i < checked->size(); ++i) {
    if (!(*checked)[i]) continue;
    chosen.push_back(files[i]);
    names << QString::fromStdString(files[i].name);
  }
  tables_.SetChosen(std::move(chosen));
  feed_->Refresh();
  WriteSetting(kTablesSection, kShownKey, names.join(kNameSeparator));
}

}  // namespace tally::shell
