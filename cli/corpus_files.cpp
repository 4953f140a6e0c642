#include "corpus_files.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tally::cli {

namespace {

namespace fs = std::filesystem;

std::string CannotOpen(const std::string& path) { return "Cannot open file " + path; }

bool Included(const std::string& name, const CorpusWalk& walk) {
  if (walk.includes.empty()) return true;
  return std::any_of(walk.includes.begin(), walk.includes.end(), [&](const std::string& glob) {
    return fnmatch(glob.c_str(), name.c_str(), 0) == 0;
  });
}

void WalkFolder(const std::string& folder, const CorpusWalk& walk,
                std::vector<CorpusEntry>& entries) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) {
    entries.push_back({folder, CannotOpen(folder)});
    return;
  }
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    names.push_back(it->path().filename().string());
  }
  if (error) {
    entries.push_back({folder, CannotOpen(folder)});
    return;
  }
  std::sort(names.begin(), names.end());
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  for (const std::string& name : names) {
    if (!walk.hidden && name.starts_with('.')) continue;
    const std::string path = prefix + name;
    const fs::file_status own = fs::symlink_status(path, error);
    if (error) {
      entries.push_back({path, CannotOpen(path)});
      continue;
    }
    if (fs::is_directory(own)) {
      WalkFolder(path, walk, entries);
      continue;
    }
    // A link counts as what it leads to, unless that is a folder: following those could
    // loop. A broken link leads nowhere and is passed over like a socket.
    const fs::file_status target = fs::is_symlink(own) ? fs::status(path, error) : own;
    if (error || !fs::is_regular_file(target)) continue;
    if (Included(name, walk)) entries.push_back({path, {}});
  }
}

}  // namespace

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(fs::status(path, error));
}

std::vector<CorpusEntry> ListCorpusFiles(const std::vector<std::string>& paths,
                                         const CorpusWalk& walk) {
  std::vector<CorpusEntry> entries;
  for (const std::string& path : paths) {
    if (IsFolder(path))
      WalkFolder(path, walk, entries);
    else
      entries.push_back({path, {}});  // reading it says what is wrong with it
  }
  return entries;
}

}  // namespace tally::cli
