#pragma once
// The in-level button panel (pause, resume, restart, next level, home) and the instruction overlay
// that removes itself.

#include "runtime/script.h"

namespace convoy {

class UIManager : public Script {
 public:
  Ref<GameObject> pausePanel;
  Ref<GameObject> WinPanel;
  Ref<GameObject> LosePanel;
  Ref<GameObject> Loading;
  Ref<SoundSource> btnSound;

  static void describe(ClassBuilder<UIManager>& c);
  void on_start() { set_time_scale(1.0f); }
  void onClickPauseBtn();
  void OnClIckResume();
  void onClickRestart();
  void onClickNext();
  void onClickHome();

 private:
  void leave();
};

class InstructnOff : public Script {
 public:
  static void describe(ClassBuilder<InstructnOff>& c) { c.op("Khtm", &InstructnOff::Khtm); }
  void on_start() { call_later("Khtm", 3.0); }
  void Khtm();
};

}  // namespace convoy
