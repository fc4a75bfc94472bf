#include "play/level_setup.h"

#include <fmt/format.h>

#include "play/level_choice.h"
#include "play/progress.h"
#include "play/scene_names.h"
#include "runtime/engine.h"

namespace convoy {

namespace {

// A stored choice outside the scene's lists falls back to a valid one, with a warning, instead of
// leaving the scene without a level, vehicle or environment. The stored key is left as it is.
int32_t choice_or(Engine& engine, std::string_view what, std::string_view key, int32_t value, bool valid,
                  int32_t fallback) {
  if (valid) return value;
  engine.log().error.write(
      fmt::format("level setup: stored {} {} (\"{}\") is outside the scene's lists; showing {} {}", what,
                  value, key, what, fallback));
  return fallback;
}

bool in(const List<Ref<GameObject>>& list, int32_t i) { return i >= 0 && i < list.size(); }

}  // namespace

// The first set's scene is also entered from the twenty-level screen, which names its level only in
// `levelNo1`; it plays that level until the mode menus are entered again.
LevelLoadBase::Choice LevelLoadBase::chosen_level() const {
  const LevelHandlerValues& screen = values<LevelHandlerValues>();
  if (selected_key_ == keys::kLevelSelected && screen.present_levelNo1)
    return {screen.levelNo1, "LevelHandler.levelNo1"};
  return {store().get_int(selected_key_), selected_key_};
}

void LevelLoadBase::show_choice() {
  const auto [stored, source] = chosen_level();
  // Level L is entry L - 1 of the levels and entry L of the spawn points.
  const bool listed = stored >= 1 && stored <= LevelsArray.size() && in(BikeSpawnPoint, stored);
  const int32_t level = choice_or(engine(), "level", source, stored, listed, 1);
  LevelsArray[level - 1]->set_active(true);
  const int32_t car_stored = store().get_int(keys::kCar);
  const int32_t car = choice_or(engine(), "vehicle", keys::kCar, car_stored, in(Bikes, car_stored), 0);
  GameObject& vehicle = *Bikes[car];
  vehicle.set_active(true);
  log("Car On");
  GameObject& spawn = *BikeSpawnPoint[level];
  vehicle.set_position(spawn.position());
  vehicle.set_rotation(spawn.rotation());
  set_time_scale(1.0f);
}

void LevelLoaderBase::show_level() {
  const std::string& scene = scene_name();
  if (scene.find("CarSelection1") != std::string::npos) return;
  if (scene.find("MyMenu") != std::string::npos) return;
  const int32_t stored = store().get_int(keys::kLevelSelected);
  // Entry 1 is the first level; a list of one entry falls back to that entry rather than past it.
  const int32_t fallback = Levels.size() > 1 ? 1 : 0;
  const int32_t level =
      choice_or(engine(), "level", keys::kLevelSelected, stored, in(Levels, stored), fallback);
  GameObject& chosen = *Levels[level];
  chosen.set_active(true);
  if (detach_) chosen.set_parent(nullptr, true);
}

void Envmanager::describe(ClassBuilder<Envmanager>& c) {
  c.field("EnvLevels", &Envmanager::EnvLevels);
  c.op("GoHome", &Envmanager::GoHome);
}

void Envmanager::on_start() {
  const int32_t stored = store().get_int(keys::kEnv);
  const int32_t env = choice_or(engine(), "environment", keys::kEnv, stored, in(EnvLevels, stored), 0);
  EnvLevels[env]->set_active(true);
}

void Envmanager::GoHome() {
  set_time_scale(1.0f);
  set_listener_volume(1.0f);
  load_scene(scene_names::kMyMenu);
}

void SkyBoXess::describe(ClassBuilder<SkyBoXess>& c) { c.field("skyBox", &SkyBoXess::skyBox); }

void SkyBoXess::on_start() {
  const int32_t r = engine().random().range(0, skyBox.size() - 1);
  engine().set_sky(skyBox[r]);
}

void loadOnTrucks::describe(ClassBuilder<loadOnTrucks>& c) { c.field("loads", &loadOnTrucks::loads); }

void loadOnTrucks::on_start() {
  for (Ref<GameObject>& load : loads) load->set_active(true);
}

void SavePosition::describe(ClassBuilder<SavePosition>& c) {
  c.field("thisCharacterXposition", &SavePosition::thisCharacterXposition)
      .field("thisCharacterYposition", &SavePosition::thisCharacterYposition)
      .field("thisCharacterZposition", &SavePosition::thisCharacterZposition)
      .field("thisCharacterXrotation", &SavePosition::thisCharacterXrotation)
      .field("thisCharacterYrotation", &SavePosition::thisCharacterYrotation)
      .field("thisCharacterZrotation", &SavePosition::thisCharacterZrotation);
}

void SavePosition::on_create() {
  thisCharacterXposition = store().get_float(keys::kMyPostitionX);
  thisCharacterYposition = store().get_float(keys::kMyPostitionY);
  thisCharacterZposition = store().get_float(keys::kMyPostitionZ);
  thisCharacterXrotation = store().get_float(keys::kMyRotationX);
  thisCharacterYrotation = store().get_float(keys::kMyRotationY);
  thisCharacterZrotation = store().get_float(keys::kMyRotationZ);
}

void SavePosition::on_start() {
  game_object().set_position({thisCharacterXposition, thisCharacterYposition, thisCharacterZposition});
  game_object().set_euler_angles({thisCharacterXrotation, thisCharacterYrotation, thisCharacterZrotation});
}

void SavePosition::on_frame() {
  const Vec3 p = game_object().position();
  const Vec3 r = game_object().euler_angles();
  store().set_float(keys::kMyPostitionX, p.x);
  store().set_float(keys::kMyPostitionY, p.y);
  store().set_float(keys::kMyPostitionZ, p.z);
  store().set_float(keys::kMyRotationX, r.x);
  store().set_float(keys::kMyRotationY, r.y);
  store().set_float(keys::kMyRotationZ, r.z);
}

}  // namespace convoy
