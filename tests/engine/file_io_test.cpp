#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tally/error.h"
#include "tally/file_io.h"
#include "temp_dir.h"

namespace tally {
namespace {

namespace fs = std::filesystem;
using testing::TempCurrentDir;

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

TEST(FileIo, ReplacingKeepsModeAndLinks) {
  TempCurrentDir dir;
  testing::WriteFile("target.txt", "old");
  ::chmod("target.txt", 0640);
  fs::create_symlink("target.txt", "link.txt");
  WriteFileBytes("link.txt", "new");
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_EQ(testing::ReadFile("target.txt"), "new");
  struct stat st;
  ASSERT_EQ(::stat("target.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left behind.
  int files = 0;
  for (auto& e : fs::directory_iterator(".")) files += (void(e), 1);
  EXPECT_EQ(files, 2);
}

TEST(FileIo, FailedWritesLeaveTheOldFileWhole) {
  TempCurrentDir dir;
  testing::WriteFile("readonly.txt", "old");
  ::chmod("readonly.txt", 0444);
  fs::create_directory("locked");
  testing::WriteFile("locked/file.txt", "old");
  ::chmod("locked", 0555);
  fs::create_directory("adir");
  for (const char* name : {"readonly.txt", "locked/file.txt", "adir", "nofolder/x.txt", ""}) {
    try {
      WriteFileBytes(name, "new");
      ADD_FAILURE() << "wrote " << name;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Cannot create file ") + name);
    }
  }
  EXPECT_EQ(testing::ReadFile("readonly.txt"), "old");
  EXPECT_EQ(testing::ReadFile("locked/file.txt"), "old");
  EXPECT_TRUE(IsRegularFile("readonly.txt"));
  EXPECT_FALSE(IsRegularFile("adir"));
  EXPECT_FALSE(IsRegularFile("missing"));
}

}  // namespace
}  // namespace tally
