#pragma once
// Cargo delivery: the drop point (`DropAmmo`) with one unload operation per cargo kind, the pick-up
// parking place with its cut-scene, and `Dattach`, which lets its object go from its parent. The
// loading side is the mission timer's (play/mission_timer.h) and the load button holder's
// (play/loader_button.h).

#include "play/loader_button.h"
#include "runtime/script.h"

namespace convoy {

// Stops the vehicle and shows the drop button on every "Pass" entry; its unloads hide the button and
// the drop marker, show the final parking place and take the load off, each in its own order.
class DropAmmo : public Script {
 public:
  using ClassValues = DropAmmoValues;
  Ref<GameObject> dropBtn;
  Ref<GameObject> OldParking;
  Ref<GameObject> FInalParking;

  static void describe(ClassBuilder<DropAmmo>& c);
  void on_start() { values<DropAmmo>().instance = this; }
  void on_trigger_enter(GameObject& other);

  void UnLoad_Ammo_Fnc();
  void Unload_Foji_Fnc();
  void Unload_Bomb_Fnc();
  void Unload_Jeep_Fnc();
  void Unload_Missiles_Fnc();
  void Unload_Stones_Fnc();
  void Unload_Cargo_Fnc();
  void Unload_OilTanker_Fnc();
  void ComPLete_Calling();

 private:
  // Hide the button, release the vehicle, show the final parking, hide the marker: the steps most
  // unloads share, in their order.
  void deliver();
};

// Stops the vehicle for a five-second cut-scene, then reveals the final destination and releases it.
class PickUpParking : public Script {
 public:
  Ref<GameObject> cutscen;
  Ref<GameObject> FinalDesitination;
  Ref<GameObject> F_Arrows;
  Ref<GameObject> PickPark_off;

  static void describe(ClassBuilder<PickUpParking>& c);
  void on_trigger_enter(GameObject& other);
  void Game_CHalooo();
};

// Three seconds after it is first activated, its object leaves its parent and keeps its world
// placement.
class Dattach : public Script {
 public:
  static void describe(ClassBuilder<Dattach>& c) { c.op("DeAttachCar", &Dattach::DeAttachCar); }
  void on_start() { call_later("DeAttachCar", 3.0); }
  void DeAttachCar();
};

}  // namespace convoy
