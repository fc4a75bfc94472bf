#pragma once
// Getting a usable connection to a store file whatever state the file is in: the checks at open that SQLite
// does not make itself (the file holds every page its header declares, every row's checksum matches), and
// what becomes of a damaged file: it is set aside under a name never used before, with one message naming
// both paths, and a fresh file takes its place holding the values that still read back intact.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/database.h"

namespace convoy {

// The outcome of connect: a usable connection, or why there is none.
struct Connection {
  std::unique_ptr<Database> db;
  // With read_values: every usable value the file holds, or what a damaged file still held intact.
  std::vector<StoredValue> values;
  // Values carried over from a damaged file that could not be written to the fresh one yet.
  std::vector<StoredValue> unsaved;
  std::vector<std::string> notes;  // always reported: something happened to the file or its rows
  std::string unavailable;         // why, when db is null; reported once per run of failures
  // With read_values: false when the file may hold values that could not be read (unread says why), so
  // nothing may be written over them.
  bool read = true;
  std::string unread;
};

// Opens the file, setting a damaged one aside (once) and starting a fresh file at the same path. The values
// are read before the connection is readied for writing, so a file found damaged while reading is set aside
// untouched. Values carried over from a damaged file are written to the fresh one before this returns, or
// come back in unsaved when that fails.
Connection connect(const std::filesystem::path& file, bool read_values);

}  // namespace convoy
