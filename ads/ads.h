#pragma once
// Advertising: the ads manager and the scripts that call it.

namespace convoy {

class Registry;

// Registers every script class of this folder.
void register_ads(Registry& registry);

}  // namespace convoy
