#pragma once
// The level controller: runs one level from load to leave. It owns the outcome panels, pays the win
// reward by the share of time left, unlocks the next level, pays bonuses during play and serves the
// pause, resume, retry and leave buttons. `GameHandler` serves the first level set, `GameHandler1` the
// second (snow); they differ only in what `LevelSet` holds.

#include <cstdint>
#include <string_view>

#include "play/coin_counter.h"
#include "play/mission_timer.h"
#include "play/progress.h"
#include "runtime/script.h"

namespace convoy {

// What tells the two level sets apart.
struct LevelSet {
  std::string_view selected_key;   // the stored level number of the set
  std::string_view unlock_prefix;  // unlock keys: prefix + level number
};

inline constexpr LevelSet kFirstLevelSet{keys::kLevelSelected, keys::kLevelPrefix};
inline constexpr LevelSet kSnowLevelSet{keys::kLevelSelected1, keys::kLevel1Prefix};

// A win's reward band for a normalised time: the coins and the debug code, or 0 coins for none.
struct RewardBand {
  int32_t coins;
  const char* code;
};
RewardBand reward_band(float normalised_time);

class LevelController : public Script {
 public:
  Ref<GameObject> CarPth;
  Ref<GameObject> PausePanel;
  Ref<GameObject> CompletePanel;
  Ref<GameObject> FailedPanel;
  Ref<GameObject> VdeoAdpanel;
  Ref<GameObject> instructionpanel;
  Ref<GameObject> AdPanel;
  Ref<COINcOUNTER> cinstance;
  Ref<TimeRequiredScript> timeRequired;
  Ref<Text> GetCashTxt;
  Ref<Text> NormalizeTimeTxt;
  Ref<Text> TotalCashTxt;
  List<Ref<GameObject>> Controls;
  Ref<GameObject> effectRov;
  Ref<GameObject> effectRov50;
  Ref<GameObject> effectTruck;
  Ref<GameObject> effectTruck50;
  Ref<GameObject> pos;

  void on_create();
  void on_frame();

  void WinLevel();
  void Levelfailed();
  void VdeoADInstuction();
  void SkipNOAddVideo();
  void WatchVdeoOnFailed() {}
  void AdPanelOff();
  void Giving_Cash();
  void Giving_Cash_Human_Kill();
  void Effect_Off_Fnc();
  void instructionss();
  void LevelPaused();
  void LevelResume();
  void LevelRetry();
  void LevelRetryPause() { LevelRetry(); }
  void BackHome();
  void NextLevel();
  void LevelCompleted();

  float total_time() const { return TotalTime; }
  float current_time() const { return CurrentTime; }
  int32_t get_cash() const { return GetCash; }
  int32_t level_choice_copy() const { return var; }

 protected:
  explicit LevelController(const LevelSet& set) : set_(set) {}
  // First activation, after the twin has registered itself.
  void begin_level();
  template <class T>
  static void describe_common(ClassBuilder<T>& c);

 private:
  // The mission timer's values as of now, so a win never sees remaining time a frame old whichever
  // of the two scripts runs first in a frame.
  void read_timer();
  void hide_controls();
  void pay(int32_t amount);
  void show_effects(bool shown);
  void leave();
  void TimeScalFnc() { set_time_scale(0.0f); }

  const LevelSet& set_;
  [[maybe_unused]] int32_t next = 0;
  int32_t var = 0;
  float TotalTime = 0.0f;
  float CurrentTime = 0.0f;
  int32_t GetCash = 0;
};

// One controller class per level set, each with its own class-wide values.
template <class Self, const LevelSet& kSet>
class LevelSetController : public LevelController {
 public:
  struct ClassValues {
    Ref<Self> instance;
    int32_t Coincount = 0;  // never read or written: the coin total lives in COINcOUNTER
  };

  LevelSetController() : LevelController(kSet) {}
  static void describe(ClassBuilder<Self>& c) { describe_common(c); }
  void on_start() {
    this->template values<Self>().instance = static_cast<Self*>(this);
    begin_level();
  }
};

class GameHandler : public LevelSetController<GameHandler, kFirstLevelSet> {};
class GameHandler1 : public LevelSetController<GameHandler1, kSnowLevelSet> {};

// The controller that calls addressed to `GameHandler.instance` reach: the live GameHandler, else the
// live GameHandler1 (so a snow level still fails when its time runs out). A fault when neither is live.
LevelController& live_level_controller(Engine& engine);
// The same for calls addressed to `GameHandler1.instance`: the live GameHandler1, else the live
// GameHandler.
LevelController& live_snow_level_controller(Engine& engine);
// Which of the two a script addresses, for scripts that are twins over the level sets.
using LiveControllerFn = LevelController& (*)(Engine&);

template <class T>
void LevelController::describe_common(ClassBuilder<T>& c) {
  c.field("CarPth", &LevelController::CarPth)
      .field("PausePanel", &LevelController::PausePanel)
      .field("CompletePanel", &LevelController::CompletePanel)
      .field("FailedPanel", &LevelController::FailedPanel)
      .field("VdeoAdpanel", &LevelController::VdeoAdpanel)
      .field("instructionpanel", &LevelController::instructionpanel)
      .field("AdPanel", &LevelController::AdPanel)
      .field("cinstance", &LevelController::cinstance)
      .field("timeRequired", &LevelController::timeRequired)
      .field("GetCashTxt", &LevelController::GetCashTxt)
      .field("NormalizeTimeTxt", &LevelController::NormalizeTimeTxt)
      .field("TotalCashTxt", &LevelController::TotalCashTxt)
      .field("Controls", &LevelController::Controls)
      .field("effectRov", &LevelController::effectRov)
      .field("effectRov50", &LevelController::effectRov50)
      .field("effectTruck", &LevelController::effectTruck)
      .field("effectTruck50", &LevelController::effectTruck50)
      .field("pos", &LevelController::pos);
  c.op("WinLevel", &LevelController::WinLevel)
      .op("Levelfailed", &LevelController::Levelfailed)
      .op("VdeoADInstuction", &LevelController::VdeoADInstuction)
      .op("SkipNOAddVideo", &LevelController::SkipNOAddVideo)
      .op("WatchVdeoOnFailed", &LevelController::WatchVdeoOnFailed)
      .op("AdPanelOff", &LevelController::AdPanelOff)
      .op("Giving_Cash", &LevelController::Giving_Cash)
      .op("Giving_Cash_Human_Kill", &LevelController::Giving_Cash_Human_Kill)
      .op("Effect_Off_Fnc", &LevelController::Effect_Off_Fnc)
      .op("instructionss", &LevelController::instructionss)
      .op("LevelPaused", &LevelController::LevelPaused)
      .op("LevelResume", &LevelController::LevelResume)
      .op("LevelRetry", &LevelController::LevelRetry)
      .op("LevelRetryPause", &LevelController::LevelRetryPause)
      .op("BackHome", &LevelController::BackHome)
      .op("NextLevel", &LevelController::NextLevel)
      .op("LevelCompleted", &LevelController::LevelCompleted);
}

}  // namespace convoy
