/*
 * Fills one registry with the script classes of five folders by passing it to each folder's own
 * register function in turn.
 */
#include "game/game.h"

#include "ads/ads.h"
#include "frontend/frontend.h"
#include "missions/missions.h"
#include "play/play.h"
#include "presentation/presentation.h"
#include "scene/registry.h"

namespace convoy {

void register_game(Registry& registry) {
  register_play(registry);
  register_missions(registry);
  register_ads(registry);
  register_frontend(registry);
  register_presentation(registry);
}

void register_game() { register_game(Registry::global()); }

}  // namespace convoy
