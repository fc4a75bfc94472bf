#pragma once
// What a menu button does besides its script operations: hide and show panels and load a scene by
// name, the navigation that several screen operations leave to the scene. A `ButtonActions` part sits
// on the button's object and one of the button's bindings runs its `Run`, in order with the others.
//
// It is a script part rather than a new kind of binding so that scene files, the loader and the click
// path stay as they are: its lists are checked by the loader like any object field, and the scene it
// loads is checked against the build list by the front-end scene tests (the engine logs and ignores an
// unknown name at run time).

#include <string>

#include "runtime/script.h"

namespace convoy {

class ButtonActions : public Script {
 public:
  List<Ref<GameObject>> hide;
  List<Ref<GameObject>> show;
  std::string load;  // a scene name, or empty

  static void describe(ClassBuilder<ButtonActions>& c);
  // Hides, then shows, then asks for the load: a panel both hidden and shown ends up shown.
  void Run();
};

}  // namespace convoy
