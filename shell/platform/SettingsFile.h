#pragma once
// The settings file: an initialization file in the private-profile style
// ("[Section]" lines, "Key=Value" lines).
#include <QString>
#include <string>
#include <string_view>

namespace tally::platform {

inline constexpr std::string_view kUnableToWrite = "Unable to write to %s";

// The executable's path with its extension replaced by ".INI"; a "." before the last
// "/" is no extension: "/opt/a.b/run" gives "/opt/a.b/run.INI".
QString SettingsFilePath(const QString& executablePath);

// The user's folder for the settings of a copy that cannot keep them beside itself:
// $XDG_CONFIG_HOME/tallymaker, or ~/.config/tallymaker when that variable is unset, empty
// or not an absolute path.
QString UserSettingsFolder();

// An installed copy: one in a folder "bin" with "share/tallymaker" beside that folder
// (/usr/bin/tallymaker and /usr/share/tallymaker), as the installation lays it out.
bool IsInstalledCopy(const QString& executablePath);

// Where the settings file is read and written. A copy run from its build or an unpacked
// folder keeps it beside the executable (SettingsFilePath) when it may write there; an
// installed copy, for every user, root included, and any copy that cannot write beside
// itself keep the same file name in UserSettingsFolder().
// Beside the executable the folder may be shared, so the settings file is a fixed name
// wherever it is (tally/fixed_names.h): another user's link or FIFO there is neither
// read nor written through.
QString SettingsFileFor(const QString& executablePath);

// Section and key names compare ignoring letter case; spaces around keys and values do
// not count, and a value in matching quotes loses them. A missing file, section or key
// gives the fallback; a key present with nothing after "=" gives "".
std::string ProfileValue(std::string_view fileText, std::string_view section,
                         std::string_view key, std::string_view fallback);
// The file text after setting one key; every other byte of the file stays as it was.
// A missing section is added at the end, a missing key at the end of its section. A value
// with blanks at either end or in matching quotes is written in double quotes, so that
// ProfileValue gives it back; a value with a line break fails (it would make lines of
// its own).
std::string WithProfileValue(std::string_view fileText, std::string_view section,
                             std::string_view key, std::string_view value);

QString ReadProfileString(const QString& path, const QString& section, const QString& key,
                          const QString& fallback);
// Creates the file, the section, the key or the file's missing folders (for the owner
// only) as needed. Fails with "Unable to write to %s".
void WriteProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value);

}  // namespace tally::platform
