/*
 * Copies the stored coin total into the class-wide Coincount and prints it on the Text of the
 * script's own object, at start and on each UpdateCoins call, so code that changes the stored
 * total calls UpdateCoins afterwards.
 */
#include "play/coin_counter.h"

#include <string>

#include "play/progress.h"
#include "runtime/engine.h"
#include "store/progress_store.h"

namespace convoy {

void COINcOUNTER::describe(ClassBuilder<COINcOUNTER>& c) { c.op("UpdateCoins", &COINcOUNTER::UpdateCoins); }

void COINcOUNTER::on_start() {
  ClassValues& shared = values<COINcOUNTER>();
  shared.instance = this;
  cinstance = this;
  shared.Coincount = store().get_int(keys::kCoincount);
  coinText = &game_object().get<Text>();
  coinText->text = std::to_string(shared.Coincount);
}

void COINcOUNTER::UpdateCoins() {
  ClassValues& shared = values<COINcOUNTER>();
  shared.Coincount = store().get_int(keys::kCoincount);
  coinText = &game_object().get<Text>();
  coinText->text = std::to_string(shared.Coincount);
}

}  // namespace convoy
