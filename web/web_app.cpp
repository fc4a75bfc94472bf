#include "web/web_app.h"

#include <string>

#include <emscripten.h>

namespace convoy {
namespace {

// noopener: the store page gets no handle back on the game's page.
EM_JS(void, open_in_new_tab, (const char* address),
      { window.open(UTF8ToString(address), "_blank", "noopener"); });

}  // namespace

bool WebApp::open_url(std::string_view url) {
  if (!AppServices::open_url(url)) return false;
  const std::string address(url);
  open_in_new_tab(address.c_str());
  return true;
}

}  // namespace convoy
