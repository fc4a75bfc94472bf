// Input files are read only when they are regular files of bounded size; everything else is refused
// with a reason, and never by blocking or reading without end.

#include "core/file_text.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(ReadInputFile, ReadsARegularFileWholeBytesIncluded) {
  test::TempDir dir;
  const std::string bytes("line one\r\n\0two\n", 15);
  std::ofstream(dir / "f.txt", std::ios::binary) << bytes;
  const FileText read = read_input_file(dir / "f.txt");
  ASSERT_TRUE(read.text) << read.problem;
  EXPECT_EQ(*read.text, bytes);
  EXPECT_EQ(read.problem, "");
  EXPECT_EQ(read_file_text(dir / "f.txt"), bytes);
}

TEST(ReadInputFile, RefusesWhatIsNotABoundedRegularFile) {
  CONVOY_NATIVE_ONLY("makes a FIFO");
  test::TempDir dir;
  fs::create_directories(dir / "folder");
  // No writer ever opens it: opening it for reading the ordinary way would wait forever.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zeros.json");
  // Sparse, so the test writes nothing to disk; the size alone refuses it before any byte is read.
  std::ofstream(dir / "huge.json").close();
  fs::resize_file(dir / "huge.json", kInputFileLimit + 1);
  std::ofstream(dir / "limit.json").close();
  fs::resize_file(dir / "limit.json", kInputFileLimit);

  const std::pair<fs::path, const char*> cases[] = {
      {dir / "missing.json", "does not exist"},
      {dir / "folder", "is a directory, not a file"},
      {dir / "fifo", "is a FIFO, not a regular file"},
      {"/dev/null", "is a device, not a regular file"},
      {dir / "zeros.json", "is a device, not a regular file"},
      {dir / "huge.json", "is larger than the 67108864 bytes (64 MiB) an input file may hold"},
      {dir / "missing-folder/x.json", "does not exist"},
      {dir / "limit.json/x", "cannot be read: Not a directory"},
      {"", "an empty path names no file"},
  };
  for (const auto& [file, problem] : cases) {
    SCOPED_TRACE(file.string());
    const FileText read = read_input_file(file);
    EXPECT_FALSE(read.text);
    EXPECT_EQ(read.problem, problem);
  }
  // Exactly at the limit is still read.
  const FileText at_limit = read_input_file(dir / "limit.json");
  ASSERT_TRUE(at_limit.text) << at_limit.problem;
  EXPECT_EQ(at_limit.text->size(), kInputFileLimit);
}

TEST(ReadInputFile, TheLimitHoldsForTheBytesReadNotJustTheReportedSize) {
  test::TempDir dir;
  std::ofstream(dir / "five") << "12345";
  EXPECT_EQ(read_input_file(dir / "five", 5).text, "12345");
  EXPECT_THAT(read_input_file(dir / "five", 4).problem, HasSubstr("is larger than the 4 bytes"));
  // A file under /proc reports a size of 0 and still has bytes to read.
  struct stat st {};
  ASSERT_EQ(::stat("/proc/self/status", &st), 0);
  ASSERT_EQ(st.st_size, 0);
  EXPECT_THAT(read_input_file("/proc/self/status", 16).problem, HasSubstr("is larger than the 16 bytes"));
  EXPECT_THAT(read_input_file("/proc/self/status").text.value_or(""), HasSubstr("Name:"));
}

}  // namespace
}  // namespace convoy
