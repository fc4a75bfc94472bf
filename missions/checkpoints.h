#pragma once
// Checkpoints and score: a mission's chain of targets, each showing the next and hiding itself so
// that one target is shown at a time; checkpoints that count, that arm or disarm the explosive ground
// (the enabled flag of its `FailedCrashBomb` part), the checkpoint sound, and the score labels.

#include <cstdint>

#include "runtime/script.h"

namespace convoy {

// Counts "Pass" entries into the class-wide `Counter`, which outlives level loads until `CounterZero`.
class CheCkPoints : public Script {
 public:
  struct ClassValues {
    Ref<CheCkPoints> instance;
    int32_t Counter = 0;
  };
  Ref<GameObject> Next;

  static void describe(ClassBuilder<CheCkPoints>& c);
  void on_start() { values<CheCkPoints>().instance = this; }
  void on_trigger_enter(GameObject& other);
  void CounterZero();
};

// Disarms the ground of `Scripttt` (`Check`) or arms it (`Check1`) on a "Player" entry.
template <class Self, bool kArms>
class ArmingCheck : public Script {
 public:
  struct ClassValues {
    Ref<Self> instance;
    int32_t Counter = 0;  // only ever set to 0
  };
  Ref<GameObject> Scripttt;

  void on_start() { this->template values<Self>().instance = static_cast<Self*>(this); }
  void CounterZero();

 protected:
  static void describe_common(ClassBuilder<Self>& c) {
    c.field("Scripttt", &ArmingCheck::Scripttt);
    c.op("CounterZero", &ArmingCheck::CounterZero);
  }
  // Steps 1 and 2; false when the entry was not the player's.
  bool pass(GameObject& other);
};

class Check : public ArmingCheck<Check, false> {
 public:
  Ref<GameObject> Next;
  static void describe(ClassBuilder<Check>& c) {
    describe_common(c);
    c.field("Next", &Check::Next);
  }
  void on_trigger_enter(GameObject& other);
};

class Check1 : public ArmingCheck<Check1, true> {
 public:
  static void describe(ClassBuilder<Check1>& c) { describe_common(c); }
  void on_trigger_enter(GameObject& other);
};

// Shows the checkpoint sound for two seconds on every "CheckPoint" entry.
class CheckPointSound : public Script {
 public:
  Ref<GameObject> Sound;
  static void describe(ClassBuilder<CheckPointSound>& c) {
    c.field("Sound", &CheckPointSound::Sound).op("SoundOff", &CheckPointSound::SoundOff);
  }
  void on_trigger_enter(GameObject& other);
  void SoundOff() { Sound->set_active(false); }
};

// Every "Off" entry disarms and every "On" entry arms the ground tagged "Terrain"; the counters only
// count.
class ScriptCOntroller : public Script {
 public:
  struct ClassValues {
    int32_t countOf = 0;
    int32_t counton = 0;
  };
  void on_start();
  void on_trigger_enter(GameObject& other);
};

// The score label (its score kept under "Score") and the label of the checkpoint count.
class ScoreManager : public Script {
 public:
  struct ClassValues {
    Ref<ScoreManager> instance;
  };
  Ref<Text> ScoreText;
  Ref<Text> countTxt;
  int32_t Score = 0;

  static void describe(ClassBuilder<ScoreManager>& c);
  void on_start();
  void ScoreUpdate();
};

// A label that shows a number set with the scene.
class audience : public Script {
 public:
  struct ClassValues {
    Ref<audience> instance;
  };
  Ref<Text> CollectTxt;
  int32_t Collect = 0;

  static void describe(ClassBuilder<audience>& c) {
    c.field("CollectTxt", &audience::CollectTxt).field("Collect", &audience::Collect);
    c.op("Collection", &audience::Collection);
  }
  void on_start() { values<audience>().instance = this; }
  void Collection() { CollectTxt->text = std::to_string(Collect); }
};

}  // namespace convoy
