// The front page and the guides stay true: every block a page quotes from a file is still that file's
// text, and every command of a page's `sh` blocks runs as written from the project folder. A page
// marks a quote with a `<!-- quote: FILE -->` line just above its block; a command that should not be
// run by the suite (a long one, one that needs a display or the network) goes in a `console` block.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = CONVOY_SOURCE_DIR;

std::vector<std::string> read_lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The front page and the pages under docs/, but the performance page: its commands are benchmark runs
// of minutes, which `make bench` runs.
std::vector<fs::path> pages() {
  std::vector<fs::path> found{kSource / "README.md"};
  for (const auto& e : fs::directory_iterator(kSource / "docs"))
    if (e.path().extension() == ".md" && e.path().filename() != "performance.md") found.push_back(e.path());
  std::sort(found.begin(), found.end());
  return found;
}

// A fenced block of a page: the line of its opening fence, its language word and its lines.
struct Block {
  std::size_t line = 0;
  std::string language;
  std::string quoted_from;  // the file named by a `<!-- quote: FILE -->` line just above, if any
  std::vector<std::string> lines;
};

std::vector<Block> blocks(const fs::path& page) {
  static const std::regex quote(R"(^<!-- quote: (\S+) -->\s*$)");
  const std::vector<std::string> lines = read_lines(page);
  std::vector<Block> found;
  std::string quoted_from;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (std::regex_match(lines[i], m, quote)) {
      quoted_from = m[1];
      continue;
    }
    if (lines[i].rfind("```", 0) != 0) {
      quoted_from.clear();
      continue;
    }
    Block b;
    b.line = i + 1;
    b.language = lines[i].substr(3);
    b.quoted_from = std::exchange(quoted_from, {});
    for (++i; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) {
      // A shell line that ends in a backslash goes on in the next.
      if (b.language == "sh" && !b.lines.empty() && b.lines.back().ends_with('\\')) {
        b.lines.back().pop_back();
        b.lines.back() += lines[i];
      } else {
        b.lines.push_back(lines[i]);
      }
    }
    found.push_back(std::move(b));
  }
  return found;
}

// Where the first line of a quote's runs is not found in order in `file`: the runs are the block's
// lines split at `...` lines, each a run of whole lines of the file, each after the one before.
std::optional<std::string> unmatched(const Block& b, const std::vector<std::string>& file) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < b.lines.size();) {
    if (b.lines[i] == "...") {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < b.lines.size() && b.lines[end] != "...") ++end;
    const auto at = std::search(file.begin() + static_cast<std::ptrdiff_t>(from), file.end(),
                                b.lines.begin() + static_cast<std::ptrdiff_t>(i),
                                b.lines.begin() + static_cast<std::ptrdiff_t>(end));
    if (at == file.end()) return b.lines[i];
    from = static_cast<std::size_t>(at - file.begin()) + (end - i);
    i = end;
  }
  return std::nullopt;
}

TEST(DocsQuotes, EveryQuotedBlockIsStillItsFilesText) {
  std::size_t quotes = 0;
  for (const fs::path& page : pages())
    for (const Block& b : blocks(page)) {
      if (b.quoted_from.empty()) continue;
      ++quotes;
      const fs::path file = kSource / b.quoted_from;
      SCOPED_TRACE(fmt::format("{}:{} quotes {}", page.filename().string(), b.line, b.quoted_from));
      ASSERT_TRUE(fs::is_regular_file(file)) << "the quoted file is not there";
      EXPECT_EQ(unmatched(b, read_lines(file)), std::nullopt)
          << "this quoted line is not in the file (in order)";
    }
  // The guides quote their worked examples; a page that lost its quote marks would pass unchecked.
  EXPECT_GT(quotes, 0u);
}

struct ShellRun {
  int code = -1;
  std::string output;
};

ShellRun shell(const std::string& command) {
  const fs::path out = fs::temp_directory_path() / fmt::format("convoy-docs-{}.out", ::getpid());
  const int status = std::system(fmt::format("{} >'{}' 2>&1", command, out.string()).c_str());
  ShellRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out)};
  fs::remove(out);
  return r;
}

// `make` lines are checked to name real targets (a dry run: the suite is run by `make test` itself);
// every other line runs from the project folder, the command being the binary under test.
TEST(DocsCommands, EveryShellLineOfThePagesRunsAsWritten) {
  CONVOY_NATIVE_ONLY("runs the pages' commands through a shell");
  const std::string built = "build/release/convoy";
  for (const fs::path& page : pages())
    for (const Block& b : blocks(page)) {
      if (b.language != "sh") continue;
      for (std::size_t i = 0; i < b.lines.size(); ++i) {
        std::string line = b.lines[i];
        if (line.empty() || line[0] == '#') continue;
        SCOPED_TRACE(fmt::format("{}:{}: {}", page.filename().string(), b.line + 1 + i, line));
        if (line.rfind("make ", 0) == 0) {
          const std::string target = line.substr(5, line.find_first_of(" #", 5) - 5);
          const ShellRun r = shell(fmt::format("make -n -C '{}' {}", kSource.string(), target));
          EXPECT_EQ(r.code, 0) << r.output;
          continue;
        }
        const std::string binary = fmt::format("'{}'", CONVOY_BINARY);
        for (std::size_t at = line.find(built); at != std::string::npos;
             at = line.find(built, at + binary.size()))
          line.replace(at, built.size(), binary);
        const ShellRun r = shell(fmt::format("cd '{}' && {}", kSource.string(), line));
        EXPECT_EQ(r.code, 0) << r.output;
      }
    }
}

}  // namespace
