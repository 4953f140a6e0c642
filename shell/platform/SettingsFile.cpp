#include "platform/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <vector>

#include "platform/FileFilter.h"
#include "platform/PathNames.h"
#include "tally/error.h"
#include "tally/file_io.h"
#include "tally/fixed_names.h"
#include "tally/text_lines.h"

namespace tally::platform {

namespace {

struct Line {
  std::size_t begin;    // first byte of the line
  std::size_t end;      // end of its text, before the break
  std::size_t next;     // first byte after the break
};

std::vector<Line> CutLines(std::string_view text) {
  std::vector<Line> lines;
  ForEachLineAndBreak(text, [&](std::string_view line, std::string_view lineBreak) {
    const auto begin = static_cast<std::size_t>(line.data() - text.data());
    lines.push_back({begin, begin + line.size(), begin + line.size() + lineBreak.size()});
  });
  return lines;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> SplitKeyLine(std::string_view line) {
  auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

struct Found {
  std::optional<std::size_t> sectionLine;  // index of the "[section]" line
  std::optional<std::size_t> keyLine;      // index of the key's line
  std::size_t lastContentLine = 0;         // last non-blank line of the section
};

Found Locate(std::string_view text, const std::vector<Line>& lines, std::string_view section,
             std::string_view key) {
  Found found;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
    if (auto name = SectionName(line)) {
      if (inSection) break;
      if (SameName(*name, section)) {
        inSection = true;
        found.sectionLine = i;
        found.lastContentLine = i;
      }
      continue;
    }
    if (!inSection) continue;
    if (!Trim(line).empty()) found.lastContentLine = i;
    if (auto kv = SplitKeyLine(line); kv && SameName(kv->key, key) && !found.keyLine)
      found.keyLine = i;
  }
  return found;
}

std::string Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// The value as a key line holds it so that the reader gives it back: in double quotes
// when the reader would otherwise trim its blanks or take its own quotes away.
std::string Written(std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos)
    throw Error("A settings value cannot hold a line break");
  const bool trimmed = Trim(value).size() != value.size();
  const bool quoted = Unquoted(value).size() != value.size();
  if (!trimmed && !quoted) return std::string(value);
  std::string written;
  written.reserve(value.size() + 2);
  written.append(1, '"').append(value).append(1, '"');
  return written;
}

std::string LineBreakOf(std::string_view text) {
  auto at = text.find_first_of("\r\n");
  if (at == std::string_view::npos) return "\r\n";
  if (text[at] == '\n') return "\n";
  return (at + 1 < text.size() && text[at + 1] == '\n') ? "\r\n" : "\r";
}

std::string Bytes(const QString& s) { return s.toUtf8().toStdString(); }

// Creates the missing folders of a path, each readable by its owner only, as settings
// folders should be.
bool MakeFolders(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  if (info.exists() || !MakeFolders(info.absolutePath())) return false;
  if (!IsWritableFolder(info.absolutePath())) return false;
  return QDir().mkdir(info.absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
}

}  // namespace

QString SettingsFilePath(const QString& executablePath) {
  QString path = executablePath;
  const qsizetype cut = path.lastIndexOf(QLatin1Char('.'));
  if (cut >= 0 && cut > path.lastIndexOf(QLatin1Char('/'))) path.truncate(cut);
  return path + QStringLiteral(".INI");
}

QString UserSettingsFolder() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  return QDir::cleanPath(base + QStringLiteral("/tallymaker"));
}

bool IsInstalledCopy(const QString& executablePath) {
  const QDir folder = QFileInfo(executablePath).absoluteDir();
  return folder.dirName() == QLatin1String("bin") &&
         QFileInfo(folder.absoluteFilePath(QStringLiteral("../share/tallymaker"))).isDir();
}

QString SettingsFileFor(const QString& executablePath) {
  const QString beside = SettingsFilePath(executablePath);
  const QFileInfo folder(QFileInfo(beside).absolutePath());
  // Whoever may write beside an installed copy (root, in /usr/bin) still keeps the
  // settings of their own, not one file for every user of the system.
  if (!IsInstalledCopy(executablePath) && IsWritableFolder(folder.absoluteFilePath()))
    return beside;
  return UserSettingsFolder() + QLatin1Char('/') + QFileInfo(beside).fileName();
}

std::string ProfileValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view fallback) {
  const auto lines = CutLines(text);
  const Found found = Locate(text, lines, section, key);
  if (!found.keyLine) return std::string(fallback);
  const Line& l = lines[*found.keyLine];
  return Unquoted(SplitKeyLine(text.substr(l.begin, l.end - l.begin))->value);
}

std::string WithProfileValue(std::string_view text, std::string_view section,
                             std::string_view key, std::string_view value) {
  const auto lines = CutLines(text);
  const Found found = Locate(text, lines, section, key);
  const std::string br = LineBreakOf(text);
  const std::string entry = std::string(key) + "=" + Written(value);
  std::string out;
  if (found.keyLine) {
    const Line& l = lines[*found.keyLine];
    out.append(text.substr(0, l.begin)).append(entry).append(text.substr(l.end));
  } else if (found.sectionLine) {
    const Line& l = lines[found.lastContentLine];
    out.append(text.substr(0, l.end));
    out.append(br).append(entry);
    if (l.next == l.end) out.append(br);  // the section ended the file without a break
    out.append(text.substr(l.end));
  } else {
    out.append(text);
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') out.append(br);
    out.append("[").append(section).append("]").append(br).append(entry).append(br);
  }
  return out;
}

QString ReadProfileString(const QString& path, const QString& section, const QString& key,
                          const QString& fallback) {
  std::string text;
  try {
    text = ReadFixedNameFile(LocalPath(path));
  } catch (const Error&) {
    return fallback;
  }
  return QString::fromUtf8(ProfileValue(text, Bytes(section), Bytes(key), Bytes(fallback)));
}

void WriteProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value) {
  if (!MakeFolders(QFileInfo(path).absolutePath())) Fail(kUnableToWrite, path.toStdString());
  const std::string name = LocalPath(path);
  std::string text;
  if (!FixedNameMissing(name)) {
    try {
      text = ReadFixedNameFile(name);
    } catch (const Error&) {
      // Replacing a file that cannot be read would lose what it holds.
      Fail(kUnableToWrite, path.toStdString());
    }
  }
  try {
    WriteFixedNameFile(name, WithProfileValue(text, Bytes(section), Bytes(key), Bytes(value)));
  } catch (const Error&) {
    Fail(kUnableToWrite, path.toStdString());
  }
}

}  // namespace tally::platform
