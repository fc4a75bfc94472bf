/*
 * Binds the two panel lists and the scene name to their field names, and applies all three in
 * order when a button runs `Run`.
 */
#include "frontend/button_actions.h"

namespace convoy {

void ButtonActions::describe(ClassBuilder<ButtonActions>& c) {
  c.field("hide", &ButtonActions::hide)
      .field("show", &ButtonActions::show)
      .field("load", &ButtonActions::load);
  c.op("Run", &ButtonActions::Run);
}

void ButtonActions::Run() {
  for (Ref<GameObject>& o : hide) o->set_active(false);
  for (Ref<GameObject>& o : show) o->set_active(true);
  if (!load.empty()) load_scene(load);
}

}  // namespace convoy
