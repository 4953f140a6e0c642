#pragma once
// Whole-file reading and writing, byte for byte.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tally {

// The most bytes that one input is read to: an eighth of what memory allows (physical
// memory, or the address-space or data limit of the process when lower), so that the work
// on the input fits beside it. An input that never ends meets it too.
std::size_t ReadLimit();

// Everything that read(buffer, room) gives (the number of bytes it put in buffer, 0 at the
// end), in one string. Fails with "Not enough memory to read %s" (with name) once more than
// limit bytes come. expected: the size when it is known, so that one allocation serves.
std::string ReadAllBytes(const std::function<std::size_t(char*, std::size_t)>& read,
                         std::size_t limit, std::string_view name, std::size_t expected = 0);

// Fails with "Cannot open file %s" (the name as given) when the file cannot be read, and
// with "Not enough memory to read %s" when it holds more than limit bytes.
std::string ReadFileBytes(const std::string& path, std::size_t limit);
std::string ReadFileBytes(const std::string& path);  // limit: ReadLimit()

// The same for a program that must never wait on a file: opens without blocking and
// reads only a regular file (links followed); a FIFO, device or folder fails at once
// with "Cannot open file %s".
std::string ReadRegularFileBytes(const std::string& path, std::size_t limit);
std::string ReadRegularFileBytes(const std::string& path);  // limit: ReadLimit()

// The descriptor of this process that the path names for writing (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N, links followed), as FileWriter sees it; -1 for none.
int WrittenDescriptor(const std::string& path);

// True for an existing folder in which files can be made, by the same rule: a folder
// without any write permission bit counts as read-only for every user.
bool IsWritableFolder(const std::string& folder);

// Writes a file's new contents as they are made.
//
// A regular file, or a file that does not exist yet, gets its new bytes in a temporary
// file in the same folder, which takes the file's place at Finish: until then, or when
// anything fails, the old file stays whole. A symbolic link stays a link and its target is
// replaced; a replaced file keeps its mode and, where allowed, its owner, and a new one
// gets the mode that the umask leaves of 0666. Under a fixed name, another user's file
// counts as new: the replacement is the user's own.
//
// Anything else (a terminal, pipe, FIFO or device) is written in place as the bytes come,
// as a shell's redirection would. A path that names one of this process's own open
// descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written through that
// descriptor, so "-o /dev/stdout >> log" appends to the log.
//
// Every failure is "Cannot create file %s" with the name as given. A target that
// IsReadOnlyTarget rejects fails at construction.
//
// The temporary file is made readable by its owner alone and takes the final owner and
// mode before it takes the file's place. While it exists its name is known to
// RemoveTemporaryFilesOnSignals.
class FileWriter {
 public:
  // Opening a FIFO for writing waits for a reader. The desktop program must not hang
  // there, so by default a FIFO without a reader fails; a command line waits, as cat does.
  enum class FifoOpen { FailWithoutReader, WaitForReader };
  // How the path came: named by the user; a document's own file, which another user may
  // have replaced since it was opened, so that a link or special file of theirs must not
  // redirect the save (MayUseFixedNameEntry), while a regular file is written as a named
  // one is; one of the program's fixed names, under the same rule, where another user's
  // regular file is replaced by the user's own; or a fixed name that is written only
  // when no file of that name exists yet.
  enum class Naming { AsGiven, Document, Fixed, FixedNew };

  explicit FileWriter(const std::string& path, FifoOpen fifo = FifoOpen::FailWithoutReader,
                      Naming naming = Naming::AsGiven);
  // Without Finish: a replacement is dropped and the old file stays as it was.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // The file put in place takes none of the group's and others' permission bits that the
  // file source lacks (links followed): a file that holds a document's text is never
  // more open than the document. A source that is empty, or cannot be looked at (a new
  // document), leaves the mode as it would be. Nothing changes for a file written in place.
  void NoWiderThan(const std::string& source);

  void Write(std::string_view bytes);
  // Writes what is buffered and puts the file in place, durably: the file and its
  // folder are flushed to the disk.
  void Finish();

  // After Finish: removes the file put in place while its name still leads to it; a file
  // written in place stays.
  void Remove();

  // After Finish: every byte written, read again through the file that was put in place
  // rather than by its name, which may name something else by then. Fails with
  // "Cannot open file %s" for a file written in place, and with "Not enough memory to
  // read %s" past limit.
  std::string ReadBack(std::size_t limit) const;

 private:
  void Flush();
  // Drops the replacement and fails; error: the errno of what failed, 0 for none.
  [[noreturn]] void Abandon(int error);
  void Drop() noexcept;

  std::string name_;    // as given, for messages
  std::string target_;  // the file replaced; empty when writing in place
  std::string temp_;    // the temporary file that takes the target's place
  int fd_ = -1;
  int readBack_ = -1;  // the replacement, kept open after Finish
  int tempSlot_ = -1;  // in the registry of temporary files
  mode_t finalMode_ = 0;
  mode_t allowedMode_ = 07777;  // NoWiderThan
  uid_t finalOwner_ = static_cast<uid_t>(-1);
  gid_t finalGroup_ = static_cast<gid_t>(-1);
  std::string buffer_;
};

// The one rule for a target that cannot be written, shared by the save dialog and the
// writer: an existing file without write permission, a regular file (or a new one) whose
// folder cannot be written, a folder, a socket, or a chain of symbolic links that does
// not end; under any naming but AsGiven also another user's link, FIFO or device on the
// way. Links are followed, so a link counts as the file it leads to, in that file's
// folder. A file or folder without any write permission bit counts as read-only for
// every user. Pipes, FIFOs and devices are written in place and only their own
// permission counts.
bool IsReadOnlyTarget(const std::string& path,
                      FileWriter::Naming naming = FileWriter::Naming::AsGiven);

// What a write past the file-size limit (RLIMIT_FSIZE) does: end the process by SIGXFSZ
// as usual, as a command line should; or fail as any failed write does, "Cannot create
// file %s" with the old file whole, so that a program holding unsaved work goes on.
enum class FileSizeLimit { EndsTheProcess, FailsTheWrite };

// Makes SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT and SIGXFSZ (a file past the size
// limit) remove every writer's temporary file before the process ends by the signal as
// it would have, so an interrupted write leaves the old file whole and nothing beside it;
// with FailsTheWrite, SIGXFSZ is taken and ends nothing. A signal that the process
// ignores stays ignored. Both programs install it at start.
void RemoveTemporaryFilesOnSignals(FileSizeLimit limit = FileSizeLimit::EndsTheProcess);

// What a writer does to the disk, for tests to watch: each temporary file as it is made,
// and each flush of a file or folder. One observer at a time; nullptr for none.
class FileWriterObserver {
 public:
  virtual ~FileWriterObserver() = default;
  virtual void TemporaryCreated(int /*fd*/, const std::string& /*path*/) {}
  virtual void FileSynced(const std::string& /*path*/) {}
  virtual void FolderSynced(const std::string& /*folder*/) {}
};
void SetFileWriterObserver(FileWriterObserver* observer);

// Replaces the file's contents (see FileWriter). Fails with "Cannot create file %s".
void WriteFileBytes(const std::string& path, std::string_view bytes,
                    FileWriter::Naming naming = FileWriter::Naming::AsGiven);

// True for an existing regular file (or a link to one); a directory does not count.
bool IsRegularFile(const std::string& path);

}  // namespace tally
