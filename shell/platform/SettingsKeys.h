#pragma once
// Every section and key of the settings file, in one place: the file's layout reads off
// here, and no two units can take the same key. Each choice the user makes has a section
// of its own; [Font] stays as the program has always kept it.
#include <QString>

namespace tally::platform::settings {

// The font's name alone.
inline const QString kFontSection = QStringLiteral("Font");
inline const QString kFontNameKey = QStringLiteral("Name");

// File, Reopen: File1 ... File10, the most recent first.
inline const QString kRecentSection = QStringLiteral("Recent");
inline QString RecentFileKey(int index) { return QStringLiteral("File") + QString::number(index + 1); }

// The frame's and its panels' size and place.
inline const QString kLayoutSection = QStringLiteral("Layout");
inline const QString kLayoutFrameKey = QStringLiteral("Frame");
inline const QString kLayoutPanelsKey = QStringLiteral("Panels");

// The tables shown beside "rules.txt".
inline const QString kTablesSection = QStringLiteral("Tables");
inline const QString kTablesShownKey = QStringLiteral("Shown");

// The views of values: the margin, its table, the Values panel.
inline const QString kViewSection = QStringLiteral("View");
inline const QString kViewLineValuesKey = QStringLiteral("LineValues");
inline const QString kViewLineValuesTableKey = QStringLiteral("LineValuesTable");
inline const QString kViewValuesPanelKey = QStringLiteral("ValuesPanel");

// The find bar's choices.
inline const QString kFindSection = QStringLiteral("Find");
inline const QString kFindMatchCaseKey = QStringLiteral("MatchCase");
inline const QString kFindWholeWordsKey = QStringLiteral("WholeWords");

}  // namespace tally::platform::settings
