#include "missions/level_events.h"

#include "missions/player_vehicle.h"
#include "runtime/engine.h"

namespace convoy {

void Lvl3Setting::describe(ClassBuilder<Lvl3Setting>& c) {
  c.field("cut_Cam", &Lvl3Setting::cut_Cam)
      .field("oldFoji", &Lvl3Setting::oldFoji)
      .field("NewFoji", &Lvl3Setting::NewFoji);
  c.op("Foji_Unload", &Lvl3Setting::Foji_Unload);
}

void Lvl3Setting::on_start() {
  values<Lvl3Setting>().instance = this;
  // The cut-scene does not need the vehicle: it plays even when none is tagged "Player".
  attempt("on_start", [&] { set_player_frozen(engine(), true); });
  start_routine("Call", Call());
}

Routine Lvl3Setting::Call() {
  co_await wait_seconds(3.0);
  cut_Cam->set_active(true);
  oldFoji->set_active(true);
  co_await wait_seconds(7.0);
  cut_Cam->set_active(false);
  NewFoji->set_active(true);
  oldFoji->set_active(false);
  // Whatever is tagged "Player" by now, which need not be the vehicle frozen at the start.
  set_player_frozen(engine(), false);
}

void Lvl_5Setting::on_start() {
  // The drop point reaches this script through `instance`, so it registers even without a timer.
  attempt("on_start", [&] { BombTimer->set_active(true); });
  values<Lvl_5Setting>().instance = this;
}

}  // namespace convoy
