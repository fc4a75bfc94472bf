#pragma once
// The screens before a level: main menu, level selection, mode menus, vehicle shop and pickers.

namespace convoy {

class Registry;

// Registers every script class of this folder.
void register_frontend(Registry& registry);

}  // namespace convoy
