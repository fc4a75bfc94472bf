#pragma once
// The mission triggers placed in level scenes: they drive a mission forward or end it through the
// level controller of play/, never the other way round.

namespace convoy {

class Registry;

// Registers every script class of this folder.
void register_missions(Registry& registry);

}  // namespace convoy
