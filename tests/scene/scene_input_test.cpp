// Scene files, the build list and the configuration as they come from disk: whatever is wrong with
// one, the message names the file, and where the JSON parser knows it, the line and column.

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/json_file.h"
#include "scene/scene_file.h"
#include "scene/scene_folder.h"
#include "tests/support.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Runs f and turns the outcome into text that a test can compare: the SceneError's message, or "no
// error" when f returns. An exception of another type is not caught here; it leaves the helper and
// fails the test.
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const SceneError& e) {
    return e.what();
  }
  return "no error";
}

TEST(JsonInput, NumbersNoDoubleHoldsNameTheFileLineAndColumn) {
  // Columns count from 1 and point at the first character of the number. In the first row the
  // second line has two spaces, "objects" in columns 3 to 11, the colon, a space and the bracket
  // in 14, so 1e999 starts at 15.
  const std::pair<const char*, const char*> cases[] = {
      {"{\n  \"objects\": [1e999]\n}", "number overflow parsing '1e999' (line 2, column 15)"},
      {"{\"a\": -1e400}", "number overflow parsing '-1e400' (line 1, column 7)"},
      // Syntax errors still come from the parser's own message.
      {"{\n  \"a\": 1,\n}", "parse error at line 3, column 1"},
  };
  for (const auto& [text_, where] : cases) {
    const std::string text = text_;  // a lambda cannot capture a structured binding in clang 14
    SCOPED_TRACE(text);
    const std::string message = error_of([&] { parse_json_text(text, "level.json"); });
    EXPECT_THAT(message, ::testing::StartsWith("level.json: malformed JSON: "));
    EXPECT_THAT(message, HasSubstr(where));
    // The parser's exceptions begin their text with a bracketed tag of their own, which must not
    // reach the reader.
    EXPECT_THAT(message, ::testing::Not(HasSubstr("[json.exception")));
  }
  // The same fault through a file on disk: the message now starts with the full path, where
  // parse_json_text used the name its caller passed.
  test::TempDir dir;
  dir.write("far.json", R"({"objects": [{"id": "a", "position": [1e999, 0, 0]}]})");
  EXPECT_EQ(
      error_of([&] { SceneFile::load(dir / "far.json"); }),
      (dir / "far.json").string() + ": malformed JSON: number overflow parsing '1e999' (line 1, column 39)");
}

TEST(JsonInput, AFileThatCannotBeReadIsNamedWithWhy) {
  test::TempDir dir;
  fs::create_directories(dir / "Level.json");
  // The directory has a .json name, so only its kind can give it away. /dev/zero opens and reads
  // without ever ending, so it has to be refused by kind before its content is read.
  const std::pair<fs::path, const char*> cases[] = {
      {dir / "Level.json", ": is a directory, not a file"},
      {dir / "Gone.json", ": does not exist"},
      {"/dev/zero", ": is a device, not a regular file"},
  };
  for (const auto& [file_, why] : cases) {
    const fs::path file = file_;  // a lambda cannot capture a structured binding in clang 14
    SCOPED_TRACE(file.string());
    EXPECT_EQ(error_of([&] { read_json_file(file); }), file.string() + why);
    EXPECT_EQ(error_of([&] { SceneFile::load(file); }), file.string() + why);
  }
}

