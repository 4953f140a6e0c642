#pragma once
// What writing to a path means: which file gets replaced, or what is written in place.
// IsReadOnlyTarget and FileWriter both decide by it, so the save dialog never accepts a
// name that the writer then refuses.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "tally/file_io.h"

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
  int error = 0;        // Unwritable: what the system said (errno), 0 when a rule refused
  struct stat st {};    // Replace, when it exists
  // Replace: a fixed name's file of another user, which gives the replacement neither its
  // owner nor its mode: the user's data must not become another's to read.
  bool othersFile = false;
};

// Under every naming but AsGiven, every link on the way and anything written in place
// must belong to the running user (MayUseFixedNameEntry). Under a fixed name a regular
// file of another user's is replaced by a file of the user's own where the folder lets
// the user replace it, whatever the file's own permissions.
WriteTarget ResolveWriteTarget(const std::string& path,
                               FileWriter::Naming naming = FileWriter::Naming::AsGiven);

}  // namespace tally::detail
