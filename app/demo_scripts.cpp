/*
 * Two small scripts that turn engine hooks and named operations into visible effects. The beacon
 * answers its start, trigger contacts and operations with store writes, label text and log lines,
 * and its countdown runs as a routine beside the delayed ping. The mover holds one speed, which
 * its operations set and its frame hook applies. The delayed call finds Ping by its registered
 * name, so the strings in describe and on_start must agree.
 */
#include "app/demo_scripts.h"

#include <fmt/format.h>

#include "runtime/engine.h"
#include "store/progress_store.h"

namespace convoy {

void DemoBeacon::describe(ClassBuilder<DemoBeacon>& c) {
  c.field("Label", &DemoBeacon::Label);
  c.field("Delay", &DemoBeacon::Delay);
  c.field("From", &DemoBeacon::From);
  c.field("CountKey", &DemoBeacon::CountKey);
  c.field("PlaceKey", &DemoBeacon::PlaceKey);
  c.op("Ping", &DemoBeacon::Ping);
  c.op("Reset", &DemoBeacon::Reset);
  c.op("Pace", &DemoBeacon::Pace);
  c.op("Volume", &DemoBeacon::Volume);
}

void DemoBeacon::on_start() {
  const std::string& me = game_object().name();
  if (Delay > 0.0f) {
    call_later("Ping", Delay);
    log(fmt::format("{}: armed, ping in {} s", me, Delay));
  } else {
    log(fmt::format("{}: armed", me));
  }
  if (From > 0) start_routine("Countdown", Countdown());
}

Routine DemoBeacon::Countdown() {
  // A copy, because the routine is suspended between counts and a reference would depend on the
  // object's own string staying in place.
  const std::string me = game_object().name();
  // From is read once here, so a later change does not alter a running countdown. With 3 it logs
  // 3, 2 and 1, a second apart, and "go" one second after the last.
  for (int32_t i = From; i > 0; --i) {
    Label->text = std::to_string(i);
    log(fmt::format("{}: countdown {}", me, i));
    co_await wait_seconds(1.0);
  }
  Label->text = "go";
  log(fmt::format("{}: go", me));
}

void DemoBeacon::on_trigger_enter(GameObject& other) {
  // Counting on from the stored value lets a scenario seed the count with `set`.
  const int32_t hits = store().get_int(CountKey) + 1;
  store().set_int(CountKey, hits);
  // Overwritten at each contact, so only the latest entry's z remains, while the count adds up.
  store().set_float(PlaceKey, other.position().z);
  log(fmt::format("{}: {} entered (hit {})", game_object().name(), other.name(), hits));
  if (Label) Label->text = fmt::format("hit {}", hits);
}

void DemoBeacon::Ping() { log(fmt::format("{}: ping", game_object().name())); }

void DemoBeacon::Reset() {
  store().set_int(CountKey, 0);
  Label->text = "ready";
  log(fmt::format("{}: reset", game_object().name()));
}

void DemoBeacon::Pace(int32_t percent) {
  // Dividing as float keeps the fraction: 50 gives 0.5, where integer division would give 0.
  set_time_scale(static_cast<float>(percent) / 100.0f);
  log(fmt::format("{}: pace {}%", game_object().name(), percent));
}

void DemoBeacon::Volume(int32_t percent) {
  set_listener_volume(static_cast<float>(percent) / 100.0f);
  log(fmt::format("{}: volume {}%", game_object().name(), percent));
}

void DemoMover::describe(ClassBuilder<DemoMover>& c) {
  c.field("Speed", &DemoMover::Speed);
  c.op("Drive", &DemoMover::Drive);
  c.op("Halt", &DemoMover::Halt);
}

void DemoMover::on_frame() {
  // Scaling by the frame's time makes the distance independent of the frame rate: 10 m/s over 0.02
  // s moves 0.2 m.
  if (Speed != 0.0f) game_object().translate_self(Vec3(0.0f, 0.0f, Speed * delta_time()));
}

void DemoMover::Drive(int32_t speed) {
  Speed = static_cast<float>(speed);
  log(fmt::format("{}: drive at {} m/s", game_object().name(), speed));
}

void DemoMover::Halt() {
  Speed = 0.0f;
  log(fmt::format("{}: halt", game_object().name()));
}

void register_demo_scripts() {
  register_class<DemoBeacon>("DemoBeacon");
  register_class<DemoMover>("DemoMover");
}

}  // namespace convoy
