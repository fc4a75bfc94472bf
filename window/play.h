#pragma once
// `convoy play`: the game in a window. The same engine and scripts as `convoy run`, stepped at a fixed
// 60 Hz fed by real time (several steps a displayed frame when the display is slow; game time is never
// skipped nor stepped twice), drawn after each batch of steps.

#include <cstdio>

#include "app/play_command.h"

namespace convoy {

// The exit code: 0, or the scenario's; 2 for bad arguments, bad scenes or no display.
int play_command(const PlayCommand& command, std::FILE* out, std::FILE* err);

}  // namespace convoy
