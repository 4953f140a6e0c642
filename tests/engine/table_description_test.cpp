// A table's description: its first line when that is no rule, read without waiting on
// what is not a regular file and without reading a whole large table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "tally/table_description.h"

namespace tally {
namespace {

TEST(TableDescription, IsTheFirstLineWhenItHoldsNoRule) {
  struct Case {
    std::string bytes;
    std::string description;
  } cases[] = {
      {"Hebrew standard: alef 1\n\xD7\x90=1\n", "Hebrew standard: alef 1"},
      {"Windows lines\r\na=1\r\n", "Windows lines"},
      {"Only a line", "Only a line"},
      {"a=1\nNot first\n", ""},
      {"x = 2 is a rule\n", ""},
      {"\nb=2\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TableDescription(c.bytes), c.description) << c.bytes;
}

// Every shipped table says what it is.
TEST(TableDescription, EveryShippedTableHasOne) {
  int tables = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TALLYMAKER_EXAMPLE_RULES)) {
    if (entry.path().extension() != ".txt") continue;
    ++tables;
    EXPECT_NE(ReadTableDescription(entry.path().string()), "") << entry.path();
  }
  EXPECT_GT(tables, 10);
}

class TableDescriptionFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("table_description_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(TableDescriptionFile, ReadsTheFirstLineOfALargeTable) {
  std::string bytes = "Large: every letter 1\n";
  while (bytes.size() < 3 * kDescriptionLimit) bytes += "a=1\n";
  EXPECT_EQ(ReadTableDescription(Write("large.txt", bytes)), "Large: every letter 1");
}

TEST_F(TableDescriptionFile, AFirstLineLongerThanTheLimitIsNone) {
  // Its "=" lies past what is read: taking the cut line would call a rule a description.
  const std::string path = Write("long.txt", std::string(kDescriptionLimit + 10, 'a') + "=1\n");
  EXPECT_EQ(ReadTableDescription(path), "");
  const std::string fits = std::string(kDescriptionLimit - 1, 'd');
  EXPECT_EQ(ReadTableDescription(Write("fits.txt", fits + "\na=1\n")), fits);
}

TEST_F(TableDescriptionFile, WhatCannotBeReadHasNone) {
  EXPECT_EQ(ReadTableDescription((dir_ / "missing.txt").string()), "");
  EXPECT_EQ(ReadTableDescription(dir_.string()), "");
  const std::string fifo = (dir_ / "fifo.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] { return ReadTableDescription(fifo); });
  ASSERT_EQ(read.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(read.get(), "");
}

}  // namespace
}  // namespace tally
