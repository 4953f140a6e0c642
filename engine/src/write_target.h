#pragma once
// What writing to a path means: which file gets replaced, or what is written in place.
// IsReadOnlyTarget and FileWriter both decide by it, so the save dialog never accepts a
// name that the writer then refuses.
#include <sys/stat.h>

#include <string>

namespace tally::detail {

struct WriteTarget {
  enum class Kind {
    Replace,     // a regular file, or a new one: replaced through a temporary file
    InPlace,     // a FIFO or device: opened and written as it stands
    Descriptor,  // one of this process's open descriptors, written through a duplicate
    Unwritable,
  };
  Kind kind = Kind::Unwritable;
  std::string path;     // Replace, InPlace: the file itself, links followed
  int descriptor = -1;  // Descriptor
  bool exists = false;  // Replace: whether the file is there
  struct stat st {};    // Replace, when it exists
};

WriteTarget ResolveWriteTarget(const std::string& path);

// The folder part of a path: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

}  // namespace tally::detail
