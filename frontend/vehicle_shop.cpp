/*
 * Steps through a list of vehicles one at a time, charges coins for locked ones and stores the
 * chosen position. Each shop's `on_start` must reach `enter` first; after that the arrows move
 * `count`, and every move or purchase ends in `Locked`, which redraws the buy, select and price
 * objects. Ownership and coins live in the store and are read back from it, while `temp` keeps the
 * balance last read or left by a purchase. Where the two shops differ, the code asks `table_`.
 */
#include "frontend/vehicle_shop.h"

#include <string>

#include <fmt/format.h>

#include "play/coin_counter.h"
#include "play/scene_names.h"
#include "runtime/engine.h"

namespace convoy {

// The carousel starts at position 0, so there is nothing to the left yet. With
// `balance_at_purchase` off, the `temp` loaded here is what `Buy_Function` compares with the
// price, so such a table also needs `own_coin_label`.
void VehicleShop::enter() {
  LeftButton->set_active(false);
  if (table_.own_coin_label) Update_Coins();
  Locked();
}

void VehicleShop::Update_Coins() {
  temp = store().get_int(keys::kCoincount);
  Coins->text = std::to_string(temp);
}

// A key counts only if it holds the position itself: with a key per position, 3 is owned when its
// own key holds 3.
bool VehicleShop::owned(int32_t p) const {
  if (p == 0) return true;
  const std::string key =
      table_.key_per_position ? keys::unlock_key(keys::kUnlock, p) : std::string(keys::kUnlock);
  return store().get_int(key) == p;
}

void VehicleShop::Locked() {
  const int32_t p = count;
  // Position 0 has no price but must still be drawn as owned. Any other position outside the price
  // list leaves the buttons as they were.
  if (p != 0 && !priced(p)) return;
  const bool own = owned(p);
  BuyBtn->set_active(!own);
  SlcBtn->set_active(own);
  PriceTag->set_active(!own);
  if (!own) Price->text = std::to_string(table_.prices[static_cast<std::size_t>(p)]);
}

void VehicleShop::step(int32_t by) {
  vehicles[count]->set_active(false);
  // Written before `count` moves, so the line shows the position being left.
  if (by < 0 && table_.left_line) log(fmt::format("{}{}", table_.left_line, count));
  count += by;
  vehicles[count]->set_active(true);
  Locked();
}

// Both shops stop at their last shown position. `Car_Selection1` would otherwise step past its eighth
// vehicle at 7 (where its right button is hidden) and read outside its list.
void VehicleShop::Right() {
  if (count >= 0 && count < table_.last_shown) {
    LeftButton->set_active(true);
    step(+1);
  }
  // Tested after the step, so the press that arrives also hides the button: with `last_shown` 2, a
  // press at 1 moves to 2 and hides it at once.
  if (count == table_.last_shown) {
    RightButton->set_active(false);
    LeftButton->set_active(true);
  }
}

void VehicleShop::Left() {
  if (count >= 1) {
    RightButton->set_active(true);
    step(-1);
  }
  if (count == 0) {
    RightButton->set_active(true);
    LeftButton->set_active(false);
  }
}

void VehicleShop::Buy_Function() {
  const int32_t p = count;
  if (!priced(p)) return;
  const int32_t price = table_.prices[static_cast<std::size_t>(p)];
  const int32_t balance = table_.balance_at_purchase ? store().get_int(keys::kCoincount) : temp;
  if (balance < price) {
    if (!table_.short_lines.empty() && table_.short_lines[static_cast<std::size_t>(p)])
      log(table_.short_lines[static_cast<std::size_t>(p)]);
    NoCash->set_active(true);
    return;
  }
  // The unlock must be stored before `Locked` runs, because `Locked` reads ownership back from the
  // store. A balance equal to the price is enough: 3500 coins less 3000 for position 1 of `kShop`
  // leaves 500.
  store().set_int(table_.key_per_position ? keys::unlock_key(keys::kUnlock, p) : std::string(keys::kUnlock),
                  p);
  temp = balance - price;
  store().set_int(keys::kCoincount, temp);
  if (table_.own_coin_label)
    Update_Coins();
  else
    values<COINcOUNTER>().instance->UpdateCoins();
  Locked();
}

void VehicleShop::Select_Button() {
  store().set_int(keys::kCar, count);
  log(fmt::format("car selected = {}", store().get_int(keys::kCar)));
  if (table_.select_goes_on) load_scene(scene_names::kLevelSelection1);
}

void VehicleShop::BackMenu() { load_scene(scene_names::kMyMenu); }

void Car_Selection::describe(ClassBuilder<Car_Selection>& c) {
  describe_common(c, kShop);
  c.field("Coins", &VehicleShop::Coins);
  c.op("onClickBack", &Car_Selection::onClickBack).op("BackMenu", &VehicleShop::BackMenu);
}

void Car_Selection::on_start() {
  values<Car_Selection>().instance = this;
  enter();
}

void Car_Selection1::describe(ClassBuilder<Car_Selection1>& c) {
  describe_common(c, kShop1);
  c.field("Levelselection", &VehicleShop::Levelselection);
  c.op("onClickBack", &Car_Selection1::onClickBack)
      .op("BackHome", &Car_Selection1::BackHome)
      .op("onclickReward", &Car_Selection1::onclickReward);
}

void Car_Selection1::onClickBack() {
  btnSound->play();
  load_scene(scene_name());
}

}  // namespace convoy
