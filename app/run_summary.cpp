/*
 * Turns what a run showed frame by frame into one line of text. after_frame runs watch for both
 * controller types; watch resets level_ when a new controller instance appears and calls finish
 * once an outcome panel is shown. finish appends an Outcome built by comparing the store with the
 * copy taken at the level's start, and summary words the collected outcomes. Both controllers
 * share the one level_, which the latest to start overwrites.
 */
#include "app/run_summary.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "play/level_choice.h"
#include "play/progress.h"
#include "runtime/engine.h"

namespace convoy {

namespace {

// A twenty-level run lists its first few outcomes and counts the rest: one line stays one line.
constexpr std::size_t kOutcomesNamed = 4;

// Binary search, so entries must be sorted by key. A missing key and a float entry both read as 0.
int32_t stored_int(const std::vector<StoreEntry>& entries, std::string_view key) {
  auto it = std::lower_bound(entries.begin(), entries.end(), key,
                             [](const StoreEntry& e, std::string_view k) { return e.key < k; });
  return it != entries.end() && it->key == key && !it->is_float ? it->int_value : 0;
}

// The level an unlock key of a set names: the set's prefix followed by nothing but digits.
std::optional<int32_t> unlocked_level(std::string_view key, std::string_view prefix) {
  // The size test also turns away a bare prefix, so digits has at least one character for front()
  // to read.
  if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view digits = key.substr(prefix.size());
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.front() == '+') return std::nullopt;
  return n;
}

std::string level_name(bool snow, int32_t number) {
  return fmt::format("{}level {}", snow ? "snow " : "", number);
}

}  // namespace

template <class Controller>
void PlayWatch::watch(Engine& engine, Ref<Controller>& tracked, bool snow) {
  Controller* live = engine.class_values<Controller>().instance.get();
  if (!live) return;
  if (tracked.get() != live) {
    tracked = live;
    const LevelSet& set = snow ? kSnowLevelSet : kFirstLevelSet;
    // The level the scene presents: the twenty-level screen's choice while it stands, else the
    // set's stored choice (as the level setup reads them).
    const LevelHandlerValues& screen = engine.class_values<LevelHandlerValues>();
    level_ = Level{};
    level_.snow = snow;
    level_.number =
        !snow && screen.present_levelNo1 ? screen.levelNo1 : engine.store().get_int(set.selected_key);
    // The clock already includes this frame, so its length is taken off: first seen at 5.02 s
    // after a 0.02 s step, the level started at 5.00 s.
    level_.started = engine.game_time() - engine.delta_time();
    level_.store = engine.store().entries();
  }
  const GameObject* complete = live->CompletePanel.get();
  const GameObject* failed = live->FailedPanel.get();
  // The first panel seen settles the level until a new controller resets level_. Complete is
  // tested first, so it counts when both panels come up in one frame.
  if (!level_.won && !level_.failed && complete && complete->shown()) finish(engine, true);
  if (!level_.won && !level_.failed && failed && failed->shown()) finish(engine, false);
}

void PlayWatch::after_frame(Engine& engine) {
  watch(engine, first_, false);
  watch(engine, snow_, true);
}

void PlayWatch::finish(Engine& engine, bool won) {
  (won ? level_.won : level_.failed) = true;
  Outcome o;
  o.won = won;
  o.snow = level_.snow;
  o.number = level_.number;
  o.seconds = engine.game_time() - level_.started;
  const std::vector<StoreEntry> now = engine.store().entries();
  // A difference of balances: 1000 coins at the start and 1400 now give 400, and a smaller balance
  // now gives a negative number.
  o.coins = stored_int(now, keys::kCoincount) - stored_int(level_.store, keys::kCoincount);
  const std::string_view prefix = (level_.snow ? kSnowLevelSet : kFirstLevelSet).unlock_prefix;
  for (const StoreEntry& e : now) {
    // An unlock counts only if its key was 0 or absent at the start and is a nonzero integer now.
    if (e.is_float || e.int_value == 0 || stored_int(level_.store, e.key) != 0) continue;
    if (auto n = unlocked_level(e.key, prefix)) o.unlocked.push_back(*n);
  }
  outcomes_.push_back(std::move(o));
}

std::string PlayWatch::summary(Engine& engine) const {
  if (outcomes_.empty())
    return fmt::format("no level won or failed; the run ended in scene \"{}\" after {:.1f} s of game time",
                       engine.scene_name(), engine.game_time());
  std::string line;
  for (std::size_t i = 0; i < outcomes_.size() && i < kOutcomesNamed; ++i) {
    const Outcome& o = outcomes_[i];
    if (!line.empty()) line += "; ";
    const std::string level = level_name(o.snow, o.number);
    if (!o.won) {
      line += fmt::format("{} failed after {:.1f} s", level, o.seconds);
      continue;
    }
    line += fmt::format("{} won in {:.1f} s: {} coin{}", level, o.seconds, o.coins, o.coins == 1 ? "" : "s");
    for (const int32_t n : o.unlocked) line += fmt::format(", {} unlocked", level_name(o.snow, n));
  }
  if (outcomes_.size() > kOutcomesNamed) {
    // Counts the named outcomes too: six outcomes, five of them won, end in "and 2 more (5 won, 1
    // failed in all)".
    const auto won =
        std::count_if(outcomes_.begin(), outcomes_.end(), [](const Outcome& o) { return o.won; });
    line += fmt::format("; and {} more ({} won, {} failed in all)", outcomes_.size() - kOutcomesNamed, won,
                        static_cast<std::ptrdiff_t>(outcomes_.size()) - won);
  }
  return line;
}

}  // namespace convoy
