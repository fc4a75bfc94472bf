#pragma once
// The load button holder of cargo missions: shows the load button when first activated and is the
// `instance` through which the mission timer's cargo operations hide it again.

#include "runtime/script.h"

namespace convoy {

// The class-wide values of the missions' drop point (`DropAmmo`), declared here because the load
// button holder reaches it and the missions sit above the level play.
struct DropAmmoValues {
  Ref<Script> instance;  // the live DropAmmo
  using ClassValues = DropAmmoValues;
};

class LoaderBtn : public Script {
 public:
  struct ClassValues {
    Ref<LoaderBtn> instance;
  };
  Ref<GameObject> LoadBtn;

  static void describe(ClassBuilder<LoaderBtn>& c);
  void on_start();
  void load_Btn_off() { LoadBtn->set_active(false); }
  void Unload_Fnc_Call();
};

}  // namespace convoy
