/*
 * Runs the level's countdown and shows cargo being loaded or unloaded by switching objects on and
 * off. on_start publishes the instance and fills time2, which on_frame drains and the level
 * controller reads with totalTime to price a win. Running out sets islevelfailed, which stops the
 * countdown and leads through the delayed LevelFailed to the controller's Levelfailed.
 */
#include "play/mission_timer.h"

#include <fmt/format.h>

#include "play/level_controller.h"
#include "play/loader_button.h"
#include "play/progress.h"
#include "runtime/engine.h"

namespace convoy {

void TimeRequiredScript::describe(ClassBuilder<TimeRequiredScript>& c) {
  c.field("Required", &TimeRequiredScript::Required)
      .field("Player", &TimeRequiredScript::Player)
      .field("PlayerCar", &TimeRequiredScript::PlayerCar)
      .field("spawnpoints", &TimeRequiredScript::spawnpoints)
      .field("LoadTruck1", &TimeRequiredScript::LoadTruck1)
      .field("EnvMould", &TimeRequiredScript::EnvMould)
      .field("levelfailed", &TimeRequiredScript::levelfailed)
      .field("totalTime", &TimeRequiredScript::totalTime);
  c.op("LevelFailed", &TimeRequiredScript::LevelFailed)
      .op("Loader_Btn_Fnc", &TimeRequiredScript::Loader_Btn_Fnc)
      .op("Load_Jeep", &TimeRequiredScript::Load_Jeep)
      .op("Load_Missiles", &TimeRequiredScript::Load_Missiles)
      .op("Load_Stones", &TimeRequiredScript::Load_Stones)
      .op("Load_OiLTanker", &TimeRequiredScript::Load_OiLTanker)
      .op("Unload_Btn_Fnc", &TimeRequiredScript::Unload_Btn_Fnc)
      .op("UnLoad_Jeep", &TimeRequiredScript::UnLoad_Jeep)
      .op("Unload_Missiles", &TimeRequiredScript::Unload_Missiles)
      .op("Unload_Stones", &TimeRequiredScript::Unload_Stones)
      .op("Unload_oiLTanker", &TimeRequiredScript::Unload_oiLTanker);
}

void TimeRequiredScript::on_start() {
  timerLabel = &engine().require_with_tag("Timr").get<Text>();
  islevelfailed = false;
  time2 = totalTime;
  values<TimeRequiredScript>().instance = this;
}

void TimeRequiredScript::on_frame() {
  float r = time2;
  if (!islevelfailed) {
    r = r - delta_time();
    time2 = r;
    const int32_t w = truncate_to_int(r);
    // With 125.4 left, w is 125, giving 2 minutes and 5 seconds, shown as 2:05.
    minutes = w / 60;
    seconds = w - 60 * minutes;
  }
  if (r >= 0.0f && !islevelfailed) {
    timerLabel->text = fmt::format("{}:{:02}", minutes, seconds);
    r = time2;
  }
  // The flag is set before the call is queued, so later frames skip this block and the failure is
  // scheduled once. time2 stays at its negative value, and the label keeps its last reading from
  // before zero was passed.
  if (r < 0.0f && !islevelfailed) {
    islevelfailed = true;
    call_later("LevelFailed", 1.0);
  }
}

void TimeRequiredScript::LevelFailed() { live_level_controller(engine()).Levelfailed(); }

void TimeRequiredScript::Loader_Btn_Fnc() {
  LoadTruck1->set_active(true);
  live(values<LoaderBtn>().instance).load_Btn_off();
}

// Required must hold at least four entries, since entry 3 is hidden as the load on the vehicle
// appears.
void TimeRequiredScript::load_kind() {
  LoadTruck1->set_active(true);
  Required[3]->set_active(false);
}

void TimeRequiredScript::unload_kind() {
  LoadTruck1->set_active(false);
  live(values<LoaderBtn>().instance).load_Btn_off();
}

}  // namespace convoy
