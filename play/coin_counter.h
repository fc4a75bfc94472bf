#pragma once
// The coin counter: keeps the class-wide copy of the coin total and shows it on its own label.

#include <cstdint>

#include "runtime/script.h"

namespace convoy {

class COINcOUNTER : public Script {
 public:
  struct ClassValues {
    int32_t Coincount = 0;
    Ref<COINcOUNTER> instance;
  };

  static void describe(ClassBuilder<COINcOUNTER>& c);
  void on_start();
  void UpdateCoins();

 private:
  Ref<Text> coinText;
  Ref<COINcOUNTER> cinstance;
};

}  // namespace convoy
