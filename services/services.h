#pragma once
// Platform services besides the scene: the ads SDK seam with its simulated SDK, app services (quit,
// open a URL), and the seeded random generator.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace convoy {

struct Log;

enum class AdSizeKind : uint8_t { kBanner, kSmartBanner, kCustom };
struct AdSize {
  AdSizeKind kind = AdSizeKind::kBanner;
  int32_t width = 320;
  int32_t height = 50;
};
enum class AdPosition : uint8_t { kTop, kTopLeft, kTopRight, kBottom, kBottomLeft, kBottomRight, kCenter };
// A default ad request; nothing is ever added to one.
struct AdRequest {};

const char* to_string(AdPosition p);
std::string to_string(AdSize s);

// The advertising SDK as the game sees it. Views are named by the handle the create call returns.
class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  virtual void initialize(const std::string& app_id) = 0;
  virtual int create_banner(const std::string& unit_id, AdSize size, AdPosition position) = 0;
  virtual void load_banner(int banner, const AdRequest& request) = 0;
  virtual void show_banner(int banner) = 0;
  virtual void hide_banner(int banner) = 0;
  virtual int create_interstitial(const std::string& unit_id) = 0;
  virtual void load_interstitial(int interstitial, const AdRequest& request) = 0;
  virtual bool interstitial_loaded(int interstitial) const = 0;
  virtual void show_interstitial(int interstitial) = 0;
  virtual void destroy_interstitial(int interstitial) = 0;
  // Real time passes (loads complete outside game time).
  virtual void update(double real_seconds) { (void)real_seconds; }
};

// Headless SDK: records every call as a line ("banner 1 show", "interstitial 0 is-loaded no") and
// completes loads after a set delay of real time; a load of a destroyed interstitial is recorded as
// ignored.
class SimulatedAds : public AdsSdk {
 public:
  struct Banner {
    std::string unit_id;
    AdSize size;
    AdPosition position = AdPosition::kTop;
    bool loaded = false;
    bool shown = false;
    double load_left = -1.0;
  };
  struct Interstitial {
    std::string unit_id;
    bool loaded = false;
    bool destroyed = false;
    int shows = 0;
    double load_left = -1.0;
  };

  explicit SimulatedAds(double load_delay_seconds = 0.5) : load_delay_(load_delay_seconds) {}

  void initialize(const std::string& app_id) override;
  int create_banner(const std::string& unit_id, AdSize size, AdPosition position) override;
  void load_banner(int banner, const AdRequest& request) override;
  void show_banner(int banner) override;
  void hide_banner(int banner) override;
  int create_interstitial(const std::string& unit_id) override;
  void load_interstitial(int interstitial, const AdRequest& request) override;
  bool interstitial_loaded(int interstitial) const override;
  void show_interstitial(int interstitial) override;
  void destroy_interstitial(int interstitial) override;
  void update(double real_seconds) override;

  const std::vector<std::string>& calls() const { return calls_; }
  const std::vector<Banner>& banners() const { return banners_; }
  const std::vector<Interstitial>& interstitials() const { return interstitials_; }
  const std::vector<std::string>& initialized_with() const { return app_ids_; }

 private:
  // The is-loaded query is a const call of the seam, and it is recorded too.
  void record(std::string line) const { calls_.push_back(std::move(line)); }
  Banner* banner(int id);
  Interstitial* interstitial(int id);
  const Interstitial* interstitial(int id) const;

  double load_delay_;
  mutable std::vector<std::string> calls_;
  std::vector<std::string> app_ids_;
  std::vector<Banner> banners_;
  std::vector<Interstitial> interstitials_;
};

// True for an absolute http or https URL with a host and no whitespace or control characters.
bool is_openable_url(std::string_view url);

// Quit and open-URL. Headless, both are recorded and logged; nothing is ever started through a shell.
class AppServices {
 public:
  virtual ~AppServices() = default;
  virtual void quit() { quit_requested_ = true; }
  // Returns false (and opens nothing) for anything but an http or https URL.
  virtual bool open_url(std::string_view url);
  bool quit_requested() const { return quit_requested_; }
  const std::vector<std::string>& opened_urls() const { return opened_; }
  void set_log(Log* log) { log_ = log; }

 protected:
  Log* log_ = nullptr;

 private:
  bool quit_requested_ = false;
  std::vector<std::string> opened_;
};

// Seeded uniform integers, the same sequence on every platform for a seed.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t seed) { gen_.seed(seed); }
  // Uniform in [lo, hi]; lo when hi < lo.
  int32_t range(int32_t lo, int32_t hi);

 private:
  std::mt19937_64 gen_;
};

}  // namespace convoy
