#include "tally/table_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "other_user.h"
#include "tally/error.h"
#include "temp_dir.h"

namespace tally {
namespace {

using testing::TempCurrentDir;
using testing::WriteFile;

// Stamps the file an hour back, as any file not written this very moment is.
void Settle(const std::string& path, int seconds = 3600) {
  struct timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Each change to a table file, and whether a watch that had seen it before must read it again.
TEST(FileWatch, ReadsAgainOnlyWhenTheFileChanged) {
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool changed;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"same size, other bytes, other time",
       [] {
         WriteFile("t.txt", "a=2\n");
         Settle("t.txt", 1800);
       },
       true},
      {"other size, same time",
       [] {
         WriteFile("t.txt", "a=10\n");
         Settle("t.txt");
       },
       true},
      {"mode only", [] { ASSERT_EQ(::chmod("t.txt", 0600), 0); }, true},
      {"replaced by another file of the same size and time",
       [] {
         WriteFile("u.txt", "a=1\n");
         Settle("u.txt");
         ASSERT_EQ(::rename("u.txt", "t.txt"), 0);
       },
       true},
      {"removed", [] { ASSERT_EQ(::unlink("t.txt"), 0); }, true},
  };
  for (const Case& c : cases) {
    TempCurrentDir dir;
    WriteFile("t.txt", "a=1\n");
    Settle("t.txt");
    FileWatch watch("t.txt");
    EXPECT_TRUE(watch.Changed()) << "first look";
    EXPECT_FALSE(watch.Changed()) << "second look";
    c.apply();
    EXPECT_EQ(watch.Changed(), c.changed) << c.change;
    EXPECT_FALSE(watch.Changed()) << c.change << ", looked at again";
  }
}

// A file stamped within the clock's current tick may be written again with the same
// stamp and size: it is read again until its stamp lies in the past.
TEST(FileWatch, AFileJustWrittenIsReadAgainUntilItsStampIsPast) {
  TempCurrentDir dir;
  WriteFile("t.txt", "a=1\n");
  struct timespec future[2];
  ::clock_gettime(CLOCK_REALTIME, &future[0]);
  future[0].tv_sec += 3600;
  future[1] = future[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, "t.txt", future, 0), 0);
  FileWatch watch("t.txt");
  EXPECT_TRUE(watch.Changed());
  EXPECT_TRUE(watch.Changed());
  Settle("t.txt");
  EXPECT_TRUE(watch.Changed());  // its identity changed
  EXPECT_FALSE(watch.Changed());
}

// For a fixed name, a link planted by another user changes what may be read though
// the file it leads to is the same.
TEST(FileWatch, AFixedNameWatchesWhoseLinkItIs) {
  TempCurrentDir dir;
  WriteFile("elsewhere.txt", "a=1\n");
  Settle("elsewhere.txt");
  ASSERT_EQ(::symlink("elsewhere.txt", "rules.txt"), 0);
  FileWatch fixed("rules.txt", FileWatch::Naming::Fixed);
  FileWatch given("rules.txt");
  EXPECT_TRUE(fixed.Changed());
  EXPECT_TRUE(given.Changed());
  testing::OtherUser other;
  ASSERT_TRUE(other.Give("rules.txt"));
  EXPECT_TRUE(fixed.Changed());
  EXPECT_FALSE(given.Changed());
}

TEST(TableFileProblem, SaysWhyWithoutReading) {
  TempCurrentDir dir;
  const std::string tooLarge = "large.txt";
  {
    const int fd = ::open(tooLarge.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kShownTableLimit) + 1), 0);
    ::close(fd);
  }
  WriteFile("limit.txt", "");
  ASSERT_EQ(::truncate("limit.txt", static_cast<off_t>(kShownTableLimit)), 0);
  WriteFile("small.txt", "a=1\n");
  ASSERT_EQ(::mkfifo("fifo.txt", 0644), 0);
  ASSERT_EQ(::mkdir("folder.txt", 0755), 0);
  ASSERT_EQ(::symlink("nowhere", "dangling.txt"), 0);
  struct Case {
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {"small.txt", ""},
      {"limit.txt", ""},
      {tooLarge, "Table larger than 16 MB: large.txt"},
      {"fifo.txt", "Cannot open file fifo.txt"},
      {"folder.txt", "Cannot open file folder.txt"},
      {"dangling.txt", "Cannot open file dangling.txt"},
      {"missing.txt", "Cannot open file missing.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(TableFileProblem(c.path), c.problem) << c.path;
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod("small.txt", 0), 0);
    EXPECT_EQ(TableFileProblem("small.txt"), "Cannot open file small.txt");
  }
}

}  // namespace
}  // namespace tally
