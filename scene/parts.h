#pragma once
// The built-in parts that scene content carries besides scripts, one header each under scene/parts/.

#include "scene/parts/animator.h"
#include "scene/parts/button.h"
#include "scene/parts/camera.h"
#include "scene/parts/collider.h"
#include "scene/parts/model.h"
#include "scene/parts/renderer.h"
#include "scene/parts/rigid_body.h"
#include "scene/parts/route.h"
#include "scene/parts/screen_rect.h"
#include "scene/parts/slider.h"
#include "scene/parts/sound_source.h"
#include "scene/parts/terrain.h"
#include "scene/parts/text.h"
#include "scene/parts/vehicle.h"

namespace convoy {

class Registry;

// Registers every built-in part with its fields; the registry does this when it is first used.
void register_builtin_parts(Registry& registry);

}  // namespace convoy
