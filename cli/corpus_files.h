#pragma once
// The files that a search's PATH arguments name: files as given, folders walked.
#include <string>
#include <vector>

namespace tally::cli {

struct CorpusWalk {
  bool hidden = false;                // walk into entries whose name starts with "."
  std::vector<std::string> includes;  // globs; a file found in a folder must match one
};

// A file to search, or a PATH (or folder met on the way) that cannot be read.
struct CorpusEntry {
  std::string path;
  std::string error;  // the message to say; empty for a file to search
};

// The PATH arguments in the order given. A folder is walked depth first with each
// folder's entries sorted by name (byte order), so the files of one PATH come sorted by
// path; it yields regular files and links to them, never follows a link to a folder (so
// no loop), and skips hidden entries unless walk.hidden. --include globs match file
// names of files found in folders; a file named as a PATH is always searched.
// True for a folder, or a link to one.
bool IsFolder(const std::string& path);

std::vector<CorpusEntry> ListCorpusFiles(const std::vector<std::string>& paths,
                                         const CorpusWalk& walk);

}  // namespace tally::cli
