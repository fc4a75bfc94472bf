#pragma once
// Reading the files the game and its tools take as input (scenarios, scene files, the build list, the
// configuration). Anything named on a command line may be a folder, a device, a FIFO with no writer or
// a runaway file, so only regular files of bounded size are read, and the reason for refusing one is
// kept as words a user can act on.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace convoy {

// The largest input file read; far above any real scene or scenario, far below what hurts a machine.
inline constexpr std::uintmax_t kInputFileLimit = std::uintmax_t{64} << 20;  // 64 MiB

// What reading an input file gave: its bytes, or why there are none.
struct FileText {
  std::optional<std::string> text;
  std::string problem;  // e.g. "is a directory, not a file"; empty when text is set
};

// Reads a whole regular file of at most `limit` bytes. Never blocks on a FIFO or device: the file type
// is checked before opening and again on the open descriptor.
FileText read_input_file(const std::filesystem::path& file, std::uintmax_t limit = kInputFileLimit);

// The bytes of an input file, or nullopt when read_input_file refuses it.
inline std::optional<std::string> read_file_text(const std::filesystem::path& file) {
  return read_input_file(file).text;
}

}  // namespace convoy
