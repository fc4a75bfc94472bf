#pragma once
// Shared helpers of the play and mission tests: a minimal level scene built through the builder API,
// a build list of scenes made by functions, and small queries the tests repeat.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game.h"
#include "play/coin_counter.h"
#include "play/level_controller.h"
#include "play/mission_timer.h"
#include "runtime/engine.h"
#include "tests/support.h"

namespace convoy::test {

// Scripts must be registered before an engine is made, or its class-wide resets would miss them.
inline EngineOptions play_options(std::shared_ptr<const SceneLibrary> scenes = {}, uint64_t seed = 1) {
  register_game();
  EngineOptions options;
  options.scenes = std::move(scenes);
  options.seed = seed;
  return options;
}

enum class Controller { kFirstSet, kSnow, kNone };

struct LevelOptions {
  Controller controller = Controller::kFirstSet;
  float total_time = 100.0f;
  // What the timer label shows until the timer first writes it.
  std::string timer_text = "9:59";
};

// The objects of a minimal level scene: the "Win" object with the controller and the mission timer,
// the "Timr" label, a coin counter, the panels, labels, two controls and the four payment effects.
struct LevelScene {
  Engine* engine = nullptr;
  std::string controller_class;  // empty without a controller
  GameObject* win = nullptr;
  LevelController* controller = nullptr;
  TimeRequiredScript* timer = nullptr;
  Text* timer_label = nullptr;
  COINcOUNTER* coins = nullptr;
  Text* coin_label = nullptr;
  GameObject* pause_panel = nullptr;
  GameObject* complete_panel = nullptr;
  GameObject* failed_panel = nullptr;
  GameObject* video_panel = nullptr;
  GameObject* instruction_panel = nullptr;
  GameObject* ad_panel = nullptr;
  Text* get_cash = nullptr;
  Text* normalize_time = nullptr;
  Text* total_cash = nullptr;
  std::vector<GameObject*> controls;
  std::array<GameObject*, 4> effects{};

  // Runs a controller operation the way a button or another script does; false when it faulted.
  bool call(std::string_view op) const { return engine->invoke(*win, controller_class, op); }
  // Makes these the timer's values of the latest frame without letting game time pass.
  void set_times(float remaining, float total) const {
    timer->totalTime = total;
    timer->time2 = remaining;
    engine->step(0.0f);
  }
  bool any_control_shown() const {
    for (const GameObject* c : controls)
      if (c->shown()) return true;
    return false;
  }
  // Shown, hidden, or (nullopt) a mix, which the controller must never leave.
  std::optional<bool> effects_shown() const {
    int n = 0;
    for (const GameObject* e : effects) n += e->shown() ? 1 : 0;
    if (n == 0) return false;
    if (n == 4) return true;
    return std::nullopt;
  }
};

inline GameObject& hidden_object(Engine& engine, std::string name) {
  return engine.create_object(std::move(name), {}, false);
}

inline Text& label(Engine& engine, std::string name, std::string text = "-", std::string tag = {}) {
  Text& t = engine.create_object(std::move(name), std::move(tag)).add<Text>();
  t.text = std::move(text);
  return t;
}

// Builds the scene (not yet activated: the next step or activate_constructed() runs its hooks).
inline LevelScene build_level(Engine& engine, const LevelOptions& options = {}) {
  LevelScene s;
  s.engine = &engine;
  s.win = &engine.create_object("Win", "Win");
  switch (options.controller) {
    case Controller::kFirstSet:
      s.controller = &engine.add_script<GameHandler>(*s.win);
      s.controller_class = "GameHandler";
      break;
    case Controller::kSnow:
      s.controller = &engine.add_script<GameHandler1>(*s.win);
      s.controller_class = "GameHandler1";
      break;
    case Controller::kNone:
      break;
  }
  s.timer = &engine.add_script<TimeRequiredScript>(*s.win);
  s.timer->totalTime = options.total_time;
  s.timer_label = &label(engine, "TimerLabel", options.timer_text, "Timr");

  GameObject& counter = engine.create_object("CoinCounter");
  s.coin_label = &counter.add<Text>();
  s.coins = &engine.add_script<COINcOUNTER>(counter);

  s.pause_panel = &hidden_object(engine, "PausePanel");
  s.complete_panel = &hidden_object(engine, "CompletePanel");
  s.failed_panel = &hidden_object(engine, "FailedPanel");
  s.video_panel = &hidden_object(engine, "VideoPanel");
  s.instruction_panel = &engine.create_object("InstructionPanel");
  s.ad_panel = &engine.create_object("AdPanel");
  s.get_cash = &label(engine, "GetCashTxt");
  s.normalize_time = &label(engine, "NormalizeTimeTxt");
  s.total_cash = &label(engine, "TotalCashTxt");
  s.controls = {&engine.create_object("Steering"), &engine.create_object("Pedals")};
  const char* effect_names[4] = {"effectRov", "effectRov50", "effectTruck", "effectTruck50"};
  for (std::size_t i = 0; i < 4; ++i) s.effects[i] = &hidden_object(engine, effect_names[i]);

  if (LevelController* c = s.controller) {
    c->PausePanel = s.pause_panel;
    c->CompletePanel = s.complete_panel;
    c->FailedPanel = s.failed_panel;
    c->VdeoAdpanel = s.video_panel;
    c->instructionpanel = s.instruction_panel;
    c->AdPanel = s.ad_panel;
    c->cinstance = s.coins;
    c->timeRequired = s.timer;
    c->GetCashTxt = s.get_cash;
    c->NormalizeTimeTxt = s.normalize_time;
    c->TotalCashTxt = s.total_cash;
    for (GameObject* control : s.controls) c->Controls.push_back(control);
    c->effectRov = s.effects[0];
    c->effectRov50 = s.effects[1];
    c->effectTruck = s.effects[2];
    c->effectTruck50 = s.effects[3];
  }
  return s;
}

// Steps frames of `dt` until the game clock has reached `until`.
inline void step_until(Engine& engine, double until, float dt = 0.25f) {
  while (engine.game_time() < until) engine.step(dt);
}

inline int count_lines(const LogChannel& channel, std::string_view line) {
  int n = 0;
  for (const std::string& l : channel.lines()) n += l == line ? 1 : 0;
  return n;
}

// The keys whose value differs between two listings of the store (added ones included).
inline std::vector<std::string> changed_keys(const std::vector<StoreEntry>& before,
                                             const std::vector<StoreEntry>& after) {
  std::map<std::string, StoreEntry> old;
  for (const StoreEntry& e : before) old[e.key] = e;
  std::vector<std::string> out;
  for (const StoreEntry& e : after) {
    auto it = old.find(e.key);
    if (it == old.end() || !(it->second == e)) out.push_back(e.key);
  }
  return out;
}

// A button whose one binding runs `op` of `script`.
inline Button& button_for(Engine& engine, Script& script, std::string_view op, std::string name = "Button") {
  Button& b = engine.create_object(std::move(name)).add<Button>();
  b.bindings.push_back(ButtonBinding{Ref<Script>(&script), script.class_info().find_op(op), std::nullopt});
  return b;
}

}  // namespace convoy::test
