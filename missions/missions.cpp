/*
 * Registers the mission scripts with the given registry, each under a text name spelled exactly
 * like its class, odd capitals included.
 */
#include "missions/missions.h"

#include "missions/cargo.h"
#include "missions/checkpoints.h"
#include "missions/failure_triggers.h"
#include "missions/finish_triggers.h"
#include "missions/level_events.h"
#include "missions/police.h"

namespace convoy {

void register_missions(Registry& r) {
  // This class and the next share one template body but win through different controllers, so each
  // is registered as its own type.
  register_class<LevelComplete>(r, "LevelComplete");
  register_class<LevelComplete1>(r, "LevelComplete1");
  register_class<GameEnd>(r, "GameEnd");
  // The three once-only triggers differ in their rule and keep separate class-wide counts, so an
  // entry into one does not use up another's first entry.
  register_class<Failed>(r, "Failed");
  register_class<Failed1>(r, "Failed1");
  register_class<Failed2>(r, "Failed2");
  register_class<FailedCrashBomb>(r, "FailedCrashBomb");
  register_class<FailedHeadCrash>(r, "FailedHeadCrash");
  register_class<fallingDown>(r, "fallingDown");
  register_class<lose>(r, "lose");
  register_class<CheCkPoints>(r, "CheCkPoints");
  register_class<Check>(r, "Check");
  register_class<Check1>(r, "Check1");
  register_class<CheckPointSound>(r, "CheckPointSound");
  register_class<ScriptCOntroller>(r, "ScriptCOntroller");
  register_class<ScoreManager>(r, "ScoreManager");
  register_class<audience>(r, "audience");
  register_class<Lvl3Setting>(r, "Lvl3Setting");
  register_class<Lvl_4Setting>(r, "Lvl_4Setting");
  register_class<Lvl_5Setting>(r, "Lvl_5Setting");
  register_class<DropAmmo>(r, "DropAmmo");
  register_class<PickUpParking>(r, "PickUpParking");
  register_class<Dattach>(r, "Dattach");
  register_class<Chase>(r, "Chase");
  register_class<PlayerHealth>(r, "PlayerHealth");
  register_class<HealthhBar>(r, "HealthhBar");
}

}  // namespace convoy
