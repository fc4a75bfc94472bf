#pragma once
// The browser page: app services as a page has them. An address the game opens (http or https only,
// checked by the base) goes to a new tab through window.open, its text handed over as a string, never
// as code. Quit cannot close a tab, so it asks the page to go back to the main menu instead.

#include "services/services.h"

namespace convoy {

class WebApp : public AppServices {
 public:
  bool open_url(std::string_view url) override;
  void quit() override { back_to_menu_ = true; }
  // True once after each quit.
  bool take_back_to_menu() {
    const bool asked = back_to_menu_;
    back_to_menu_ = false;
    return asked;
  }

 private:
  bool back_to_menu_ = false;
};

}  // namespace convoy
