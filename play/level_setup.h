#pragma once
// Level setup: the level scene holds every level, vehicle and environment, hidden; these scripts show
// what the player chose (from the progress store) when the scene starts.

#include <cstdint>
#include <string_view>

#include "play/progress.h"
#include "runtime/script.h"

namespace convoy {

// Shows the chosen level and vehicle and puts the vehicle on the level's spawn point. `LevelLoad`
// reads the first level set's choice, `LevelLoad1` the second's.
class LevelLoadBase : public Script {
 public:
  List<Ref<GameObject>> LevelsArray;
  List<Ref<GameObject>> Bikes;
  List<Ref<GameObject>> BikeSpawnPoint;
  List<Ref<GameObject>> Playerspawnpoint;

  void onClick() { set_time_scale(1.0f); }

 protected:
  explicit LevelLoadBase(std::string_view selected_key) : selected_key_(selected_key) {}
  void show_choice();
  struct Choice {
    int32_t level;
    std::string_view source;  // where it came from, for the warning about a level not in the scene
  };
  Choice chosen_level() const;
  template <class T>
  static void describe_common(ClassBuilder<T>& c) {
    c.field("LevelsArray", &LevelLoadBase::LevelsArray)
        .field("Bikes", &LevelLoadBase::Bikes)
        .field("BikeSpawnPoint", &LevelLoadBase::BikeSpawnPoint)
        .field("Playerspawnpoint", &LevelLoadBase::Playerspawnpoint);
    c.op("onClick", &LevelLoadBase::onClick);
  }

 private:
  std::string_view selected_key_;
};

template <class Self, const std::string_view& kSelectedKey>
class LevelLoadTwin : public LevelLoadBase {
 public:
  struct ClassValues {
    Ref<Self> _instance;
  };
  LevelLoadTwin() : LevelLoadBase(kSelectedKey) {}
  static void describe(ClassBuilder<Self>& c) { describe_common(c); }
  void on_start() {
    this->template values<Self>()._instance = static_cast<Self*>(this);
    show_choice();
  }
};

class LevelLoad : public LevelLoadTwin<LevelLoad, keys::kLevelSelected> {};
class LevelLoad1 : public LevelLoadTwin<LevelLoad1, keys::kLevelSelected1> {};

// Shows the chosen level's object by "LevelSelected" (except in menu scenes); `LevelLoader` also
// moves it to the root of the scene.
class LevelLoaderBase : public Script {
 public:
  List<Ref<GameObject>> Levels;
  List<Ref<GameObject>> Env;

 protected:
  explicit LevelLoaderBase(bool detach) : detach_(detach) {}
  void show_level();
  template <class T>
  static void describe_common(ClassBuilder<T>& c) {
    c.field("Levels", &LevelLoaderBase::Levels).field("Env", &LevelLoaderBase::Env);
  }

 private:
  bool detach_;
};

template <bool kDetach>
class LevelLoaderTwin : public LevelLoaderBase {
 public:
  LevelLoaderTwin() : LevelLoaderBase(kDetach) {}
  template <class T>
  static void describe(ClassBuilder<T>& c) {
    describe_common(c);
  }
  void on_start() { show_level(); }
};

class LevelLoader : public LevelLoaderTwin<true> {};
class LevelLoaderItem : public LevelLoaderTwin<false> {};

// Shows the chosen environment (normal or snow) and offers the way back to the main menu.
class Envmanager : public Script {
 public:
  List<Ref<GameObject>> EnvLevels;
  static void describe(ClassBuilder<Envmanager>& c);
  void on_start();
  void GoHome();
};

// Picks a random sky for the scene.
class SkyBoXess : public Script {
 public:
  struct ClassValues {
    Ref<SkyBoXess> _instance;
  };
  List<MaterialRef> skyBox;
  static void describe(ClassBuilder<SkyBoXess>& c);
  void on_create() { values<SkyBoXess>()._instance = this; }
  void on_start();
};

// Shows the loads standing on trucks.
class loadOnTrucks : public Script {
 public:
  List<Ref<GameObject>> loads;
  static void describe(ClassBuilder<loadOnTrucks>& c);
  void on_start();
};

// Restores its object's placement from the store and records it every frame.
class SavePosition : public Script {
 public:
  float thisCharacterXposition = 0.0f;
  float thisCharacterYposition = 0.0f;
  float thisCharacterZposition = 0.0f;
  float thisCharacterXrotation = 0.0f;
  float thisCharacterYrotation = 0.0f;
  float thisCharacterZrotation = 0.0f;
  static void describe(ClassBuilder<SavePosition>& c);
  void on_create();
  void on_start();
  void on_frame();
};

// Makes sure the level runs at normal speed.
class PostionHandler : public Script {
 public:
  Ref<GameObject> Playerpos;
  static void describe(ClassBuilder<PostionHandler>& c) { c.field("Playerpos", &PostionHandler::Playerpos); }
  void on_start() { set_time_scale(1.0f); }
};

}  // namespace convoy
