#pragma once
// Reads a whole file as bytes; nullopt when it cannot be opened.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace convoy {

inline std::optional<std::string> read_file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace convoy
