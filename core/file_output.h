#pragma once
// Writing the files the game's commands produce (a screenshot, a recorded session). A path is checked
// before the work whose result goes there, so a session played by hand is not lost at its end to a
// folder that never existed; the write itself is checked to its last byte, so a full disk is an error
// and never a success.

#include <filesystem>
#include <string>
#include <string_view>

namespace convoy {

// Why nothing can be written at file (an empty path, a directory, a missing or unwritable folder), as
// words a user can act on; empty when it can be. Leaves the disk as it found it.
std::string output_path_problem(const std::filesystem::path& file);

// Replaces file with bytes. On failure problem says why, and nothing half written is left behind.
bool write_output_file(const std::filesystem::path& file, std::string_view bytes, std::string& problem);

}  // namespace convoy
