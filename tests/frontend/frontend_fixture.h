#pragma once
// Shared helpers of the front-end and ads tests: an engine over a build list with every scene the
// screens load (empty scenes, so a test sees which load was asked for), rows of objects, and clicks.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "runtime/engine.h"
#include "tests/support.h"

namespace convoy::test {

// The game's build order, so build index 3 is the first level set's scene.
inline std::shared_ptr<TestScenes> front_end_scenes() {
  auto scenes = std::make_shared<TestScenes>();
  for (const char* name : {"MyMenu", "LevelSelection 1", "MainMenu", "MyGaMe", "MyGaMe 1", "Demo",
                           "CarSelection", "LevelSelection"})
    scenes->add(name);
  return scenes;
}

inline EngineOptions front_end_options(std::shared_ptr<TestScenes> scenes = front_end_scenes(),
                                       Config config = {}) {
  register_game();
  EngineOptions options;
  options.scenes = std::move(scenes);
  options.config = std::move(config);
  return options;
}

inline std::vector<GameObject*> row(Engine& engine, std::string_view prefix, int n, bool shown = true) {
  std::vector<GameObject*> out;
  for (int i = 0; i < n; ++i)
    out.push_back(&engine.create_object(std::string(prefix) + std::to_string(i), {}, shown));
  return out;
}

inline List<Ref<GameObject>> refs(const std::vector<GameObject*>& objects) {
  List<Ref<GameObject>> out;
  for (GameObject* o : objects) out.push_back(o);
  return out;
}

inline std::vector<bool> shown_flags(const std::vector<GameObject*>& objects) {
  std::vector<bool> out;
  for (const GameObject* o : objects) out.push_back(o->shown());
  return out;
}

// Runs an operation of a script the way its button does; false when it faulted.
inline bool run(Engine& engine, Script& script, std::string_view op, std::optional<int32_t> arg = {}) {
  return engine.invoke(script, *script.class_info().find_op(op), arg);
}

// The debug lines written since `from` (a count of lines written).
inline std::vector<std::string> lines_since(const LogChannel& channel, uint64_t from) {
  const auto& lines = channel.lines();
  const uint64_t first = channel.written() - lines.size();
  std::vector<std::string> out;
  for (uint64_t i = std::max(from, first); i < channel.written(); ++i) out.push_back(lines[i - first]);
  return out;
}

// Steps frames of `dt` until the game clock reaches `until`.
inline void step_until_time(Engine& engine, double until, float dt) {
  while (engine.game_time() < until - 1e-9) engine.step(dt);
}

}  // namespace convoy::test
