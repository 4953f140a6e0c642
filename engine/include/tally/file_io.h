#pragma once
// Whole-file reading and writing, byte for byte.
#include <string>
#include <string_view>

namespace tally {

// Fails with "Cannot open file %s" (the name as given) when the file cannot be read.
std::string ReadFileBytes(const std::string& path);

// Replaces the file's contents atomically: the bytes go to a temporary file in the same
// folder, which then takes the file's place, so a failed write leaves the old file whole.
// A symbolic link stays a link and its target is replaced. A file or folder without any
// write permission bit counts as read-only, for every user. Fails with
// "Cannot create file %s" (the name as given).
void WriteFileBytes(const std::string& path, std::string_view bytes);

// True for an existing regular file (or a link to one); a directory does not count.
bool IsRegularFile(const std::string& path);

}  // namespace tally
