#include "play/loader_button.h"

#include "runtime/engine.h"

namespace convoy {

void LoaderBtn::describe(ClassBuilder<LoaderBtn>& c) {
  c.field("LoadBtn", &LoaderBtn::LoadBtn);
  c.op("load_Btn_off", &LoaderBtn::load_Btn_off).op("Unload_Fnc_Call", &LoaderBtn::Unload_Fnc_Call);
}

void LoaderBtn::on_start() {
  attempt("on_start", [&] { LoadBtn->set_active(true); });
  values<LoaderBtn>().instance = this;
}

void LoaderBtn::Unload_Fnc_Call() {
  Script* drop = values<DropAmmoValues>().instance.get();
  if (!drop) throw_fault("no live DropAmmo in this scene");
  // By name, the way its drop button calls it: the drop point's class is not known down here.
  engine().invoke(*drop, *drop->class_info().find_op("UnLoad_Ammo_Fnc"));
}

}  // namespace convoy
