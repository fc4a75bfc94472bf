// The page's entry: the game starts once the page's script has fetched the scenes and loaded the saved
// files, then runs one frame per animation frame of the browser. Errors reach the page as text.

#include <emscripten.h>

#include <string>

#include "app/demo_scripts.h"
#include "game/game.h"
#include "web/page.h"

namespace {

convoy::Page page;

EM_JS(void, show_error_text, (const char* text), { Module.showError(UTF8ToString(text)); });

void show_error(const std::string& text) { show_error_text(text.c_str()); }

void frame() {
  std::string error;
  if (page.frame(emscripten_get_now() / 1000.0, error)) return;
  emscripten_cancel_main_loop();
  show_error(error);
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void convoy_pointer(int pointer, int phase, float x, float y) {
  page.touch(pointer, phase, x, y);
}
EMSCRIPTEN_KEEPALIVE void convoy_save() { page.save(); }
EMSCRIPTEN_KEEPALIVE void convoy_measure_level(const char* scene, const char* key, int value) {
  page.measure_level(scene, key, value);
}
EMSCRIPTEN_KEEPALIVE void convoy_move_player(float x, float y, float z) { page.move_player(x, y, z); }
EMSCRIPTEN_KEEPALIVE void convoy_set_detail(int shadows, int particles, float scale) {
  page.set_detail(shadows != 0, particles != 0, scale);
}
// The game's state for the browser tests (see Page::state); the text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* convoy_state(const char* name) {
  static std::string text;
  text = page.state(name ? name : "");
  return text.c_str();
}
}

int main() {
  convoy::register_game();
  convoy::register_demo_scripts();
  std::string error;
  if (!page.start(error)) {
    show_error(error);
    return 1;
  }
  // 0: the browser's animation frame sets the pace; the page steps fixed 60 Hz steps within it.
  EM_ASM({ Module.fitCanvas(); });
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
