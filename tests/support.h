#pragma once
// Helpers shared by the test folders: temporary directories and a build list of scenes made by code.

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "runtime/engine.h"
#include "scene/scene_library.h"

// The WebAssembly build of the suite runs under node, which starts no processes (no fork, no exec, no
// shell), makes no FIFOs and runs no second thread; a test that needs one of those skips with the reason.
#ifdef __EMSCRIPTEN__
#define CONVOY_NATIVE_ONLY(reason) GTEST_SKIP() << "not under WebAssembly: " << (reason)
#else
#define CONVOY_NATIVE_ONLY(reason) static_cast<void>(0)
#endif

namespace convoy::test {

// A fresh directory per test, removed afterwards, so tests never see each other's files.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            fmt::format("convoy-test-{}-{}-{}", ::getpid(), std::random_device{}(), counter++);
    std::filesystem::create_directories(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& text) const { std::ofstream(path_ / name) << text; }

 private:
  std::filesystem::path path_;
};

// A build list whose scenes are built by functions; it records what it was asked, so tests can tell a
// load by build index from a load by name.
class TestScenes : public SceneLibrary {
 public:
  using Build = std::function<void(Engine&)>;

  TestScenes& add(std::string name, Build build = {}) {
    names_.push_back(std::move(name));
    builds_.push_back(std::move(build));
    return *this;
  }
  int index_of(std::string_view name) const override {
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i);
    return -1;
  }
  std::string name_of(int index) const override {
    indexes_asked.push_back(index);
    return index >= 0 && static_cast<std::size_t>(index) < names_.size()
               ? names_[static_cast<std::size_t>(index)]
               : std::string();
  }
  void instantiate(std::string_view name, World& world, SceneIds*) const override {
    ++built[std::string(name)];
    const int i = index_of(name);
    if (i >= 0 && builds_[static_cast<std::size_t>(i)])
      builds_[static_cast<std::size_t>(i)](static_cast<Engine&>(world));
  }

  mutable std::vector<int> indexes_asked;
  mutable std::map<std::string, int, std::less<>> built;

 private:
  std::vector<std::string> names_;
  std::vector<Build> builds_;
};

}  // namespace convoy::test
