#pragma once
// The ads manager: the one advertising component of a run. The first manager created registers
// class-wide and survives every scene load; it initialises the SDK, creates, loads and hides nine
// banner views and creates and loads the interstitial once, and serves show and hide operations.
// Every show is gated by "RemoveAD" (0 lets it through); hides are not. A duplicate destroys its own
// object at creation (after initialising the SDK), so it never gets a first activation.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/script.h"
#include "services/services.h"

namespace convoy {

// Configuration keys of the identifiers (scenes/config.json).
namespace ad_config {
inline constexpr std::string_view kAppId = "ads.appId";
inline constexpr std::string_view kBannerUnit = "ads.bannerUnit";
inline constexpr std::string_view kInterstitialUnit = "ads.interstitialUnit";
inline constexpr std::string_view kTestBannerUnit = "ads.testBannerUnit";
inline constexpr std::string_view kTestInterstitialUnit = "ads.testInterstitialUnit";
inline constexpr std::string_view kSecondNetworkGameId = "ads.secondNetworkGameId";
inline constexpr std::string_view kSecondNetworkTestGameId = "ads.secondNetworkTestGameId";
}  // namespace ad_config

class AdsManager : public Script {
 public:
  struct ClassValues {
    Ref<AdsManager> _instance;
  };

  // The nine banner views, in the order they are created.
  enum View : int {
    kSmart,
    kTopLeft,
    kTopRight,
    kBottomLeft,
    kBottomRight,
    kTopLeftLarge,
    kTopRightLarge,
    kBottomLeftLarge,
    kBottomRightLarge,
    kViewCount
  };
  static constexpr int kNoView = -1;

  bool isTest = false;

  static void describe(ClassBuilder<AdsManager>& c);
  // The registered manager; when none is live, the first live manager of the loaded scenes, which is
  // then registered and kept across loads. Empty when there is none: `->` on it is a script fault.
  static Ref<AdsManager>& Instance(Engine& engine);

  void on_create();
  void on_start();

  template <int V>
  void ShowBanner() {
    show(static_cast<View>(V));
  }
  template <int V>
  void HideBanner() {
    hide(static_cast<View>(V));
  }
  void ShowBannerTopLeft() { show(kTopLeft); }
  void ShowBannerTopRightLarge() { show(kTopRightLarge); }
  void HideBannerTopLeft() { hide(kTopLeft); }
  void HideBannerTopRightLarge() { hide(kTopRightLarge); }
  void ShowInterstitial();
  void DestroyInterstitial();
  void InitilizePlumo();
  // They stand for a second ad network that is not wired in.
  void OrvelAds() {}
  void GamePlay() {}
  void Exit() {}

  // The SDK's handles (kNoView until created), the identifiers as chosen at first activation.
  int view(View v) const { return views_[static_cast<std::size_t>(v)]; }
  int interstitial() const { return interstitial_; }
  const std::string& banner_unit(View v) const;
  const std::string& interstitial_unit() const { return interstitialID; }
  const std::string& orvel_id() const { return orvelID; }

 private:
  bool shows_allowed() const;
  int created_view(View v, const char* op) const;
  void show(View v);
  void hide(View v);
  void RequestInterstitial();
  AdRequest createAdRequest() const { return AdRequest{}; }
  void InitilizeOrvel() {}

  std::array<int, kViewCount> views_{kNoView, kNoView, kNoView, kNoView, kNoView,
                                     kNoView, kNoView, kNoView, kNoView};
  int interstitial_ = kNoView;
  std::string bannerTopL;
  std::string bannerTopR;
  std::string bannerBottomL;
  std::string bannerBottomR;
  std::string interstitialID;
  std::string orvelID;
  // The SDK's size units; not set with the scene.
  int32_t largeBannerWidth = 280;
  int32_t largeBannerHeight = 250;
};

}  // namespace convoy
