#pragma once
// A running level of the game's own scenes for the window's headless tests.

#include <memory>

#include "app/demo_scripts.h"
#include "game/game.h"
#include "runtime/engine.h"
#include "scene/scene_folder.h"

namespace convoy::test {

// An engine on the game's own scenes, nothing loaded yet.
inline std::unique_ptr<Engine> game_engine() {
  register_game();
  register_demo_scripts();  // the build list's demo scene uses them
  auto folder = std::make_shared<SceneFolder>(default_scene_dir());
  EngineOptions o;
  o.scenes = folder;
  o.config = folder->config();
  return std::make_unique<Engine>(std::move(o));
}

// MyGaMe, level 1, with vehicle 1 (Vehicle1) shown; one frame stepped.
inline std::unique_ptr<Engine> level_one() {
  auto engine = game_engine();
  engine->store().set_int("LevelSelected", 1);
  engine->store().set_int("Car", 1);
  engine->load_scene("MyGaMe");
  engine->step(1.0f / 60.0f);
  return engine;
}

}  // namespace convoy::test
