/*
 * Turns ad requests from scripts into calls on the ads SDK, which knows each banner and the
 * interstitial by an integer handle. A view number ties the parts together: it is the index into
 * kViews and views_ and the template argument of the show and hide operations. on_create settles
 * which manager stays and initialises the SDK; on_start then reads the unit identifiers, creates
 * the views and shows the first banner. A banner show or hide that comes before its handle exists
 * makes no SDK call.
 */
#include "ads/ads_manager.h"

#include <fmt/format.h>

#include "play/progress.h"
#include "runtime/engine.h"

namespace convoy {

namespace {

// Row order must match AdsManager::View, since InitilizePlumo casts the row index to a View: row
// 5, "TopLeftLarge", is kTopLeftLarge. Moving a row alone would give it another view's unit
// identifier and could make show(kTopLeft) act on the wrong banner.
struct ViewRow {
  const char* name;  // after Show / Hide in the operation names
  AdSizeKind size;
  AdPosition position;
};

// The creation order and each view's identifier field, size and position.
constexpr std::array<ViewRow, AdsManager::kViewCount> kViews{{
    {"Smart", AdSizeKind::kSmartBanner, AdPosition::kTop},
    {"TopLeft", AdSizeKind::kBanner, AdPosition::kTopLeft},
    {"TopRight", AdSizeKind::kBanner, AdPosition::kTopRight},
    {"BottomLeft", AdSizeKind::kBanner, AdPosition::kBottomLeft},
    {"BottomRight", AdSizeKind::kBanner, AdPosition::kBottomRight},
    {"TopLeftLarge", AdSizeKind::kCustom, AdPosition::kTopLeft},
    {"TopRightLarge", AdSizeKind::kCustom, AdPosition::kTopRight},
    {"BottomLeftLarge", AdSizeKind::kCustom, AdPosition::kBottomLeft},
    {"BottomRightLarge", AdSizeKind::kCustom, AdPosition::kBottomRight},
}};

// The member templates need V at compile time, so a pack expansion stands in for a loop. V = 1
// registers "ShowBannerTopLeft" for ShowBanner<1> and "HideBannerTopLeft" for HideBanner<1>.
template <int... V>
void describe_views(ClassBuilder<AdsManager>& c, std::integer_sequence<int, V...>) {
  (c.op(std::string("ShowBanner") + kViews[V].name, &AdsManager::ShowBanner<V>), ...);
  (c.op(std::string("HideBanner") + kViews[V].name, &AdsManager::HideBanner<V>), ...);
}

}  // namespace

void AdsManager::describe(ClassBuilder<AdsManager>& c) {
  c.field("isTest", &AdsManager::isTest);
  describe_views(c, std::make_integer_sequence<int, kViewCount>{});
  c.op("ShowInterstitial", &AdsManager::ShowInterstitial)
      .op("DestroyInterstitial", &AdsManager::DestroyInterstitial)
      .op("InitilizePlumo", &AdsManager::InitilizePlumo)
      .op("OrvelAds", &AdsManager::OrvelAds)
      .op("GamePlay", &AdsManager::GamePlay)
      .op("Exit", &AdsManager::Exit);
}

Ref<AdsManager>& AdsManager::Instance(Engine& engine) {
  Ref<AdsManager>& registered = engine.class_values<AdsManager>()._instance;
  if (!registered) {
    // A caller may get here before the manager's own on_create has run; on_create then finds
    // itself registered and leaves its object alone.
    if (AdsManager* first = engine.find_first<AdsManager>()) {
      registered = first;
      engine.keep_across_loads(first->game_object());
    }
  }
  return registered;
}

void AdsManager::on_create() {
  Ref<AdsManager>& registered = values<AdsManager>()._instance;
  if (!registered) {
    registered = this;
    engine().keep_across_loads(game_object());
  } else if (registered.get() != this) {
    engine().destroy(game_object());
  }
  engine().ads().initialize(engine().config_value(ad_config::kAppId));
}

const std::string& AdsManager::banner_unit(View v) const {
  // Nine views share four identifiers: a corner's large view uses the same one as its small view,
  // the smart banner takes the top-left one, and the default covers both bottom-right views.
  switch (v) {
    case kSmart:
    case kTopLeft:
    case kTopLeftLarge:
      return bannerTopL;
    case kTopRight:
    case kTopRightLarge:
      return bannerTopR;
    case kBottomLeft:
    case kBottomLeftLarge:
      return bannerBottomL;
    default:
      return bannerBottomR;
  }
}

void AdsManager::on_start() {
  const std::string banner =
      engine().config_value(isTest ? ad_config::kTestBannerUnit : ad_config::kBannerUnit);
  bannerTopL = bannerTopR = bannerBottomL = bannerBottomR = banner;
  interstitialID =
      engine().config_value(isTest ? ad_config::kTestInterstitialUnit : ad_config::kInterstitialUnit);
  orvelID =
      engine().config_value(isTest ? ad_config::kSecondNetworkTestGameId : ad_config::kSecondNetworkGameId);
  // The identifiers must be set by now, because they are handed to the SDK as each view is
  // created. The banner is shown last because it needs its handle.
  InitilizePlumo();
  RequestInterstitial();
  ShowBannerTopLeft();
}

void AdsManager::InitilizePlumo() {
  AdsSdk& sdk = engine().ads();
  for (int v = 0; v < kViewCount; ++v) {
    const ViewRow& row = kViews[static_cast<std::size_t>(v)];
    AdSize size{row.size};
    if (row.size == AdSizeKind::kCustom)
      size = AdSize{AdSizeKind::kCustom, largeBannerWidth, largeBannerHeight};
    const int id = sdk.create_banner(banner_unit(static_cast<View>(v)), size, row.position);
    views_[static_cast<std::size_t>(v)] = id;
    sdk.load_banner(id, createAdRequest());
    sdk.hide_banner(id);
  }
  interstitial_ = sdk.create_interstitial(interstitialID);
  sdk.load_interstitial(interstitial_, createAdRequest());
}

bool AdsManager::shows_allowed() const { return store().get_int(keys::kRemoveAD) == 0; }

// A show or hide before the first activation has created the views does nothing but warn.
int AdsManager::created_view(View v, const char* op) const {
  const int id = view(v);
  if (id == kNoView)
    engine().log().error.write(
        fmt::format("AdsManager: {}Banner{} before the banner views exist; nothing done", op,
                    kViews[static_cast<std::size_t>(v)].name));
  return id;
}

void AdsManager::show(View v) {
  // The gate comes first, so with ads removed an early show returns without the error line. hide
  // has no gate, so a banner already up can still be taken down.
  if (!shows_allowed()) return;
  if (const int id = created_view(v, "Show"); id != kNoView) engine().ads().show_banner(id);
}

void AdsManager::hide(View v) {
  if (const int id = created_view(v, "Hide"); id != kNoView) engine().ads().hide_banner(id);
}

void AdsManager::RequestInterstitial() {
  if (interstitial_ == kNoView) {
    engine().log().error.write(
        "AdsManager: an interstitial load before the interstitial exists; nothing loaded");
    return;
  }
  engine().ads().load_interstitial(interstitial_, createAdRequest());
}

void AdsManager::ShowInterstitial() {
  AdsSdk& sdk = engine().ads();
  if (shows_allowed()) {
    if (interstitial_ != kNoView && sdk.interstitial_loaded(interstitial_))
      sdk.show_interstitial(interstitial_);
    RequestInterstitial();
  }
  RequestInterstitial();
}

void AdsManager::DestroyInterstitial() {
  if (!shows_allowed() || interstitial_ == kNoView) return;
  engine().ads().destroy_interstitial(interstitial_);
}

}  // namespace convoy
