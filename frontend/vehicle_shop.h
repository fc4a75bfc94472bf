#pragma once
// The vehicle shops: a carousel of vehicles, position 0 free and the others bought from "Coincount";
// selecting stores the position under "Car". `Car_Selection` (three positions shown, one "Unlock" key
// holding the last bought position, its own coin label) and `Car_Selection1` (eight positions shown,
// "Unlock1" ... "Unlock8" each holding its own position, the coin counter's label) share one body; what
// tells them apart is a `ShopTable`.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "play/progress.h"
#include "runtime/script.h"

namespace convoy {

struct ShopTable {
  std::string_view vehicles_field;           // the name of the vehicle list in scene files
  int32_t last_shown;                        // the carousel's last position (its right button hides there)
  std::span<const int32_t> prices;           // by position; entry 0 (free) is unused
  bool key_per_position;                     // "Unlock" + position holding the position, else one "Unlock"
  std::span<const char* const> short_lines;  // debug line by position when coins are short, or none
  bool balance_at_purchase;                  // read "Coincount" when buying, else the balance read at entry
  bool own_coin_label;                       // its own `Coins` label, else the coin counter's
  const char* left_line;                     // written with the position left by `Left`, or none
  bool select_goes_on;                       // `Select_Button` goes on to "LevelSelection 1"
};

inline constexpr std::array<int32_t, 6> kShopPrices{0, 3000, 5000, 6000, 7000, 8000};
inline constexpr std::array<const char*, 6> kShopShortLines{nullptr,  "ok 111", "ok 121",
                                                            "ok 131", "ok 131", "ok 131"};
inline constexpr std::array<int32_t, 9> kShop1Prices{0, 1500, 2000, 2500, 3000, 4000, 4500, 5000, 5500};

inline constexpr ShopTable kShop{.vehicles_field = "Jeeps",
                                 .last_shown = 2,
                                 .prices = kShopPrices,
                                 .key_per_position = false,
                                 .short_lines = kShopShortLines,
                                 .balance_at_purchase = false,
                                 .own_coin_label = true,
                                 .left_line = nullptr,
                                 .select_goes_on = true};
inline constexpr ShopTable kShop1{.vehicles_field = "Cars",
                                  .last_shown = 7,
                                  .prices = kShop1Prices,
                                  .key_per_position = true,
                                  .short_lines = {},
                                  .balance_at_purchase = true,
                                  .own_coin_label = false,
                                  .left_line = "dsdfsdf",
                                  .select_goes_on = false};

class VehicleShop : public Script {
 public:
  List<Ref<GameObject>> vehicles;  // `Jeeps` or `Cars`
  Ref<GameObject> Levelselection;  // used by no operation
  Ref<GameObject> LeftButton;
  Ref<GameObject> RightButton;
  Ref<GameObject> imageLock;  // used by no operation
  Ref<GameObject> SlcBtn;
  Ref<GameObject> BuyBtn;
  Ref<GameObject> PriceTag;
  Ref<GameObject> NoCash;
  Ref<Text> Coins;
  Ref<Text> Price;
  Ref<SoundSource> btnSound;

  void Left();
  void Right();
  void Buy_Function();
  void Select_Button();
  void onNoCash() { NoCash->set_active(false); }
  void BackMenu();

  int32_t position() const { return count; }
  const ShopTable& table() const { return table_; }

 protected:
  explicit VehicleShop(const ShopTable& table) : table_(table) {}
  void enter();
  void Update_Coins();
  void Locked();
  template <class T>
  static void describe_common(ClassBuilder<T>& c, const ShopTable& table);

 private:
  bool priced(int32_t p) const { return p >= 1 && p < static_cast<int32_t>(table_.prices.size()); }
  bool owned(int32_t p) const;
  void step(int32_t by);

  const ShopTable& table_;
  int32_t count = 0;
  int32_t temp = 0;
};

class Car_Selection : public VehicleShop {
 public:
  struct ClassValues {
    Ref<Car_Selection> instance;
  };
  Car_Selection() : VehicleShop(kShop) {}
  static void describe(ClassBuilder<Car_Selection>& c);
  void on_start();
  void onClickBack() { BackMenu(); }
};

class Car_Selection1 : public VehicleShop {
 public:
  Car_Selection1() : VehicleShop(kShop1) {}
  static void describe(ClassBuilder<Car_Selection1>& c);
  void on_start() { enter(); }
  void onClickBack();
  void BackHome() { BackMenu(); }
  // Kept without an effect of its own.
  void onclickReward() {}
};

template <class T>
void VehicleShop::describe_common(ClassBuilder<T>& c, const ShopTable& table) {
  c.field(std::string(table.vehicles_field), &VehicleShop::vehicles)
      .field("LeftButton", &VehicleShop::LeftButton)
      .field("RightButton", &VehicleShop::RightButton)
      .field("imageLock", &VehicleShop::imageLock)
      .field("SlcBtn", &VehicleShop::SlcBtn)
      .field("BuyBtn", &VehicleShop::BuyBtn)
      .field("PriceTag", &VehicleShop::PriceTag)
      .field("NoCash", &VehicleShop::NoCash)
      .field("Price", &VehicleShop::Price)
      .field("btnSound", &VehicleShop::btnSound);
  c.op("Left", &VehicleShop::Left)
      .op("Right", &VehicleShop::Right)
      .op("Buy_Function", &VehicleShop::Buy_Function)
      .op("Select_Button", &VehicleShop::Select_Button)
      .op("onNoCash", &VehicleShop::onNoCash);
}

}  // namespace convoy