// The JSON parser stops at a NUL byte as at the end of the text: a file cut there must not pass for the
// part before it, and the fast scene loader's refusal must still say where.
TEST(JsonInput, ANulByteAnywhereIsRefusedNamingTheFileLineAndColumn) {
  using namespace std::string_literals;
  // The three file texts are std::string because a char pointer would lose everything from the NUL
  // on. A row spoils one of them and keeps the other two good, so the message can only come from
  // the one named in file.
  struct Case {
    const char* name;
    std::string build, config, scene;
    const char* file;
    const char* where;
  };
  const std::string good_build = R"({"scenes": [{"name": "A", "file": "a.json"}]})";
  const std::string good_scene = R"({"objects": []})";
  const std::string good_config = R"({"values": {}})";
  // The s suffix builds the string from the literal's full length; without it the text would stop
  // at the NUL. The build list is 45 characters long, so a NUL right after it sits in column 46.
  const Case cases[] = {
      {"after the build list", good_build + "\0 trailing"s, good_config, good_scene, "build.json",
       "line 1, column 46"},
      {"in the configuration", good_build, "{\n  \"values\": {}\0, \"b\": 2}"s, good_scene, "config.json",
       "line 2, column 15"},
      {"in a scene's string", good_build, good_config, "{\"objects\": [{\"id\": \"a\0b\"}]}"s, "a.json",
       "line 1, column 23"},
      {"after a scene", good_build, good_config, good_scene + "\n\0"s, "a.json", "line 2, column 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.write("build.json", c.build);
    dir.write("config.json", c.config);
    dir.write("a.json", c.scene);
    // The constructor reads the build list and the configuration, and validate_all goes on to the
    // scenes, so one call covers a NUL in whichever file holds it.
    const std::string message = error_of([&] {
      const SceneFolder folder(dir.path());
      folder.validate_all();
    });
    EXPECT_EQ(message, fmt::format("{}: malformed JSON: a NUL byte ({}); JSON text holds none",
                                   (dir / c.file).string(), c.where));
  }
}

TEST(BuildListInput, AnEntryThatNamesAFolderIsRefused) {
  struct Row {
    const char* file;
    const char* problem;
  };
  // No "sub" is created in the folder, so the last two rows must be refused from the text of the
  // entry, not from what the disk holds.
  const Row rows[] = {
      {"", R"(scene "A": file "" names a folder, not a scene file)"},
      {".", R"(scene "A": file "." names a folder, not a scene file)"},
      {"./", R"(scene "A": file "./" names a folder, not a scene file)"},
      {"sub/..", R"(scene "A": file "sub/.." names a folder, not a scene file)"},
      {"sub/", R"(scene "A": file "sub/" names a folder, not a scene file)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    test::TempDir dir;
    // Doubled braces come out of fmt as single ones; only the last {} is filled, with the row's
    // file.
    dir.write("build.json", fmt::format(R"({{"scenes": [{{"name": "A", "file": "{}"}}]}})", row.file));
    const std::string message = error_of([&] { SceneFolder folder(dir.path()); });
    EXPECT_THAT(message, ::testing::StartsWith((dir / "build.json").string() + ": "));
    EXPECT_THAT(message, HasSubstr(row.problem));
  }
}

TEST(BuildListInput, ListedFilesMustBeRegularFilesThatAreThere) {
  test::TempDir dir;
  fs::create_directories(dir / "sub");
  // The link leads to a device: something that exists but is neither a directory nor a regular
  // file.
  fs::create_symlink("/dev/null", dir / "null.json");
  dir.write("good.json", R"({"objects": []})");
  const std::pair<const char*, const char*> cases[] = {
      {"sub", "is a directory, not a scene file"},
      {"null.json", "is not a regular file"},
      {"lost.json", "does not exist"},
  };
  for (const auto& [file, problem] : cases) {
    SCOPED_TRACE(file);
    // The good scene comes first, so the check has to get past it and blame "B".
    dir.write("build.json", fmt::format(R"({{"scenes": [{{"name": "Good", "file": "good.json"}},
                                                          {{"name": "B", "file": "{}"}}]}})",
                                        file));
    // Built outside error_of on purpose: a list whose files are missing or of the wrong kind must
    // still construct. Only check_files and validate_all look at the files, and both must give the
    // same message.
    const SceneFolder folder(dir.path());
    const std::string expected = fmt::format("{}: scene \"B\": file {} {}", (dir / "build.json").string(),
                                             (dir / file).string(), problem);
    EXPECT_EQ(error_of([&] { folder.check_files(); }), expected);
    EXPECT_EQ(error_of([&] { folder.validate_all(); }), expected);
  }
}

// A folder without config.json is accepted, as the test above shows, but one where that name is a
// directory is not. The empty scene list leaves nothing else to complain about.
TEST(BuildListInput, AConfigurationThatIsAFolderIsRefused) {
  test::TempDir dir;
  dir.write("build.json", R"({"scenes": []})");
  fs::create_directories(dir / "config.json");
  EXPECT_EQ(error_of([&] { SceneFolder folder(dir.path()); }),
            (dir / "config.json").string() + ": is a directory, not a file");
}

}  // namespace
}  // namespace convoy
