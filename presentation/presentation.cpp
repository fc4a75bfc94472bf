/*
 * Passes each camera, prop and arrow script class to the registry under a text name, one call per
 * class and with no state kept here.
 */
#include "presentation/presentation.h"

#include "presentation/camera_effects.h"
#include "presentation/objective_arrow.h"
#include "presentation/props.h"

namespace convoy {

// The strings match the class spellings exactly, even lower-case ones such as destroy and aim; a
// C++ rename does not carry over to them.
void register_presentation(Registry& r) {
  register_class<CutSceneCamManager>(r, "CutSceneCamManager");
  register_class<PathAnimatorCam>(r, "PathAnimatorCam");
  register_class<SimpleLookAt>(r, "SimpleLookAt");
  register_class<Reposition>(r, "Reposition");
  register_class<Slowmotn>(r, "Slowmotn");
  register_class<FastMotionss>(r, "FastMotionss");
  register_class<MyDoor>(r, "MyDoor");
  register_class<DoorWell>(r, "DoorWell");
  register_class<HurdleOn>(r, "HurdleOn");
  register_class<PartclShow>(r, "PartclShow");
  register_class<RandomlyCaranimate>(r, "RandomlyCaranimate");
  register_class<ColliderStart>(r, "ColliderStart");
  register_class<destroy>(r, "destroy");
  register_class<Soundd>(r, "Soundd");
  register_class<rotationnnn>(r, "rotationnnn");
  register_class<rotation2>(r, "rotation2");
  register_class<translates>(r, "translates");
  register_class<SetRenderQueue>(r, "SetRenderQueue");
  // Extra, mm and objEctive have no hooks, yet scenes carry them, so they are registered like the
  // rest.
  register_class<Extra>(r, "Extra");
  register_class<mm>(r, "mm");
  register_class<objEctive>(r, "objEctive");
  register_class<aim>(r, "aim");
}

}  // namespace convoy
