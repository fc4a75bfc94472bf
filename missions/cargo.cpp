/*
 * Runs both ends of a cargo trip. An object tagged "Pass" that enters a trigger freezes the
 * player's vehicle and brings up a drop button or a cut-scene; a later operation swaps the markers
 * and, except for stones, releases the vehicle. Each unload pairs that swap with one call that
 * takes its kind of load off, through the mission timer or a level's own settings script. Timer,
 * settings and level controller are looked up at the moment of use, so none is held here.
 */
#include "missions/cargo.h"

#include "missions/level_events.h"
#include "missions/player_vehicle.h"
#include "play/level_controller.h"
#include "play/mission_timer.h"
#include "runtime/engine.h"

namespace convoy {

namespace {

TimeRequiredScript& mission_timer(Script& s) {
  return live(s.engine().class_values<TimeRequiredScript>().instance);
}

}  // namespace

void DropAmmo::describe(ClassBuilder<DropAmmo>& c) {
  c.field("dropBtn", &DropAmmo::dropBtn)
      .field("OldParking", &DropAmmo::OldParking)
      .field("FInalParking", &DropAmmo::FInalParking);
  c.op("UnLoad_Ammo_Fnc", &DropAmmo::UnLoad_Ammo_Fnc)
      .op("Unload_Foji_Fnc", &DropAmmo::Unload_Foji_Fnc)
      .op("Unload_Bomb_Fnc", &DropAmmo::Unload_Bomb_Fnc)
      .op("Unload_Jeep_Fnc", &DropAmmo::Unload_Jeep_Fnc)
      .op("Unload_Missiles_Fnc", &DropAmmo::Unload_Missiles_Fnc)
      .op("Unload_Stones_Fnc", &DropAmmo::Unload_Stones_Fnc)
      .op("Unload_Cargo_Fnc", &DropAmmo::Unload_Cargo_Fnc)
      .op("Unload_OilTanker_Fnc", &DropAmmo::Unload_OilTanker_Fnc)
      .op("ComPLete_Calling", &DropAmmo::ComPLete_Calling);
}

// The vehicle stays frozen after this until an unload reaches `deliver`; leaving the trigger does
// nothing here.
void DropAmmo::on_trigger_enter(GameObject& other) {
  if (other.tag() != "Pass") return;
  log("Drop Ammo Btn");
  dropBtn->set_active(true);
  set_player_frozen(engine(), true);
}

void DropAmmo::deliver() {
  dropBtn->set_active(false);
  // A delivery without a vehicle to release still reveals the final parking.
  attempt("deliver", [&] { set_player_frozen(engine(), false); });
  FInalParking->set_active(true);
  OldParking->set_active(false);
}

void DropAmmo::UnLoad_Ammo_Fnc() {
  // The load comes off first; without a timer the delivery itself still happens.
  attempt("UnLoad_Ammo_Fnc", [&] { mission_timer(*this).Unload_Btn_Fnc(); });
  deliver();
}

// Unlike ammo, the load comes off last: the button, marker and parking place have already changed
// when the level's settings script is looked up. The bomb, jeep, missile, cargo and tanker unloads
// keep the same order.
void DropAmmo::Unload_Foji_Fnc() {
  deliver();
  live(values<Lvl3Setting>().instance).Foji_Unload();
}

void DropAmmo::Unload_Bomb_Fnc() {
  deliver();
  live(values<Lvl_5Setting>().instance).Call_Bomb_off();
}

void DropAmmo::Unload_Jeep_Fnc() {
  deliver();
  mission_timer(*this).UnLoad_Jeep();
}

void DropAmmo::Unload_Missiles_Fnc() {
  deliver();
  mission_timer(*this).Unload_Missiles();
}

// Stones keep the vehicle frozen and win the level five seconds after the drop.
void DropAmmo::Unload_Stones_Fnc() {
  // These are the object changes of `deliver` without its release. Calling `deliver` here instead
  // would let the player drive during the five seconds before the win.
  dropBtn->set_active(false);
  FInalParking->set_active(true);
  OldParking->set_active(false);
  // Queued before the timer is looked up, so the win does not depend on that lookup. The string
  // must match the name registered in `describe`.
  call_later("ComPLete_Calling", 5.0);
  mission_timer(*this).Unload_Stones();
}

// Generic cargo ends with the stones' timer call but releases the vehicle and does not win.
void DropAmmo::Unload_Cargo_Fnc() {
  deliver();
  mission_timer(*this).Unload_Stones();
}

void DropAmmo::Unload_OilTanker_Fnc() {
  deliver();
  mission_timer(*this).Unload_oiLTanker();
}

void DropAmmo::ComPLete_Calling() { live_level_controller(engine()).WinLevel(); }

void PickUpParking::describe(ClassBuilder<PickUpParking>& c) {
  c.field("cutscen", &PickUpParking::cutscen)
      .field("FinalDesitination", &PickUpParking::FinalDesitination)
      .field("F_Arrows", &PickUpParking::F_Arrows)
      .field("PickPark_off", &PickUpParking::PickPark_off);
  c.op("Game_CHalooo", &PickUpParking::Game_CHalooo);
}

// The freeze comes before the cut-scene and lasts until `Game_CHalooo`, the only place in this
// class that releases the vehicle.
void PickUpParking::on_trigger_enter(GameObject& other) {
  if (other.tag() != "Pass") return;
  set_player_frozen(engine(), true);
  cutscen->set_active(true);
  call_later("Game_CHalooo", 5.0);
}

// Runs five seconds after the entry and undoes it: the cut-scene goes, the destination and its
// arrows appear, the pick-up place is hidden, and the release comes last, once the player has
// somewhere to go.
void PickUpParking::Game_CHalooo() {
  cutscen->set_active(false);
  FinalDesitination->set_active(true);
  F_Arrows->set_active(true);
  PickPark_off->set_active(false);
  set_player_frozen(engine(), false);
}

void Dattach::DeAttachCar() {
  // A null parent takes the object out of its parent's hierarchy, so later moves of that parent no
  // longer carry it along.
  game_object().set_parent(nullptr, true);
  log("DeAttach");
}

}  // namespace convoy
