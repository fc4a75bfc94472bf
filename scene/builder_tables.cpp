/*
 * Hands one spare set of build tables per thread back and forth by ownership.
 */
#include "scene/builder_tables.h"

#include <utility>

namespace convoy {

namespace {
std::unique_ptr<BuilderTables>& spare() {
  thread_local std::unique_ptr<BuilderTables> tables;
  return tables;
}
}  // namespace

std::unique_ptr<BuilderTables> BuilderTables::take() {
  // Moving out leaves the spare null, so another take() before give_back() makes a new set.
  std::unique_ptr<BuilderTables> t = std::move(spare());
  return t ? std::move(t) : std::make_unique<BuilderTables>();
}

void BuilderTables::give_back(std::unique_ptr<BuilderTables> tables) {
  tables->ids.clear();
  tables->descs.clear();
  tables->made.clear();
  tables->lines.clear();
  tables->later.clear();
  spare() = std::move(tables);
}

}  // namespace convoy
