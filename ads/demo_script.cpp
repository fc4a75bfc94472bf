/*
 * Forwards five button operations to the ads manager, asking AdsManager::Instance for it on each
 * call instead of keeping a reference, so no manager has to exist until a button is used.
 */
#include "ads/demo_script.h"

#include "ads/ads_manager.h"
#include "runtime/engine.h"

namespace convoy {

void DemoScript::describe(ClassBuilder<DemoScript>& c) {
  c.op("ShowInterstitial", &DemoScript::ShowInterstitial)
      .op("ShowBanner", &DemoScript::ShowBanner)
      .op("ShowBannerLarge", &DemoScript::ShowBannerLarge)
      .op("HideBanner", &DemoScript::HideBanner)
      .op("HideBannerLarge", &DemoScript::HideBannerLarge);
}

void DemoScript::ShowInterstitial() { AdsManager::Instance(engine())->ShowInterstitial(); }
void DemoScript::ShowBanner() { AdsManager::Instance(engine())->ShowBannerTopLeft(); }
// The large pair works the top-right view, the plain pair the top-left.
void DemoScript::ShowBannerLarge() { AdsManager::Instance(engine())->ShowBannerTopRightLarge(); }
void DemoScript::HideBanner() { AdsManager::Instance(engine())->HideBannerTopLeft(); }
void DemoScript::HideBannerLarge() { AdsManager::Instance(engine())->HideBannerTopRightLarge(); }

}  // namespace convoy
