#pragma once
// Getting a usable connection to a store file whatever state the file is in: a damaged file is set aside
// under a name never used before, with one message naming both paths, and a fresh file takes its place.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/database.h"

namespace convoy {

// The outcome of Connect: a usable connection, or why there is none.
struct Connection {
  std::unique_ptr<Database> db;
  std::vector<StoredValue> values;  // with read_values: every usable value the file holds
  std::vector<std::string> notes;   // always reported: something happened to the file or its rows
  std::string unavailable;          // why, when db is null; reported once per run of failures
};

// Opens the file, setting a damaged one aside (once) and starting a fresh file at the same path. The values
// are read before the connection is readied for writing, so a file found damaged while reading is set aside
// untouched.
Connection Connect(const std::filesystem::path& file, bool read_values);

}  // namespace convoy
