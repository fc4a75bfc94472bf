#pragma once
// App services on a desktop: an address the game may open (http or https only, checked by the base)
// goes to the desktop's opener, started directly with the address as its one argument, never through
// a shell, so no character of it is ever interpreted.

#include "services/services.h"

namespace convoy {

class DesktopApp : public AppServices {
 public:
  bool open_url(std::string_view url) override;
};

}  // namespace convoy
