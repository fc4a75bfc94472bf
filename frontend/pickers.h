#pragma once
// The pickers besides the shop: the five-vehicle picker `CarHandler`, the turntables `CarRotation`
// (about the local Y axis) and `CarRotation1` (about the local Z axis), the two-character picker
// `Character_Sel` and the environment buttons of `ModeManager` ("Env": 0 normal, 1 snow).

#include <cstdint>

#include "runtime/script.h"

namespace convoy {

class CarHandler : public Script {
 public:
  struct ClassValues {
    int32_t currentCar = 0;     // the position at which the player went on; read by no other script
    int32_t currentPlayer = 0;  // used by no operation
  };

  List<Ref<GameObject>> Cars;
  Ref<GameObject> rightbtn;
  Ref<GameObject> leftbtn;

  static void describe(ClassBuilder<CarHandler>& c);
  void on_start();
  void VehicleSelectionRight();
  void VehicleSelectionLeft();
  void LevelSelection();
  void BackTOMenu();

  int32_t position() const { return index; }
  static constexpr int32_t kLastPosition = 4;

 private:
  int32_t index = 0;
  [[maybe_unused]] int32_t indexp = 0;
};

// A turntable: spins its object by rotspeed degrees per second of game time about one local axis.
template <class Self, int kAxis>
class Turntable : public Script {
 public:
  int32_t rotspeed = 0;
  static void describe(ClassBuilder<Self>& c) { c.field("rotspeed", &Turntable::rotspeed); }
  void on_frame();
};

class CarRotation : public Turntable<CarRotation, 1> {};
class CarRotation1 : public Turntable<CarRotation1, 2> {};
// Both turntables' frames are made with the engine, in pickers.cpp.
extern template class Turntable<CarRotation, 1>;
extern template class Turntable<CarRotation1, 2>;

class Character_Sel : public Script {
 public:
  List<Ref<GameObject>> Characters;
  Ref<GameObject> Left;
  Ref<GameObject> right;
  Ref<GameObject> ChrObj;
  Ref<GameObject> lvlSelectionPanel;
  Ref<GameObject> CharacterSlctPanel;
  Ref<GameObject> carSelectPanel;
  Ref<GameObject> CarObj;
  Ref<SoundSource> btnSound;

  static void describe(ClassBuilder<Character_Sel>& c);
  void on_start();
  void Left_Button();
  void Right_Button();
  void Select();
  void onClIckBack();

  int32_t shown_character() const { return count; }

 private:
  void go_to_levels(int32_t character);
  int32_t count = 0;
};

class ModeManager : public Script {
 public:
  List<Ref<GameObject>> EnvModes;  // used by no operation

  static void describe(ClassBuilder<ModeManager>& c);
  void SimpleEnv() { choose(0); }
  void SnowEnv() { choose(1); }

 private:
  void choose(int32_t env);
  [[maybe_unused]] int32_t countEnv = 0;
};

}  // namespace convoy
