#pragma once
// The ad buttons of a demo screen, each forwarding to the registered ads manager, and the reward
// script that has no behaviour at all.

#include "runtime/script.h"

namespace convoy {

class DemoScript : public Script {
 public:
  static void describe(ClassBuilder<DemoScript>& c);
  void ShowInterstitial();
  void ShowBanner();
  void ShowBannerLarge();
  void HideBanner();
  void HideBannerLarge();
};

class RewardADDs : public Script {};

}  // namespace convoy
