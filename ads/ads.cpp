/*
 * Binds the three script classes of this folder to their names in the given registry.
 */
#include "ads/ads.h"

#include "ads/ads_manager.h"
#include "ads/demo_script.h"

namespace convoy {

void register_ads(Registry& r) {
  register_class<AdsManager>(r, "AdsManager");
  register_class<DemoScript>(r, "DemoScript");
  register_class<RewardADDs>(r, "RewardADDs");
}

}  // namespace convoy
