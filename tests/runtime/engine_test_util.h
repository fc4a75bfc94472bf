#pragma once
// Shared helpers of the engine tests: a recorder script that writes every hook call into a journal
// (and can run a test's action on any hook), a build list made of functions, and small builders.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/engine.h"
#include "tests/support.h"

namespace convoy::test {

// Writes "<object>.<hook>" for each call into one journal shared by every recorder of the engine, so
// a test reads the order of calls across objects. A test can hang an action on any hook by its name.
class TestRecorder : public Script {
 public:
  using Action = std::function<void(TestRecorder&)>;
  using ContactAction = std::function<void(TestRecorder&, GameObject&)>;

  struct ClassValues {
    std::vector<std::string> journal;
  };
  static const std::vector<std::string>& journal_of(Engine& engine) {
    return engine.class_values<TestRecorder>().journal;
  }
  // Returns what was written since the last take.
  static std::vector<std::string> take(Engine& engine) {
    return std::exchange(engine.class_values<TestRecorder>().journal, {});
  }

  static void describe(ClassBuilder<TestRecorder>& c) {
    c.field("Note", &TestRecorder::Note);
    c.op("Ping", &TestRecorder::Ping);
    c.op("Pong", &TestRecorder::Pong);
    c.op("Mark", &TestRecorder::Mark);
  }

  void on_create() { hook("on_create"); }
  void on_show() { hook("on_show"); }
  void on_hide() { hook("on_hide"); }
  void on_start() { hook("on_start"); }
  void on_frame() { hook("on_frame"); }
  void on_late_frame() { hook("on_late_frame"); }
  void on_trigger_enter(GameObject& other) { contact("trigger", other); }
  void on_collision_enter(GameObject& other) { contact("collision", other); }
  void Ping() { hook("Ping"); }
  void Pong() { hook("Pong"); }
  void Mark(int32_t n) { hook("Mark(" + std::to_string(n) + ")"); }

  void write(const std::string& what) {
    values<TestRecorder>().journal.push_back(game_object().name() + "." + what);
  }
  // Waits `every` seconds of game time `count` times, writing "tick<i>" after each wait.
  Routine ticks(int count, double every) {
    for (int i = 1; i <= count; ++i) {
      co_await wait_seconds(every);
      write("tick" + std::to_string(i));
    }
  }

  std::map<std::string, Action, std::less<>> when;
  ContactAction on_contact;
  std::string Note;

 private:
  void hook(const std::string& name) {
    write(name);
    if (auto it = when.find(name); it != when.end()) it->second(*this);
  }
  void contact(const std::string& kind, GameObject& other) {
    write(kind + "(" + other.name() + ")");
    if (on_contact) on_contact(*this, other);
  }
};

// Registers the test scripts (again is a no-op).
inline void register_test_scripts() { register_class<TestRecorder>("TestRecorder"); }

inline EngineOptions test_options(std::shared_ptr<const SceneLibrary> scenes = {}) {
  register_test_scripts();
  EngineOptions options;
  options.scenes = std::move(scenes);
  return options;
}

using FunctionScenes = TestScenes;

// An object carrying a recorder; shown unless `active` is false.
inline TestRecorder& recorder(Engine& engine, std::string name, bool active = true,
                              GameObject* parent = nullptr, std::string tag = {}) {
  GameObject& o = engine.create_object(std::move(name), std::move(tag), active, parent);
  return engine.add_script<TestRecorder>(o);
}

// Only the journal entries of one hook (or operation), in order.
inline std::vector<std::string> only(const std::vector<std::string>& journal, std::string_view hook) {
  std::vector<std::string> out;
  for (const std::string& line : journal) {
    const auto dot = line.find('.');
    if (dot != std::string::npos && std::string_view(line).substr(dot + 1) == hook) out.push_back(line);
  }
  return out;
}

inline std::vector<std::string> names_of(const std::vector<GameObject*>& objects) {
  std::vector<std::string> out;
  for (const GameObject* o : objects) out.push_back(o->name());
  return out;
}

}  // namespace convoy::test
