/*
 * Simulates an ad service in memory, gates URLs before they are opened, and draws random integers
 * from a range. Each simulated ad call leaves a text record, and ads are addressed by their
 * position in a vector. Loading only starts a countdown; the update call must be run with elapsed
 * seconds before an ad counts as loaded.
 */
#include "services/services.h"

#include <fmt/format.h>

#include "core/log.h"

namespace convoy {

const char* to_string(AdPosition p) {
  switch (p) {
    case AdPosition::kTop:
      return "top";
    case AdPosition::kTopLeft:
      return "top-left";
    case AdPosition::kTopRight:
      return "top-right";
    case AdPosition::kBottom:
      return "bottom";
    case AdPosition::kBottomLeft:
      return "bottom-left";
    case AdPosition::kBottomRight:
      return "bottom-right";
    case AdPosition::kCenter:
      return "center";
  }
  // Reached only by a value outside the named enumerators.
  return "?";
}

std::string to_string(AdSize s) {
  switch (s.kind) {
    case AdSizeKind::kBanner:
      return "banner";
    case AdSizeKind::kSmartBanner:
      return "smart";
    case AdSizeKind::kCustom:
      return fmt::format("{}x{}", s.width, s.height);
  }
  return "?";
}

void SimulatedAds::initialize(const std::string& app_id) {
  app_ids_.push_back(app_id);
  record("initialize " + app_id);
}

int SimulatedAds::create_banner(const std::string& unit_id, AdSize size, AdPosition position) {
  banners_.push_back(Banner{unit_id, size, position, false, false, -1.0});
  // The id is the new entry's index, so the first banner is 0. Destroying an interstitial keeps
  // its entry, which leaves other ids unchanged.
  const int id = static_cast<int>(banners_.size()) - 1;
  record(fmt::format("banner {} create {} {} {}", id, unit_id, to_string(size), to_string(position)));
  return id;
}

SimulatedAds::Banner* SimulatedAds::banner(int id) {
  return id >= 0 && static_cast<std::size_t>(id) < banners_.size() ? &banners_[static_cast<std::size_t>(id)]
                                                                   : nullptr;
}
SimulatedAds::Interstitial* SimulatedAds::interstitial(int id) {
  return id >= 0 && static_cast<std::size_t>(id) < interstitials_.size()
             ? &interstitials_[static_cast<std::size_t>(id)]
             : nullptr;
}
const SimulatedAds::Interstitial* SimulatedAds::interstitial(int id) const {
  return const_cast<SimulatedAds*>(this)->interstitial(id);
}

void SimulatedAds::load_banner(int id, const AdRequest&) {
  record(fmt::format("banner {} load", id));
  // An unknown id is still recorded but changes nothing. Loading again restarts the countdown.
  if (Banner* b = banner(id)) b->load_left = load_delay_;
}
void SimulatedAds::show_banner(int id) {
  record(fmt::format("banner {} show", id));
  if (Banner* b = banner(id)) b->shown = true;
}
void SimulatedAds::hide_banner(int id) {
  record(fmt::format("banner {} hide", id));
  if (Banner* b = banner(id)) b->shown = false;
}
int SimulatedAds::create_interstitial(const std::string& unit_id) {
  interstitials_.push_back(Interstitial{unit_id, false, false, 0, -1.0});
  const int id = static_cast<int>(interstitials_.size()) - 1;
  record(fmt::format("interstitial {} create {}", id, unit_id));
  return id;
}
void SimulatedAds::load_interstitial(int id, const AdRequest&) {
  Interstitial* i = interstitial(id);
  if (i && i->destroyed) {
    record(fmt::format("interstitial {} load ignored (destroyed)", id));
    return;
  }
  record(fmt::format("interstitial {} load", id));
  if (i) i->load_left = load_delay_;
}
bool SimulatedAds::interstitial_loaded(int id) const {
  const Interstitial* i = interstitial(id);
  const bool loaded = i && !i->destroyed && i->loaded;
  // Even this query adds a record, so polling it lengthens the recorded sequence.
  record(fmt::format("interstitial {} is-loaded {}", id, loaded ? "yes" : "no"));
  return loaded;
}
void SimulatedAds::show_interstitial(int id) {
  record(fmt::format("interstitial {} show", id));
  // Showing before the load has finished, or twice after one load, is recorded but not counted in
  // shows.
  if (Interstitial* i = interstitial(id); i && !i->destroyed && i->loaded) {
    ++i->shows;
    i->loaded = false;  // an interstitial is shown once per load
  }
}
void SimulatedAds::destroy_interstitial(int id) {
  record(fmt::format("interstitial {} destroy", id));
  if (Interstitial* i = interstitial(id)) {
    i->destroyed = true;
    i->loaded = false;
  }
}
void SimulatedAds::update(double real_seconds) {
  for (Banner& b : banners_) {
    // A negative load_left means no load is running. With a delay of 1.0 and steps of 0.4, it goes
    // 0.6, 0.2, then below zero, and the third update finishes the load. A delay of 0 finishes at
    // the next update.
    if (b.load_left >= 0.0 && (b.load_left -= real_seconds) <= 0.0) {
      b.load_left = -1.0;
      b.loaded = true;
    }
  }
  for (Interstitial& i : interstitials_) {
    if (i.load_left >= 0.0 && (i.load_left -= real_seconds) <= 0.0) {
      // Without this reset, a countdown ending at exactly 0.0 would finish again next time and
      // make a shown interstitial loaded once more.
      i.load_left = -1.0;
      // An interstitial destroyed during its countdown must stay unloaded.
      i.loaded = !i.destroyed;
    }
  }
}

bool is_openable_url(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("https://"))
    rest = url.substr(8);
  else if (url.starts_with("http://"))
    rest = url.substr(7);
  else
    return false;
  if (rest.empty() || rest.front() == '/') return false;  // needs a host
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the test below; the cast
    // lets UTF-8 text through.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool AppServices::open_url(std::string_view url) {
  if (!is_openable_url(url)) {
    if (log_)
      log_->error.write(fmt::format("open url refused (only http and https are opened): \"{}\"", url));
    return false;
  }
  // Only accepted URLs are kept in opened_. The log is optional, and the result is the same
  // without it.
  opened_.emplace_back(url);
  if (log_) log_->error.write(fmt::format("open url: {}", url));
  return true;
}

// Both ends are included. An empty or single-value range returns lo without drawing, so the
// generator does not advance.
int32_t Random::range(int32_t lo, int32_t hi) {
  if (hi <= lo) return lo;
  // Rejection sampling on the raw 64-bit output: the same numbers with every standard library.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  // The largest multiple of span that fits. For a span of 6, the top four 64-bit values are drawn
  // again; keeping them would favour the low remainders.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t x;
  do x = gen_();
  while (x >= limit);
  // For range(1, 6), x = 20 leaves remainder 2 and gives 3. Adding in 64 bits avoids overflow on
  // wide ranges.
  return static_cast<int32_t>(static_cast<int64_t>(lo) + static_cast<int64_t>(x % span));
}

}  // namespace convoy
