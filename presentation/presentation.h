#pragma once
// Presentation and ambience: camera and time effects, props that move and react, and the objective
// arrow. None of these scripts is called by another; they act on their own objects and on what the
// scene gives them.

namespace convoy {

class Registry;

// Registers every script class of this folder.
void register_presentation(Registry& registry);

}  // namespace convoy
