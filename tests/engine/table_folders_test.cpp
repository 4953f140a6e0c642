#include "tally/table_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tally/error.h"
#include "tally/text_value.h"
#include "temp_dir.h"

namespace tally {
namespace {

namespace fs = std::filesystem;
using testing::TempCurrentDir;
using testing::WriteFile;

TEST(TableFolders, UserFolderFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data", "/home/u", "/data/tallymaker/tables"},
      {nullptr, "/home/u", "/home/u/.local/share/tallymaker/tables"},
      {"", "/home/u", "/home/u/.local/share/tallymaker/tables"},
      // A relative value would make the current folder decide: ignored.
      {"data", "/home/u", "/home/u/.local/share/tallymaker/tables"},
      {"data", nullptr, ""},
      {nullptr, "", ""},
      {nullptr, "home", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UserTablesFolder(c.xdg, c.home), c.expected)
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}

TEST(TableFolders, InstalledFolderLiesBesideTheExecutablesFolder) {
  EXPECT_EQ(InstalledTablesFolder("/usr/bin"), "/usr/share/tallymaker/tables");
  EXPECT_EQ(InstalledTablesFolder("/work/build/cli"), "/work/build/share/tallymaker/tables");
  EXPECT_EQ(InstalledTablesFolder(""), "");
}

TEST(TableFolders, DefaultFoldersReadTheEnvironment) {
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/elsewhere", 1);
  const TableFolders folders = DefaultTableFolders("/opt/t/bin");
  if (old)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(folders.user, "/elsewhere/tallymaker/tables");
  EXPECT_EQ(folders.installed, "/opt/t/share/tallymaker/tables");
}

TEST(TableFolders, NameIsTheFileNameWithoutExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"greek-isopsephy.txt", "greek-isopsephy"},
      {"/usr/share/tallymaker/tables/hebrew-gadol.txt", "hebrew-gadol"},
      {"../rules.txt", "rules"},
      {"tables/my.rules.txt", "my.rules"},
      {"noextension", "noextension"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(TableName(path), name) << path;
}

class TableListing : public ::testing::Test {
 protected:
  TableListing() {
    fs::create_directories("user");
    fs::create_directories("installed");
    folders_ = {(dir_.Path() / "user").string(), (dir_.Path() / "installed").string()};
  }
  std::string User(const std::string& name) const { return folders_.user + "/" + name; }
  std::string Installed(const std::string& name) const { return folders_.installed + "/" + name; }

  TempCurrentDir dir_;
  TableFolders folders_;
};

TEST_F(TableListing, SortedByNameWithUserTablesHidingInstalledOnes) {
  WriteFile(Installed("zeta.txt"), "z=1\n");
  WriteFile(Installed("greek.txt"), "a=1\n");
  WriteFile(Installed("alpha.txt"), "a=1\n");
  WriteFile(User("greek.txt"), "a=2\n");
  WriteFile(User("mine.txt"), "a=3\n");
  // None of these is a table.
  WriteFile(User(".hidden.txt"), "a=4\n");
  WriteFile(User("notes.md"), "a=5\n");
  WriteFile(User(".txt"), "a=6\n");
  WriteFile(User("mine.txt~"), "a=7\n");
  fs::create_directory(User("folder.txt"));
  // A link to a table is a table; a broken one is listed so that loading says why.
  fs::create_symlink(Installed("alpha.txt"), User("linked.txt"));
  fs::create_symlink(User("nowhere"), User("broken.txt"));

  const std::vector<TableFile> expected = {
      {"alpha", Installed("alpha.txt")}, {"broken", User("broken.txt")},
      {"greek", User("greek.txt")},      {"linked", User("linked.txt")},
      {"mine", User("mine.txt")},        {"zeta", Installed("zeta.txt")},
  };
  EXPECT_EQ(ListTables(folders_), expected);
}

TEST_F(TableListing, MissingFoldersGiveNoTablesAndAnUnreadableOneFails) {
  EXPECT_TRUE(ListTables(folders_).empty());
  EXPECT_TRUE(ListTables({User("absent"), ""}).empty());
  WriteFile(User("plain"), "a=1\n");
  EXPECT_TRUE(ListTables({User("plain"), ""}).empty());

  WriteFile(Installed("only.txt"), "a=1\n");
  fs::create_symlink("loop", User("loop"));  // cannot be opened, whoever runs the test
  try {
    ListTables({User("loop"), folders_.installed});
    ADD_FAILURE() << "an unreadable folder was taken as empty";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + User("loop"));
  }
}

TEST_F(TableListing, LoadingKeepsTheTableOrItsError) {
  WriteFile(User("good.txt"), "a=1\nb=20\n");
  ASSERT_EQ(::mkfifo(User("fifo.txt").c_str(), 0600), 0);
  fs::create_directory(User("folder.txt"));

  const LoadedTable good = LoadTable({"good", User("good.txt")});
  ASSERT_TRUE(good.Ok()) << good.error;
  EXPECT_EQ(good.error, "");
  EXPECT_EQ(TextValue("abba", *good.table), 42);
  EXPECT_EQ(good.file.name, "good");

  // A FIFO is refused without waiting for a writer, with a cache or without.
  for (const char* bad : {"missing.txt", "fifo.txt", "folder.txt"}) {
    RuleCache cache;
    for (const LoadedTable& failed :
         {LoadTable({"bad", User(bad)}), LoadTable({"bad", User(bad)}, cache)}) {
      EXPECT_FALSE(failed.Ok()) << bad;
      EXPECT_EQ(failed.error, "Cannot open file " + User(bad));
      EXPECT_EQ(failed.file.path, User(bad));
    }
  }
}

}  // namespace
}  // namespace tally
