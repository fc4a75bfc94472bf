#pragma once
// The objects a scenario names, checked against the scene files before anything runs: a misspelt
// `click AcceptButon` is found by `convoy validate` rather than at its line in a run.

#include <string>
#include <vector>

#include "app/scenario.h"

namespace convoy {

class SceneFolder;

// Adds a problem ("file:line: ...") for each object a step names that no scene the scenario loads or
// expects could hold: no object or template object there has that name or file id, and no chain of
// parent and child names spells that path. Which of those scenes is current at a step is known only
// when the game runs (buttons and timers load scenes), so an object of any of them passes. `expect
// gone` may name what is not there; a scenario that names no scene is not checked.
void check_scenario_objects(const Scenario& scenario, const SceneFolder& scenes,
                            std::vector<std::string>& problems);

}  // namespace convoy
