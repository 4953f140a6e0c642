#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "other_user.h"
#include "tally/error.h"
#include "tally/file_io.h"
#include "tally/fixed_names.h"
#include "tally/rule_table.h"
#include "temp_dir.h"

namespace tally {
namespace {

namespace fs = std::filesystem;
using testing::TempCurrentDir;

// Failure message of a call, or "" when it succeeded.
template <typename F>
std::string FailureOf(F f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

mode_t ModeOf(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}

// Files in the current folder and below, links not followed: no temporary file may stay.
int EntriesBelow(const fs::path& folder) {
  int n = 0;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it)
    ++n;
  return n;
}

// name, then links l1, l2, ... : count links in all, the last leading to target.
void LinkChain(const std::string& name, int count, const std::string& target) {
  auto link = [](int i) { return std::string("l").append(std::to_string(i)); };
  for (int i = 1; i < count; ++i)
    fs::create_symlink(i + 1 == count ? target : link(i + 1), link(i));
  fs::create_symlink(count == 1 ? target : link(1), name);
}

class UmaskGuard {
 public:
  explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
  ~UmaskGuard() { ::umask(old_); }

 private:
  mode_t old_;
};

class FdGuard {
 public:
  explicit FdGuard(int fd = -1) : fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string ReadAvailable(int fd) {
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

// Records what the writer does to the disk while it lives.
class DiskRecorder final : public FileWriterObserver {
 public:
  DiskRecorder() { SetFileWriterObserver(this); }
  ~DiskRecorder() override { SetFileWriterObserver(nullptr); }
  void TemporaryCreated(int fd, const std::string& path) override {
    struct stat st;
    ::fstat(fd, &st);
    temporaries.push_back(path);
    modesAtCreation.push_back(st.st_mode & 07777);
    events.push_back("temporary");
  }
  void FileSynced(const std::string& path) override {
    modesBeforeRename.push_back(ModeOf(path.c_str()));
    events.push_back("file");
  }
  void FolderSynced(const std::string& folder) override {
    events.push_back("folder " + folder);
    // The rename came first: no temporary file is left to flush it for.
    for (const std::string& t : temporaries)
      if (fs::exists(t)) events.push_back("temporary still there");
  }
  std::vector<std::string> events;
  std::vector<std::string> temporaries;
  std::vector<mode_t> modesAtCreation;
  std::vector<mode_t> modesBeforeRename;
};

TEST(FileIo, ReadsAndWritesEveryByte) {
  TempCurrentDir dir;
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  WriteFileBytes("bytes.bin", all);
  EXPECT_EQ(ReadFileBytes("bytes.bin"), all);
  WriteFileBytes("bytes.bin", "");
  EXPECT_EQ(ReadFileBytes("bytes.bin"), "");
}

TEST(FileIo, ReadFailuresNameTheFile) {
  TempCurrentDir dir;
  fs::create_directory("folder");
  for (const char* name : {"missing.txt", "folder"}) {
    try {
      ReadFileBytes(name);
      FAIL() << name;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Cannot open file ") + name);
    }
  }
}

// Reading stops at the limit instead of taking all memory; an input that never ends
// meets it too.
TEST(FileIo, ReadingStopsAtTheLimit) {
  TempCurrentDir dir;
  const std::string bytes(3 << 20, 'x');
  testing::WriteFile("big.txt", bytes);
  EXPECT_EQ(ReadFileBytes("big.txt", bytes.size()), bytes);
  EXPECT_EQ(FailureOf([&] { ReadFileBytes("big.txt", bytes.size() - 1); }),
            "Not enough memory to read big.txt");
  EXPECT_EQ(FailureOf([] { ReadFileBytes("/dev/zero", 5 << 20); }),
            "Not enough memory to read /dev/zero");
  EXPECT_GT(ReadLimit(), std::size_t{1} << 20);

  // Pieces of any size, from a source whose size is not known.
  std::size_t given = 0;
  auto source = [&](char* to, std::size_t room) {
    const std::size_t n = std::min<std::size_t>({room, 777, bytes.size() - given});
    std::copy_n(bytes.data() + given, n, to);
    given += n;
    return n;
  };
  EXPECT_EQ(ReadAllBytes(source, bytes.size(), "source"), bytes);
  given = 0;
  // A file that grows while it is read.
  EXPECT_EQ(ReadAllBytes(source, bytes.size(), "source", 1000), bytes);
  given = 0;
  EXPECT_EQ(FailureOf([&] { ReadAllBytes(source, 1000, "source"); }),
            "Not enough memory to read source");
}

// One table for the one rule: what the save dialog refuses (IsReadOnlyTarget) is exactly
// what the writer refuses, and where the writer accepts, the bytes land where they should.
TEST(FileIo, WriteTargets) {
  struct Case {
    const char* name;
    std::function<std::string()> setUp;  // gives the path to write
    bool refused;
    std::function<void()> check;  // after the write (or its refusal)
    const char* flushedFolder = nullptr;  // the folder flushed after a replacement
    std::string bytes = "new";
  };
  FdGuard held;     // a descriptor a case keeps open
  FdGuard reader;   // the reading end of a FIFO or terminal
  std::thread slowReader;
  std::string slowlyRead;
  const std::string large(200'000, 'L');  // more than a pipe holds
  const Case cases[] = {
      {"existing file keeps its mode",
       [] {
         testing::WriteFile("f.txt", "old");
         ::chmod("f.txt", 0640);
         return "f.txt";
       },
       false,
       [] {
         EXPECT_EQ(testing::ReadFile("f.txt"), "new");
         EXPECT_EQ(ModeOf("f.txt"), 0640u);
       },
       "."},
      {"new file honours the umask", [] { return "new.txt"; }, false,
       [] {
         EXPECT_EQ(testing::ReadFile("new.txt"), "new");
         EXPECT_EQ(ModeOf("new.txt"), 0644u);
       },
       "."},
      {"read-only file",
       [] {
         testing::WriteFile("ro.txt", "old");
         ::chmod("ro.txt", 0444);
         return "ro.txt";
       },
       true, [] { EXPECT_EQ(testing::ReadFile("ro.txt"), "old"); }},
      {"writable file in a write-protected folder",
       [] {
         fs::create_directory("locked");
         testing::WriteFile("locked/file.txt", "old");
         ::chmod("locked", 0555);
         return "locked/file.txt";
       },
       true, [] { EXPECT_EQ(testing::ReadFile("locked/file.txt"), "old"); }},
      {"new file in a write-protected folder",
       [] {
         fs::create_directory("locked");
         ::chmod("locked", 0555);
         return "locked/new.txt";
       },
       true, [] { EXPECT_FALSE(fs::exists("locked/new.txt")); }},
      {"link to a file in a write-protected folder",
       [] {
         fs::create_directory("locked");
         testing::WriteFile("locked/file.txt", "old");
         ::chmod("locked", 0555);
         fs::create_symlink("locked/file.txt", "link.txt");
         return "link.txt";
       },
       true,
       [] {
         EXPECT_EQ(testing::ReadFile("locked/file.txt"), "old");
         EXPECT_TRUE(fs::is_symlink("link.txt"));
       }},
      {"link stays a link, its target is replaced",
       [] {
         testing::WriteFile("target.txt", "old");
         fs::create_symlink("target.txt", "link.txt");
         return "link.txt";
       },
       false,
       [] {
         EXPECT_TRUE(fs::is_symlink("link.txt"));
         EXPECT_EQ(testing::ReadFile("target.txt"), "new");
       },
       "."},
      {"relative link in a subfolder replaces the file beside it",
       [] {
         fs::create_directory("docs");
         testing::WriteFile("docs/real.txt", "old");
         fs::create_symlink("real.txt", "docs/link.txt");
         return "docs/link.txt";
       },
       false,
       [] {
         EXPECT_EQ(testing::ReadFile("docs/real.txt"), "new");
         EXPECT_TRUE(fs::is_symlink("docs/link.txt"));
         EXPECT_FALSE(fs::exists("real.txt"));
       },
       "docs"},
      {"dangling link creates its target",
       [] {
         fs::create_symlink("gone.txt", "link.txt");
         return "link.txt";
       },
       false,
       [] {
         EXPECT_TRUE(fs::is_symlink("link.txt"));
         EXPECT_EQ(testing::ReadFile("gone.txt"), "new");
       },
       "."},
      {"chain of 40 links is followed",
       [] {
         testing::WriteFile("target.txt", "old");
         LinkChain("l0", 40, "target.txt");
         return "l0";
       },
       false,
       [] {
         EXPECT_EQ(testing::ReadFile("target.txt"), "new");
         EXPECT_TRUE(fs::is_symlink("l39"));
       },
       "."},
      {"chain of 41 links is not",
       [] {
         testing::WriteFile("target.txt", "old");
         LinkChain("l0", 41, "target.txt");
         return "l0";
       },
       true, [] { EXPECT_EQ(testing::ReadFile("target.txt"), "old"); }},
      {"link loop",
       [] {
         fs::create_symlink("b", "a");
         fs::create_symlink("a", "b");
         return "a";
       },
       true, [] { EXPECT_EQ(fs::read_symlink("a"), "b"); }},
      {"folder",
       [] {
         fs::create_directory("adir");
         return "adir";
       },
       true, [] { EXPECT_TRUE(fs::is_directory("adir")); }},
      {"missing folder", [] { return "nofolder/x.txt"; }, true,
       [] { EXPECT_FALSE(fs::exists("nofolder")); }},
      {"empty name", [] { return ""; }, true, [] {}},
      {"FIFO is written in place",
       [&] {
         ::mkfifo("fifo", 0644);
         reader.Reset(::open("fifo", O_RDONLY | O_NONBLOCK));
         return "fifo";
       },
       false,
       [&] {
         EXPECT_EQ(ReadAvailable(reader.get()), "new");
         EXPECT_EQ(fs::status("fifo").type(), fs::file_type::fifo);
       }},
      {"FIFO with a slow reader takes every byte",
       [&] {
         ::mkfifo("fifo", 0644);
         reader.Reset(::open("fifo", O_RDONLY | O_NONBLOCK));
         slowReader = std::thread([&, fd = reader.get()] {
           const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
           char buf[4096];
           while (slowlyRead.size() < large.size() && std::chrono::steady_clock::now() < deadline) {
             std::this_thread::sleep_for(std::chrono::milliseconds(1));
             const ssize_t n = ::read(fd, buf, sizeof buf);
             if (n > 0) slowlyRead.append(buf, static_cast<std::size_t>(n));
           }
         });
         return "fifo";
       },
       false,
       [&] {
         slowReader.join();
         EXPECT_EQ(slowlyRead.size(), large.size());
         EXPECT_EQ(slowlyRead, large);
       },
       nullptr, large},
      {"read-only FIFO",
       [] {
         ::mkfifo("fifo", 0444);
         return "fifo";
       },
       true, [] {}},
      {"device is written in place", [] { return "/dev/null"; }, false,
       [] { EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character); }},
      {"terminal is written in place",
       [&] {
         reader.Reset(::posix_openpt(O_RDWR | O_NOCTTY));
         ::grantpt(reader.get());
         ::unlockpt(reader.get());
         ::fcntl(reader.get(), F_SETFL, O_NONBLOCK);
         return std::string(::ptsname(reader.get()));
       },
       false, [&] { EXPECT_EQ(ReadAvailable(reader.get()), "new"); }},
      {"own descriptor keeps its appending position",
       [&] {
         testing::WriteFile("log.txt", "old ");
         held.Reset(::open("log.txt", O_WRONLY | O_APPEND));
         return "/dev/fd/" + std::to_string(held.get());
       },
       false, [] { EXPECT_EQ(testing::ReadFile("log.txt"), "old new"); }},
      {"own descriptor under /proc",
       [&] {
         testing::WriteFile("log.txt", "old ");
         held.Reset(::open("log.txt", O_WRONLY | O_APPEND));
         return "/proc/self/fd/" + std::to_string(held.get());
       },
       false, [] { EXPECT_EQ(testing::ReadFile("log.txt"), "old new"); }},
      {"own descriptor open for reading only",
       [&] {
         testing::WriteFile("log.txt", "old");
         held.Reset(::open("log.txt", O_RDONLY));
         return "/proc/self/fd/" + std::to_string(held.get());
       },
       true, [] { EXPECT_EQ(testing::ReadFile("log.txt"), "old"); }},
  };
  // Some containers have no terminals to hand out.
  const bool haveTerminals = ::access("/dev/ptmx", R_OK | W_OK) == 0;
  UmaskGuard mask(022);
  DiskRecorder disk;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!haveTerminals && std::string_view(c.name).find("terminal") != std::string_view::npos)
      continue;
    TempCurrentDir dir;
    const std::string path = c.setUp();
    const int entries = EntriesBelow(".");
    EXPECT_EQ(IsReadOnlyTarget(path), c.refused);
    disk.events.clear();
    const std::string failure = FailureOf([&] { WriteFileBytes(path, c.bytes); });
    EXPECT_EQ(failure, c.refused ? "Cannot create file " + path : "");
    c.check();
    // A replacement is durable only once its folder is flushed, after the rename.
    if (c.flushedFolder) {
      ASSERT_FALSE(disk.events.empty());
      EXPECT_EQ(disk.events.back(), std::string("folder ") + c.flushedFolder);
    } else {
      EXPECT_EQ(std::count_if(disk.events.begin(), disk.events.end(),
                              [](const std::string& e) { return e.rfind("folder", 0) == 0; }),
                0);
    }
    // A replaced file takes the temporary file's place; a new one adds itself alone.
    EXPECT_LE(EntriesBelow("."), entries + 1);
    held.Reset(-1);
    reader.Reset(-1);
  }
}

// Another user must never be able to open the new contents of a private file: the
// temporary file is its owner's alone from the start, and takes the final mode only
// once it is complete.
TEST(FileIo, TemporaryFilesArePrivateUntilTheyTakeTheirPlace) {
  const struct {
    const char* name;
    mode_t existing;  // 0: a new file
    mode_t final;
  } cases[] = {
      {"private file", 0600, 0600},
      {"file others may read", 0644, 0644},
      {"file its group may read", 0640, 0640},
      {"new file", 0, 0666},
  };
  UmaskGuard mask(0);  // nothing narrows what the writer asks for
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempCurrentDir dir;
    if (c.existing) {
      testing::WriteFile("f.txt", "old");
      ::chmod("f.txt", c.existing);
    }
    DiskRecorder disk;
    {
      FileWriter writer("f.txt");
      writer.Write(std::string(3 << 20, 'n'));  // past the buffer: on disk already
      ASSERT_EQ(disk.temporaries.size(), 1u);
      EXPECT_EQ(ModeOf(disk.temporaries[0].c_str()), 0600u);
      writer.Finish();
    }
    ASSERT_EQ(disk.modesAtCreation.size(), 1u);
    EXPECT_EQ(disk.modesAtCreation[0], 0600u);
    ASSERT_EQ(disk.modesBeforeRename.size(), 1u);
    EXPECT_EQ(disk.modesBeforeRename[0], c.final);
    EXPECT_EQ(ModeOf("f.txt"), c.final);
  }
}

// A file that holds a document's text (a report, a page for the browser) takes none of
// the group's and others' permissions that the document lacks, new or replaced, and is
// never made more open than it would be.
TEST(FileIo, AWrittenFileIsNoMoreOpenThanItsSource) {
  const struct {
    const char* name;
    const char* source;  // the path given: "doc.txt", "link.txt" (to doc.txt), "" or "gone.txt"
    mode_t sourceMode;
    mode_t existing;  // 0: a new file
    mode_t mask;
    mode_t final;
  } cases[] = {
      {"private document", "doc.txt", 0600, 0, 022, 0600},
      {"group may read", "doc.txt", 0640, 0, 022, 0640},
      {"everyone may read", "doc.txt", 0644, 0, 022, 0644},
      {"others but not the group", "doc.txt", 0604, 0, 022, 0604},
      {"the umask still narrows", "doc.txt", 0666, 0, 027, 0640},
      {"the group may write", "doc.txt", 0660, 0, 002, 0660},
      {"an open file replaced", "doc.txt", 0600, 0644, 022, 0600},
      {"a replaced file is never widened", "doc.txt", 0666, 0640, 022, 0640},
      {"the owner's bits stay", "doc.txt", 0400, 0, 022, 0600},
      {"a link to the document", "link.txt", 0600, 0, 022, 0600},
      {"no document file", "", 0, 0, 022, 0644},
      {"a document file gone", "gone.txt", 0, 0, 022, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempCurrentDir dir;
    testing::WriteFile("doc.txt", "text");
    ::chmod("doc.txt", c.sourceMode ? c.sourceMode : 0600);
    fs::create_symlink("doc.txt", "link.txt");
    if (c.existing) {
      testing::WriteFile("out.txt", "old");
      ::chmod("out.txt", c.existing);
    }
    UmaskGuard mask(c.mask);
    FileWriter writer("out.txt", FileWriter::FifoOpen::FailWithoutReader,
                      FileWriter::Naming::Fixed);
    writer.NoWiderThan(c.source);
    writer.Write("words");
    writer.Finish();
    EXPECT_EQ(ModeOf("out.txt"), c.final);
    EXPECT_EQ(testing::ReadFile("out.txt"), "words");
  }
}

// A written file taken away again: only while its name still leads to what was written.
TEST(FileIo, AWriterRemovesOnlyTheFileItPutInPlace) {
  TempCurrentDir dir;
  {
    FileWriter writer("page.html");
    writer.Write("page");
    writer.Finish();
    writer.Remove();
  }
  EXPECT_FALSE(fs::exists("page.html"));
  {
    FileWriter writer("page.html");
    writer.Write("page");
    writer.Finish();
    testing::WriteFile("other.html", "someone else's");
    fs::rename("other.html", "page.html");  // another file under the name since
    writer.Remove();
  }
  EXPECT_EQ(testing::ReadFile("page.html"), "someone else's");
  {
    FileWriter writer("/dev/null");  // written in place: nothing of the writer's to remove
    writer.Write("page");
    writer.Finish();
    writer.Remove();
  }
  EXPECT_TRUE(fs::exists("/dev/null"));
}

TEST(FileIo, NewFilesTakeTheModeTheUmaskLeaves) {
  TempCurrentDir dir;
  UmaskGuard mask(077);
  WriteFileBytes("private.txt", "x");
  EXPECT_EQ(ModeOf("private.txt"), 0600u);
}

TEST(FileIo, WriterStreamsAndReplacesOnlyAtFinish) {
  TempCurrentDir dir;
  testing::WriteFile("out.txt", "old");
  std::string expected;
  {
    FileWriter writer("out.txt");
    for (int i = 0; i < 10000; ++i) {
      const std::string piece = std::to_string(i) + (i % 7 == 0 ? std::string(5000, 'z') : "");
      writer.Write(piece);
      expected += piece;
    }
    // Megabytes written, and still the old file.
    EXPECT_EQ(testing::ReadFile("out.txt"), "old");
    writer.Finish();
  }
  EXPECT_EQ(testing::ReadFile("out.txt"), expected);

  // Dropped without Finish: the old file stays whole and nothing is left behind.
  {
    FileWriter writer("out.txt");
    writer.Write(std::string(3 << 20, 'q'));
  }
  EXPECT_EQ(testing::ReadFile("out.txt"), expected);
  EXPECT_EQ(EntriesBelow("."), 1);
}

TEST(FileIo, AFailedWriteInPlaceIsReported) {
  EXPECT_FALSE(IsReadOnlyTarget("/dev/full"));
  EXPECT_EQ(FailureOf([] { WriteFileBytes("/dev/full", "new"); }),
            "Cannot create file /dev/full");
}

TEST(FileIo, AFifoWithoutReaderFailsInsteadOfWaiting) {
  TempCurrentDir dir;
  ::mkfifo("fifo", 0644);
  EXPECT_EQ(FailureOf([] { WriteFileBytes("fifo", "new"); }), "Cannot create file fifo");
}

// The fixed names follow a link, or use anything but a regular file, only when it belongs
// to the running user; refused, they change nothing anywhere and never wait.
TEST(FileIo, FixedNamesFollowOnlyTheUsersOwnEntries) {
  struct Case {
    const char* name;
    std::function<void(testing::OtherUser&)> plant;  // makes "fixed.txt"
    bool allowed;
    bool missing;      // nothing stands there: a file may be made
    const char* read;  // what reading gives, or nullptr when it fails
  };
  FdGuard reader;
  const Case cases[] = {
      {"missing", [](auto&) {}, true, true, nullptr},
      {"regular file of another user",
       [](auto& other) {
         testing::WriteFile("fixed.txt", "theirs");
         other.Give("fixed.txt");
       },
       true, false, "theirs"},
      {"own link", [](auto&) { fs::create_symlink("victim/file.txt", "fixed.txt"); }, true, false,
       "victim's"},
      {"own dangling link", [](auto&) { fs::create_symlink("victim/none.txt", "fixed.txt"); }, true,
       true, nullptr},
      {"own link to itself", [](auto&) { fs::create_symlink("fixed.txt", "fixed.txt"); }, false,
       false, nullptr},
      {"another user's link",
       [](auto& other) {
         fs::create_symlink("victim/file.txt", "fixed.txt");
         other.Give("fixed.txt");
       },
       false, false, nullptr},
      {"another user's dangling link",
       [](auto& other) {
         fs::create_symlink("victim/new.txt", "fixed.txt");
         other.Give("fixed.txt");
       },
       false, false, nullptr},
      {"own link through another user's link",
       [](auto& other) {
         fs::create_symlink("victim/file.txt", "theirs");
         other.Give("theirs");
         fs::create_symlink("theirs", "fixed.txt");
       },
       false, false, nullptr},
      {"another user's FIFO with a reader",
       [&](auto& other) {
         ::mkfifo("fixed.txt", 0666);
         reader.Reset(::open("fixed.txt", O_RDONLY | O_NONBLOCK));
         other.Give("fixed.txt");
       },
       false, false, nullptr},
      {"own FIFO without a reader", [](auto&) { ::mkfifo("fixed.txt", 0666); }, true, false,
       nullptr},
      {"folder", [](auto&) { fs::create_directory("fixed.txt"); }, true, false, nullptr},
      // As far as a write target's links go, and no farther.
      {"own chain of 40 links", [](auto&) { LinkChain("fixed.txt", 40, "victim/file.txt"); }, true,
       false, "victim's"},
      {"own chain of 41 links", [](auto&) { LinkChain("fixed.txt", 41, "victim/file.txt"); }, false,
       false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempCurrentDir dir;
    fs::create_directory("victim");
    testing::WriteFile("victim/file.txt", "victim's");
    testing::OtherUser other;
    c.plant(other);
    EXPECT_EQ(MayUseFixedName("fixed.txt"), c.allowed);
    EXPECT_EQ(FixedNameMissing("fixed.txt"), c.missing);
    const std::string readFailure =
        FailureOf([&] { EXPECT_EQ(ReadFixedNameFile("fixed.txt"), c.read ? c.read : ""); });
    EXPECT_EQ(readFailure, c.read ? "" : "Cannot open file fixed.txt");
    if (!c.allowed) {
      EXPECT_EQ(FailureOf([] { WriteFixedNameFile("fixed.txt", "new"); }),
                "Cannot create file fixed.txt");
      EXPECT_EQ(FailureOf([] { WriteDefaultRules("fixed.txt"); }), "Cannot create file fixed.txt");
      if (reader.get() >= 0) {
        EXPECT_EQ(ReadAvailable(reader.get()), "");
      }
    }
    // Whatever happened here, nothing outside the folder changed.
    EXPECT_EQ(testing::ReadFile("victim/file.txt"), "victim's");
    EXPECT_FALSE(fs::exists("victim/new.txt"));
    reader.Reset(-1);
  }
  // The user's own link is written through, and stays a link.
  TempCurrentDir dir;
  fs::create_directory("tables");
  testing::WriteFile("tables/mine.txt", "a=1\r\n");
  fs::create_symlink("tables/mine.txt", "rules.txt");
  WriteFixedNameFile("rules.txt", "a=2\r\n");
  EXPECT_EQ(testing::ReadFile("tables/mine.txt"), "a=2\r\n");
  EXPECT_TRUE(fs::is_symlink("rules.txt"));
}

// Under a fixed name another user's file is replaced by a file of the user's own, in the
// mode the umask leaves, so that what the user writes never becomes another's to read;
// the user's own file keeps its mode, and a name the user gave keeps its owner.
TEST(FileIo, AFixedNameReplacesAnotherUsersFileByTheUsersOwn) {
  UmaskGuard mask(077);
  for (const bool others : {true, false}) {
    SCOPED_TRACE(others ? "another user's file" : "own file");
    TempCurrentDir dir;
    testing::WriteFile("fixed.txt", "theirs");
    ::chmod("fixed.txt", 0644);
    testing::OtherUser other;
    if (others) {
      ASSERT_TRUE(other.Give("fixed.txt"));
    }
    WriteFixedNameFile("fixed.txt", "report");
    struct stat st;
    ASSERT_EQ(::lstat("fixed.txt", &st), 0);
    EXPECT_EQ(testing::ReadFile("fixed.txt"), "report");
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 07777, others ? 0600u : 0644u);
    EXPECT_EQ(EntriesBelow("."), 1);
  }
  if (::geteuid() != 0) return;  // only root can plant a file that is really another's
  TempCurrentDir dir;
  testing::WriteFile("given.txt", "theirs");
  ::chmod("given.txt", 0644);
  testing::OtherUser other;
  ASSERT_TRUE(other.Give("given.txt"));
  WriteFileBytes("given.txt", "edited");
  struct stat st;
  ASSERT_EQ(::lstat("given.txt", &st), 0);
  EXPECT_EQ(st.st_uid, testing::OtherUser::kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Another user swaps a link to the victim's file in and out under a fixed name while it
// is read: what is read is what was checked, so never the victim's file.
TEST(FileIo, ReadingAFixedNameDoesNotRaceALinkSwap) {
  TempCurrentDir dir;
  fs::create_directory("victim");
  testing::WriteFile("victim/file.txt", "victim's");
  testing::WriteFile("fixed.txt", "theirs");
  testing::OtherUser other;
  ASSERT_TRUE(other.Give("fixed.txt"));
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    for (int i = 0; !stop.load(); ++i) {
      if (i % 2 == 0) {
        fs::create_symlink("victim/file.txt", ".swap");
      } else {
        testing::WriteFile(".swap", "theirs");
      }
      other.Give(".swap");
      fs::rename(".swap", "fixed.txt");
    }
  });
  int victims = 0;
  int theirs = 0;
  for (int read = 0; read < 20000; ++read) {
    try {
      const std::string bytes = ReadFixedNameFile("fixed.txt");
      victims += bytes == "victim's";
      theirs += bytes == "theirs";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file fixed.txt");
    }
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(victims, 0);
  EXPECT_GT(theirs, 0);  // the swaps did not simply keep every read out
}

// What comes of a fixed name for a process that really is another user (nobody, when the
// tests run as root): a file in a folder the user cannot search is neither usable nor
// missing; another user's file in a sticky folder is not replaced; in a folder that the
// user may write, it is replaced by a file of the user's own.
TEST(FileIo, FixedNamesForAUserWhoIsSomeoneElse) {
  TempCurrentDir dir;
  ::chmod(".", 0755);
  fs::create_directory("unsearchable");
  testing::WriteFile("unsearchable/fixed.txt", "hidden");
  ::chmod("unsearchable", 0);
  fs::create_directory("sticky");
  ::chmod("sticky", 01777);
  testing::WriteFile("sticky/fixed.txt", "theirs");
  ::chmod("sticky/fixed.txt", 0666);
  fs::create_directory("shared");
  ::chmod("shared", 0777);
  testing::WriteFile("shared/fixed.txt", "theirs");
  ::chmod("shared/fixed.txt", 0644);
  const bool root = ::geteuid() == 0;

  // The child says what it saw, one line per path; the parent checks.
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (root && (::setgid(testing::OtherUser::kNobody) != 0 ||
                 ::setuid(testing::OtherUser::kNobody) != 0))
      ::_exit(2);
    // Not root: the folders are the test user's own, so they count as another's.
    if (!root) SetRunningUserForTesting(::geteuid() + 1);
    ::umask(077);
    std::string seen;
    for (const char* path : {"unsearchable/fixed.txt", "sticky/fixed.txt", "shared/fixed.txt"}) {
      seen += path;
      seen += MayUseFixedName(path) ? " usable" : " refused";
      seen += FixedNameMissing(path) ? " missing" : " present";
      const std::string write = FailureOf([&] { WriteFixedNameFile(path, "mine"); });
      seen += write.empty() ? " written" : " not written";
      seen += '\n';
    }
    const bool sent = ::write(pipeEnds[1], seen.data(), seen.size()) ==
                      static_cast<ssize_t>(seen.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(pipeEnds[1]);
  std::string seen;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    seen.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(seen,
            "unsearchable/fixed.txt refused present not written\n"
            "sticky/fixed.txt usable present not written\n"
            "shared/fixed.txt usable present written\n");
  EXPECT_EQ(testing::ReadFile("sticky/fixed.txt"), "theirs");
  EXPECT_EQ(testing::ReadFile("shared/fixed.txt"), "mine");
  struct stat st;
  ASSERT_EQ(::lstat("shared/fixed.txt", &st), 0);
  EXPECT_EQ(st.st_uid, root ? testing::OtherUser::kNobody : ::geteuid());
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(EntriesBelow("shared"), 1);
  EXPECT_EQ(EntriesBelow("sticky"), 1);
}

// A document's file may have been replaced since it was opened, in a folder others share:
// Save follows the user's own link as before, and writes another user's regular file as
// a named file is written, but goes through no link, FIFO or device of another user's.
TEST(FileIo, ADocumentIsNotSavedThroughAnotherUsersEntry) {
  struct Case {
    const char* name;
    std::function<void(testing::OtherUser&)> plant;  // makes "doc.txt"
    bool saved;
  };
  FdGuard reader;
  const Case cases[] = {
      {"own file", [](auto&) { testing::WriteFile("doc.txt", "old"); }, true},
      {"another user's file",
       [](auto& other) {
         testing::WriteFile("doc.txt", "old");
         ::chmod("doc.txt", 0666);
         other.Give("doc.txt");
       },
       true},
      {"own link", [](auto&) { fs::create_symlink("victim/file.txt", "doc.txt"); }, true},
      {"another user's link",
       [](auto& other) {
         fs::create_symlink("victim/file.txt", "doc.txt");
         other.Give("doc.txt");
       },
       false},
      {"own link through another user's link",
       [](auto& other) {
         fs::create_symlink("victim/file.txt", "theirs");
         other.Give("theirs");
         fs::create_symlink("theirs", "doc.txt");
       },
       false},
      {"another user's FIFO with a reader",
       [&](auto& other) {
         ::mkfifo("doc.txt", 0666);
         reader.Reset(::open("doc.txt", O_RDONLY | O_NONBLOCK));
         other.Give("doc.txt");
       },
       false},
      {"folder", [](auto&) { fs::create_directory("doc.txt"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempCurrentDir dir;
    fs::create_directory("victim");
    testing::WriteFile("victim/file.txt", "victim's");
    testing::OtherUser other;
    c.plant(other);
    struct stat before {};
    ::lstat("doc.txt", &before);
    EXPECT_EQ(IsReadOnlyTarget("doc.txt", FileWriter::Naming::Document), !c.saved);
    const std::string failure =
        FailureOf([] { WriteFileBytes("doc.txt", "private", FileWriter::Naming::Document); });
    EXPECT_EQ(failure, c.saved ? "" : "Cannot create file doc.txt");
    if (reader.get() >= 0) {
      EXPECT_EQ(ReadAvailable(reader.get()), "");
    }
    if (!c.saved) {
      EXPECT_EQ(testing::ReadFile("victim/file.txt"), "victim's");
    } else if (S_ISLNK(before.st_mode)) {
      EXPECT_EQ(testing::ReadFile("victim/file.txt"), "private");
      EXPECT_TRUE(fs::is_symlink("doc.txt"));
    } else {
      // A named file keeps its owner and mode, as a Save always kept them.
      struct stat after;
      ASSERT_EQ(::lstat("doc.txt", &after), 0);
      EXPECT_EQ(testing::ReadFile("doc.txt"), "private");
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_mode, before.st_mode);
    }
    reader.Reset(-1);
  }
}

// What the system said goes with a failure, for the command line to tell; a rule's
// refusal has nothing to add.
TEST(FileIo, AFailedWriteKeepsTheSystemsReason) {
  TempCurrentDir dir;
  testing::WriteFile("ro.txt", "old");
  ::chmod("ro.txt", 0444);
  fs::create_directory("adir");
  fs::create_symlink("loop", "loop");
  fs::create_symlink("elsewhere.txt", "theirs.txt");
  testing::OtherUser other;
  ASSERT_TRUE(other.Give("theirs.txt"));
  const struct {
    const char* path;
    FileWriter::Naming naming;
    int error;
  } cases[] = {
      {"/dev/full", FileWriter::Naming::AsGiven, ENOSPC},
      {"ro.txt", FileWriter::Naming::AsGiven, EACCES},
      {"adir", FileWriter::Naming::AsGiven, EISDIR},
      {"nofolder/new.txt", FileWriter::Naming::AsGiven, ENOENT},
      {"loop", FileWriter::Naming::AsGiven, ELOOP},
      {"theirs.txt", FileWriter::Naming::Fixed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      FileWriter writer(c.path, FileWriter::FifoOpen::FailWithoutReader, c.naming);
      writer.Write("new");
      writer.Finish();
      ADD_FAILURE() << "written";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "Cannot create file " + std::string(c.path));
      EXPECT_EQ(e.SystemError(), c.error);
    }
  }
  EXPECT_EQ(MessageWithReason(Error("Cannot create file x", ENOSPC)),
            "Cannot create file x: No space left on device");
  EXPECT_EQ(MessageWithReason(Error("Cannot create file x", 0)), "Cannot create file x");
}

// What a write past the file-size limit does, in a process of its own: the command line
// ends by SIGXFSZ, the desktop program fails the write; either way the old file is whole
// and no temporary file stays.
TEST(FileIo, AFileSizeLimitEndsTheProcessOrFailsTheWrite) {
  for (const FileSizeLimit limit : {FileSizeLimit::EndsTheProcess, FileSizeLimit::FailsTheWrite}) {
    const bool ends = limit == FileSizeLimit::EndsTheProcess;
    SCOPED_TRACE(ends ? "ends the process" : "fails the write");
    TempCurrentDir dir;
    testing::WriteFile("big.txt", "old");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      RemoveTemporaryFilesOnSignals(limit);
      const struct rlimit noCore { 0, 0 };
      ::setrlimit(RLIMIT_CORE, &noCore);
      struct rlimit size;
      ::getrlimit(RLIMIT_FSIZE, &size);
      size.rlim_cur = 64 << 10;
      ::setrlimit(RLIMIT_FSIZE, &size);
      std::string said = "written";
      try {
        WriteFileBytes("big.txt", std::string(3 << 20, 'b'));
      } catch (const Error& e) {
        said = MessageWithReason(e);
      }
      const bool sent =
          ::write(pipeEnds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
      ::_exit(sent ? 0 : 3);
    }
    ::close(pipeEnds[1]);
    const std::string said = ReadAvailable(pipeEnds[0]);
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (ends) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
      EXPECT_EQ(said, "");
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_EQ(said, "Cannot create file big.txt: File too large");
    }
    EXPECT_EQ(testing::ReadFile("big.txt"), "old");
    EXPECT_EQ(EntriesBelow("."), 1);
  }
}

// A writer killed in the middle leaves its temporary file behind; the next writer into
// that folder removes such leftovers, and nothing else: not a young one, not one a writer
// still holds, not another user's, not a link, folder or file named otherwise.
TEST(FileIo, WritersRemoveTheLeftoversOfKilledWriters) {
  TempCurrentDir dir;
  auto makeOld = [](const std::string& path) {
    const struct timespec twoHoursAgo[2] = {{::time(nullptr) - 7200, 0},
                                            {::time(nullptr) - 7200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), twoHoursAgo, AT_SYMLINK_NOFOLLOW), 0) << path;
  };
  // What a killed writer leaves, for real.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileWriter writer("report.txt");
    writer.Write(std::string(3 << 20, 'r'));  // on disk already
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::vector<std::string> killed;
  for (const auto& entry : fs::directory_iterator("."))
    killed.push_back(entry.path().filename().string());
  ASSERT_EQ(killed.size(), 1u);
  makeOld(killed[0]);

  std::vector<std::string> kept = {".tallymaker-Young123",     ".tallymaker-Link1234",
                                   ".tallymaker-Folder12",     ".tallymaker-short",
                                   ".tallymaker-abcdefgh.txt", "tallymaker-abcdefgh",
                                   ".tallymaker-Held1234",     ".tallymaker-ab-defgh"};
  // Only root can make a file that really is another user's.
  if (::geteuid() == 0) kept.push_back(".tallymaker-Theirs12");
  for (const std::string& name : kept) {
    if (name == ".tallymaker-Link1234") {
      fs::create_symlink("report.txt", name);
    } else if (name == ".tallymaker-Folder12") {
      fs::create_directory(name);
    } else {
      testing::WriteFile(name, "kept");
    }
    if (name != ".tallymaker-Young123") makeOld(name);
  }
  testing::WriteFile(".tallymaker-Old12345", "left over");
  makeOld(".tallymaker-Old12345");
  testing::OtherUser other;
  if (::geteuid() == 0) {
    ASSERT_TRUE(other.Give(".tallymaker-Theirs12"));
  }
  // A writer still at work holds its file however long it has taken.
  FdGuard held(::open(".tallymaker-Held1234", O_RDONLY));
  ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
  fs::create_directory("elsewhere");
  testing::WriteFile("elsewhere/.tallymaker-Other123", "another folder's");
  makeOld("elsewhere/.tallymaker-Other123");

  WriteFileBytes("report.txt", "new");
  EXPECT_EQ(testing::ReadFile("report.txt"), "new");
  EXPECT_FALSE(fs::exists(killed[0]));
  EXPECT_FALSE(fs::exists(".tallymaker-Old12345"));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(name))) << name;
  EXPECT_TRUE(fs::exists("elsewhere/.tallymaker-Other123"));
}

// Reading for the desktop program: only regular files, and never waiting to open.
TEST(FileIo, RegularFileReadingNeverWaits) {
  TempCurrentDir dir;
  ::mkfifo("fifo", 0644);
  fs::create_directory("adir");
  testing::WriteFile("file.txt", "text");
  fs::create_symlink("file.txt", "link.txt");
  EXPECT_EQ(ReadRegularFileBytes("file.txt"), "text");
  EXPECT_EQ(ReadRegularFileBytes("link.txt"), "text");
  for (const char* name : {"fifo", "adir", "/dev/zero", "missing"})
    EXPECT_EQ(FailureOf([&] { ReadRegularFileBytes(name); }),
              std::string("Cannot open file ") + name);
}

TEST(FileIo, RegularFileTest) {
  TempCurrentDir dir;
  testing::WriteFile("file.txt", "x");
  fs::create_directory("adir");
  EXPECT_TRUE(IsRegularFile("file.txt"));
  EXPECT_FALSE(IsRegularFile("adir"));
  EXPECT_FALSE(IsRegularFile("missing"));
}

}  // namespace
}  // namespace tally
