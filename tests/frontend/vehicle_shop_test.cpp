/*
 * Checks the two vehicle shops, Car_Selection and Car_Selection1, mostly through the same tables
 * of cases, since they share the VehicleShop interface but differ in keys, prices and coin label.
 * A shop is wired first, a step runs its entry code, and the test then walks right to a position
 * and buys or selects there. Ownership and balance live in the store, so a case is set up by
 * writing keys before the shop is entered and judged by reading them afterwards.
 */
#include "frontend/vehicle_shop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "play/coin_counter.h"
#include "tests/frontend/frontend_fixture.h"

namespace convoy {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Shop {
  VehicleShop* shop = nullptr;
  std::vector<GameObject*> cars;
  GameObject *left, *right, *select, *buy, *tag, *no_cash;
  Text* price = nullptr;
  Text* coins = nullptr;  // the shop's own label, or the coin counter's

  // The select button, the buy button and the price tag change together. Both tests are false for
  // a mixed state, so checking one as true and the other as false covers all three objects.
  bool owned_shown() const { return select->shown() && !buy->shown() && !tag->shown(); }
  bool for_sale_shown() const { return !select->shown() && buy->shown() && tag->shown(); }
};

// The first shop with its own coin label; the second with a coin counter beside it.
template <class T>
Shop build_shop(Engine& e, int cars) {
  // Starts as position 0 looks, with the first car and the select button shown and the buying
  // objects hidden.
  Shop s;
  s.shop = &e.add_script<T>(e.create_object("Shop"));
  s.cars = test::row(e, "Car", cars, false);
  s.cars[0]->set_active(true);
  s.left = &e.create_object("Left");
  s.right = &e.create_object("Right");
  s.select = &e.create_object("Select");
  s.buy = &e.create_object("Buy", {}, false);
  s.tag = &e.create_object("PriceTag", {}, false);
  s.no_cash = &e.create_object("NoCash", {}, false);
  s.price = &s.tag->add<Text>();
  VehicleShop& v = *s.shop;
  v.vehicles = test::refs(s.cars);
  v.LeftButton = s.left;
  v.RightButton = s.right;
  v.SlcBtn = s.select;
  v.BuyBtn = s.buy;
  v.PriceTag = s.tag;
  v.NoCash = s.no_cash;
  v.Price = s.price;
  v.btnSound = &e.create_object("Click").add<SoundSource>();
  // The first shop writes the balance to its own label. The second has no label wired, and its
  // balance is read from the text beside COINcOUNTER, so s.coins can be checked the same way for
  // both.
  if constexpr (std::is_same_v<T, Car_Selection>) {
    s.coins = &e.create_object("Coins").add<Text>();
    v.Coins = s.coins;
  } else {
    GameObject& counter = e.create_object("CoinCounter");
    s.coins = &counter.add<Text>();
    e.add_script<COINcOUNTER>(counter);
  }
  return s;
}

// Walks right only, and returns at once if the shop is already at or past the position. The
// position must not lie beyond the last one shown: Right changes nothing there, so the loop would
// not end.
void step_to(Engine& e, Shop& s, int position) {
  while (s.shop->position() < position) ASSERT_TRUE(test::run(e, *s.shop, "Right"));
}

TEST(VehicleShops, OwnershipByTheirKeys) {
  struct Row {
    bool second_shop;
    const char* key;
    int value;
    int position;
    bool owned;
  };
  // The first shop has one key holding the owned position: 2 owns position 2 but not 1. The second
  // has a key for each position, which must hold that position's own number, so Unlock3 = 1 does
  // not own position 3, and Unlock1 = 1 says nothing about position 2.
  const Row rows[] = {
      {false, "Unlock", 0, 0, true},  {false, "Unlock", 2, 1, false}, {false, "Unlock", 2, 2, true},
      {false, "Unlock", 1, 2, false}, {true, "Unlock3", 1, 3, false}, {true, "Unlock3", 3, 3, true},
      {true, "Unlock1", 1, 2, false}, {true, "Unlock7", 7, 7, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.key << "=" << row.value << " at " << row.position);
    Engine e(test::front_end_options());
    e.store().set_int(row.key, row.value);
    Shop s = row.second_shop ? build_shop<Car_Selection1>(e, 8) : build_shop<Car_Selection>(e, 3);
    e.step(0.0f);
    step_to(e, s, row.position);
    EXPECT_EQ(s.owned_shown(), row.owned);
    EXPECT_EQ(s.for_sale_shown(), !row.owned);
    // The price is compared only for a vehicle on sale, where the tag that carries the text is
    // shown.
    if (!row.owned) {
      EXPECT_EQ(s.price->text,
                std::to_string(s.shop->table().prices[static_cast<std::size_t>(row.position)]));
    }
  }
}

// A balance equal to the price is enough; one coin less is not, and then nothing is stored.
TEST(VehicleShops, BuyAtAndAroundTheBalance) {
  struct Row {
    bool second_shop;
    int position;
    int balance;
    bool bought;
    std::vector<std::string> lines;
  };
  // The pairs sit on either side of a price where they can: 3000 buys and 2999 does not, so the
  // first shop's position 1 costs 3000. In the same way the second shop's positions 1 and 7 cost
  // 1500 and 5000.
  const Row rows[] = {
      {false, 1, 3000, true, {}}, {false, 1, 2999, false, {"ok 111"}}, {false, 2, 4000, false, {"ok 121"}},
      {false, 2, 5001, true, {}}, {true, 1, 1500, true, {}},           {true, 1, 1499, false, {}},
      {true, 7, 5000, true, {}},  {true, 7, 4999, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << (row.second_shop ? "Car_Selection1" : "Car_Selection") << " at "
                                    << row.position << " with " << row.balance);
    Engine e(test::front_end_options());
    e.store().set_int("Coincount", row.balance);
    Shop s = row.second_shop ? build_shop<Car_Selection1>(e, 8) : build_shop<Car_Selection>(e, 3);
    e.step(0.0f);
    step_to(e, s, row.position);
    // Taken after walking to the position, so that lines written on the way do not count as lines
    // of the purchase.
    const uint64_t before = e.log().debug.written();
    ASSERT_TRUE(test::run(e, *s.shop, "Buy_Function"));
    const int price = s.shop->table().prices[static_cast<std::size_t>(row.position)];
    const std::string key = row.second_shop ? "Unlock" + std::to_string(row.position) : "Unlock";
    // A purchase stores the position itself, not a plain 1, in line with the ownership test above.
    // After a refusal the key was never written and reads as 0.
    EXPECT_EQ(e.store().get_int(key), row.bought ? row.position : 0);
    EXPECT_EQ(e.store().get_int("Coincount"), row.bought ? row.balance - price : row.balance);
    // The label has to agree with the stored balance after a refusal as well as after a purchase.
    EXPECT_EQ(s.coins->text, std::to_string(e.store().get_int("Coincount")));
    EXPECT_EQ(s.no_cash->shown(), !row.bought);
    EXPECT_EQ(s.owned_shown(), row.bought);
    std::vector<std::string> lines;
    // Car_Selection1 writes lines of its own with this prefix, so they are dropped to leave those
    // that the row lists.
    for (const std::string& l : test::lines_since(e.log().debug, before))
      if (!l.starts_with("dsdfsdf")) lines.push_back(l);
    EXPECT_EQ(lines, row.lines);
  }
}

TEST(VehicleShops, TheFirstShopBuysWithTheBalanceReadAtEntryTheSecondWithTheStoredOne) {
  for (bool second : {false, true}) {
    Engine e(test::front_end_options());
    e.store().set_int("Coincount", 3000);
    Shop s = second ? build_shop<Car_Selection1>(e, 8) : build_shop<Car_Selection>(e, 3);
    e.step(0.0f);
    // The first shop still counts with 3000, pays the price of 3000 and stores 0 over the 100. The
    // second reads the 100, finds it below its price of 1500, and refuses without touching the
    // balance.
    e.store().set_int("Coincount", 100);  // spent elsewhere while the shop is shown
    step_to(e, s, 1);
    ASSERT_TRUE(test::run(e, *s.shop, "Buy_Function"));
    EXPECT_EQ(s.no_cash->shown(), second) << second;
    EXPECT_EQ(e.store().get_int("Coincount"), second ? 100 : 0) << second;
  }
}

TEST(VehicleShops, OneKeyForAllInTheFirstShopAKeyEachInTheSecond) {
  Engine e(test::front_end_options());
  e.store().set_int("Coincount", 20000);
  Shop first = build_shop<Car_Selection>(e, 3);
  e.step(0.0f);
  step_to(e, first, 1);
  ASSERT_TRUE(test::run(e, *first.shop, "Buy_Function"));
  step_to(e, first, 2);
  ASSERT_TRUE(test::run(e, *first.shop, "Buy_Function"));
  EXPECT_EQ(e.store().get_int("Unlock"), 2);
  // The second purchase replaced 1 with 2 in the single key, so position 1 no longer matches it.
  ASSERT_TRUE(test::run(e, *first.shop, "Left"));
  EXPECT_TRUE(first.for_sale_shown()) << "the jeep bought before counts as not owned again";

  Engine e1(test::front_end_options());
  e1.store().set_int("Coincount", 20000);
  Shop second = build_shop<Car_Selection1>(e1, 8);
  e1.step(0.0f);
  // The positions must rise, because step_to cannot walk back to the left.
  for (int k : {3, 5}) {
    step_to(e1, second, k);
    ASSERT_TRUE(test::run(e1, *second.shop, "Buy_Function"));
  }
  const auto entries = e1.store().entries();
  std::vector<std::string> unlocks;
  for (const StoreEntry& entry : entries)
    if (entry.key.starts_with("Unlock")) unlocks.push_back(entry.key + "=" + std::to_string(entry.int_value));
  // Matches the complete list in order, so it also proves that the second shop wrote no plain
  // "Unlock" key.
  EXPECT_THAT(unlocks, ElementsAre("Unlock3=3", "Unlock5=5"));
}

// The carousels stop at their last shown position; Car_Selection1's Right at 7, where its button is
// hidden, would step past the eighth vehicle: it changes nothing, as Left at 0 does.
TEST(VehicleShops, SteppingStopsAtBothEndsWithTheirButtonsHidden) {
  struct Row {
    bool second_shop;
    int cars;
  };
  for (const Row row : {Row{false, 3}, Row{true, 8}}) {
    Engine e(test::front_end_options());
    Shop s =
        row.second_shop ? build_shop<Car_Selection1>(e, row.cars) : build_shop<Car_Selection>(e, row.cars);
    e.step(0.0f);
    EXPECT_FALSE(s.left->shown());
    ASSERT_TRUE(test::run(e, *s.shop, "Left"));
    EXPECT_EQ(s.shop->position(), 0);
    const int last = s.shop->table().last_shown;
    // Presses three times more than needed: with the last position at 7 that makes ten presses,
    // and the position must stay at 7 without a fault.
    for (int i = 0; i < last + 3; ++i) ASSERT_TRUE(test::run(e, *s.shop, "Right"));
    EXPECT_EQ(s.shop->position(), last);
    EXPECT_FALSE(s.right->shown());
    EXPECT_TRUE(s.left->shown());
    EXPECT_TRUE(s.cars[static_cast<std::size_t>(last)]->shown());
    EXPECT_EQ(e.fault_count(), 0u);
    const uint64_t before = e.log().debug.written();
    ASSERT_TRUE(test::run(e, *s.shop, "Left"));
    EXPECT_TRUE(s.right->shown());
    EXPECT_FALSE(s.cars[static_cast<std::size_t>(last)]->shown());
    EXPECT_TRUE(s.cars[static_cast<std::size_t>(last - 1)]->shown());
    if (row.second_shop) {
      EXPECT_THAT(test::lines_since(e.log().debug, before), ElementsAre("dsdfsdf7"));
    } else {
      EXPECT_THAT(test::lines_since(e.log().debug, before), IsEmpty());
    }
    while (s.shop->position() > 0) ASSERT_TRUE(test::run(e, *s.shop, "Left"));
    EXPECT_FALSE(s.left->shown());
    // No balance was stored, so an attempt to buy a priced vehicle would show the no-cash object.
    // That it stays hidden shows the purchase was not tried.
    ASSERT_TRUE(test::run(e, *s.shop, "Buy_Function"));
    EXPECT_TRUE(s.owned_shown()) << "position 0 is free; buying there does nothing";
    EXPECT_FALSE(s.no_cash->shown());
  }
}

TEST(VehicleShops, SelectStoresThePositionAndOnlyTheFirstShopGoesOn) {
  struct Row {
    bool second_shop;
    int position;
    const char* scene_after;
  };
  // An empty scene name means that no scene was loaded: the second shop stores the choice and
  // stays where it is.
  for (const Row row : {Row{false, 2, "LevelSelection 1"}, Row{true, 5, ""}}) {
    Engine e(test::front_end_options());
    Shop s = row.second_shop ? build_shop<Car_Selection1>(e, 8) : build_shop<Car_Selection>(e, 3);
    e.step(0.0f);
    step_to(e, s, row.position);
    ASSERT_TRUE(test::run(e, *s.shop, "Select_Button"));
    EXPECT_EQ(e.store().get_int("Car"), row.position);
    EXPECT_EQ(e.log().debug.lines().back(), "car selected = " + std::to_string(row.position));
    e.step(0.0f);
    EXPECT_EQ(e.scene_name(), row.scene_after);
  }
}

TEST(VehicleShops, TheGaragesBackButtonSoundsAndHomeGoesToTheMenu) {
  Engine e(test::front_end_options());
  Shop s = build_shop<Car_Selection1>(e, 8);
  e.step(0.0f);
  ASSERT_TRUE(test::run(e, *s.shop, "onClickBack"));
  // Counted before BackHome runs, so the one sound belongs to onClickBack.
  EXPECT_EQ(s.shop->btnSound->play_count, 1);
  ASSERT_TRUE(test::run(e, *s.shop, "BackHome"));
  e.step(0.0f);
  EXPECT_EQ(e.scene_name(), "MyMenu");
}

}  // namespace
}  // namespace convoy
