#pragma once
// The subcommands of the `convoy` command. main.cpp parses the command line with CLI11 and calls these;
// they write to the streams they are given and return the process exit code.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/scenario_runner.h"

namespace convoy {

// What `convoy run` was asked to do. Path options are unset when not given; given as "" they are an
// error, never a quiet fallback to the default (the player's real store, the project's scenes).
struct RunCommand {
  std::string scenario;
  std::optional<std::string> store;  // unset: the default store file
  bool memory_store = false;
  bool allow_faults = false;
  uint64_t seed = 1;
  std::optional<std::string> scenes;  // unset: the project's scenes folder
};

// The progress store when none is named: $XDG_DATA_HOME/convoy/progress.db, else
// ~/.local/share/convoy/progress.db; nothing when neither XDG_DATA_HOME nor HOME is set.
std::optional<std::filesystem::path> default_store_path();

// An input file as given; a relative path that does not exist from the working directory is looked up
// in the project folder (the one holding the game's scenes/), so `convoy run scenarios/x.scenario`
// works from anywhere. An empty path stays empty.
std::filesystem::path find_input(const std::filesystem::path& file);

// What a command that runs the game needs: the scenes folder, the store (none when memory_store),
// the seed, the logs echoed to `out` and `err`; nothing, with the reason on `err`, for a bad path.
std::optional<RunOptions> run_options(const std::optional<std::string>& scenes,
                                      const std::optional<std::string>& store, bool memory_store,
                                      uint64_t seed, const char* command, std::FILE* out, std::FILE* err);

// Debug lines go to `out`; engine errors, store problems and failures to `err`.
int run_command(const RunCommand& command, std::FILE* out, std::FILE* err);
// Every stored key, sorted: `KEY int 3` or `KEY float 1.5`, keys quoted when not one plain word.
int store_dump_command(const std::optional<std::string>& store, std::FILE* out, std::FILE* err);
// `ok FILE` on `out` per good file, the problem on `err` per bad one; 0 when all are good, else 2.
int validate_command(const std::vector<std::string>& files, const std::optional<std::string>& scenes,
                     std::FILE* out, std::FILE* err);

}  // namespace convoy
