#pragma once
// The scenario expectations about one part of an object: its rigid body frozen or free, a slider's
// value, an animator's named flag, a sound source playing, a collider or a script switched on.

#include <optional>
#include <string>

#include "app/scenario.h"

namespace convoy {

class GameObject;

// nullopt when the expectation holds, else what was found instead.
std::optional<std::string> expect_part_state(const Step& step, const GameObject& object);

}  // namespace convoy
