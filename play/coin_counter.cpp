#include "play/coin_counter.h"

#include <string>

#include "play/progress.h"
#include "store/progress_store.h"

namespace convoy {

void COINcOUNTER::describe(ClassBuilder<COINcOUNTER>& c) {
  c.op("UpdateCoins", &COINcOUNTER::UpdateCoins);
  c.reset([] {
    Coincount = 0;
    instance = nullptr;
  });
}

void COINcOUNTER::on_start() {
  instance = this;
  cinstance = this;
  Coincount = store().get_int(keys::kCoincount);
  coinText = &game_object().get<Text>();
  coinText->text = std::to_string(Coincount);
}

void COINcOUNTER::UpdateCoins() {
  Coincount = store().get_int(keys::kCoincount);
  coinText = &game_object().get<Text>();
  coinText->text = std::to_string(Coincount);
}

}  // namespace convoy
