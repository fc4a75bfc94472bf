#include "web/page.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "play/scene_names.h"
#include "runtime/engine.h"
#include "scene/scene_folder.h"
#include "store/progress_store.h"
#include "web/web_app.h"
#include "window/audio.h"
#include "window/gl.h"
#include "window/screen.h"
#include "window/ui.h"

namespace convoy {

namespace {

constexpr double kStep = 1.0 / 60.0;
// Steps one animation frame may run to catch up (a tab coming back from the background owes seconds);
// the rest is dropped, as a paused page should not race through what it missed.
constexpr int kMaxStepsPerFrame = 8;

}  // namespace

Page::Page() = default;
Page::~Page() = default;

bool Page::start(std::string& error) {
  std::shared_ptr<SceneFolder> scenes;
  try {
    // The first scene is built as it loads, and every scene is checked right after the first frame
    // (see frame()): checking them all before it would double the time to the first frame.
    scenes = std::make_shared<SceneFolder>(kScenes);
    scenes->check_files();
    scenes_ = scenes;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  screen_ = Screen::open(1280, 720, error);
  if (!screen_) {
    error = "this browser gives the page no WebGL 2: " + error;
    return false;
  }
  audio_ = std::make_unique<Audio>();
  auto app = std::make_unique<WebApp>();
  app_ = app.get();
  EngineOptions options;
  // Store problems go to the console; the game carries on from memory as it does on the desktop.
  options.store = ProgressStore::open(kStore, [](const std::string& m) { fmt::print(stderr, "{}\n", m); });
  options.scenes = scenes;
  options.config = scenes->config();
  options.app = std::move(app);
  engine_ = std::make_unique<Engine>(std::move(options));
  engine_->log().error.echo_to(stderr);
  try {
    engine_->load_scene(scenes->name_of(0));
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool Page::frame(double now_seconds, std::string& error) {
  const double started = emscripten_get_now();
  try {
    Engine& engine = *engine_;
    if (frames_ == 1 && scenes_) {
      scenes_->validate_all();  // a bad scene file stops the game here, named, before it is reached
      scenes_.reset();
    }
    screen_->poll(engine);
    if (last_ < 0.0) {
      last_ = now_seconds;
      owed_ = kStep;  // the first frame steps at once
    }
    const double interval = now_seconds - last_;
    owed_ += interval;
    last_ = now_seconds;
    adapt_detail(interval);
    const double stepping = emscripten_get_now();
    int n = 0;
    for (; owed_ >= kStep && n < kMaxStepsPerFrame; ++n) {
      engine.step(static_cast<float>(kStep));
      owed_ -= kStep;
    }
    if (n == kMaxStepsPerFrame && owed_ > kStep) owed_ = 0.0;
    // Esc and the game's Quit cannot close a tab: both return to the main menu.
    if (screen_->closed() || app_->take_back_to_menu()) back_to_menu();
    audio_->update(engine);
    const double drawing = emscripten_get_now();
    screen_->draw(engine, false);
    ++frames_;
    if (read_back_) {
      const double drawn = emscripten_get_now();
      measured_step_ms_ += drawing - stepping;
      measured_draw_ms_ += drawn - drawing;
      unsigned char pixel[4];
      glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);  // waits for the frame's drawing
      const double ms = emscripten_get_now() - started;
      ++measured_frames_;
      measured_ms_ += ms;
      slowest_ms_ = std::max(slowest_ms_, ms);
    }
    if (frames_ == 1) EM_ASM({ Module.firstFrameAt = performance.now(); });
    const uint64_t commits = engine.store().commits();
    if (commits != saved_commits_) {
      saved_commits_ = commits;
      EM_ASM({ Module.persist(); });
    }
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

void Page::adapt_detail(double interval) {
  if (read_back_) return;  // the budget script sets the detail it measures
  WorldDraw::Detail detail = screen_->detail();
  if (!governor_.heard(interval, detail)) return;
  screen_->set_detail(detail);
  fmt::print(stderr,
             "page: frames are slow here; drawing the world with shadows {}, particles {}, at {:.0f} % "
             "resolution\n",
             detail.shadows ? "on" : "off", detail.particles ? "on" : "off", detail.scale * 100.0f);
}

void Page::back_to_menu() {
  screen_->keep_open();
  if (engine_->scene_name() != scene_names::kMainMenu) engine_->load_scene(scene_names::kMainMenu);
}

void Page::touch(int pointer, int phase, float x, float y) {
  if (engine_) screen_->pointer(*engine_, pointer, phase, x, y);
}

std::string Page::state(const std::string& name) {
  if (!engine_) return "null";
  Engine& engine = *engine_;
  std::string out = fmt::format(R"({{"scene":"{}","coins":{},"frames":{})", engine.scene_name(),
                                engine.store().get_int("Coincount"), frames_);
  if (const GameObject* player = engine.find_with_tag("Player")) {
    const Vec3 p = player->position();
    const Vec3 h = player->rotation() * Vec3(0, 0, 1);
    out += fmt::format(R"(,"position":[{},{},{}],"heading":[{},{},{}])", p.x, p.y, p.z, h.x, h.y, h.z);
  }
  out += fmt::format(R"(,"objects":{},"shapes":{},"shadows":{},"particles":{},"scale":{})",
                     engine.object_count(), screen_->shapes(), screen_->detail().shadows,
                     screen_->detail().particles, screen_->detail().scale);
  out += fmt::format(R"(,"measured_frames":{},"measured_ms":{},"slowest_ms":{},"step_ms":{},"draw_ms":{})",
                     measured_frames_, measured_ms_, slowest_ms_, measured_step_ms_, measured_draw_ms_);
  const GameObject* o = name.empty() ? nullptr : engine.find_by_name(name);
  if (o) out += o->shown() ? R"(,"shown":true)" : R"(,"shown":false)";
  const ScreenRect* rect = o && o->shown() ? o->find<ScreenRect>() : nullptr;
  if (rect) {
    const PixelRect r = layout_rect(*rect, screen_->width(), screen_->height());
    out += fmt::format(R"(,"rect":[{},{},{},{}])", r.x, r.y, r.w, r.h);
  }
  return out + "}";
}

void Page::measure_level(const std::string& scene, const std::string& key, int value) {
  if (!engine_) return;
  engine_->store().set_int(key, value);
  engine_->load_scene(scene);
  read_back_ = true;
  measured_frames_ = 0;
  measured_ms_ = slowest_ms_ = measured_step_ms_ = measured_draw_ms_ = 0.0;
}

void Page::move_player(float x, float y, float z) {
  if (GameObject* player = engine_ ? engine_->find_with_tag("Player") : nullptr)
    player->set_position(Vec3(x, y, z));
}

void Page::set_detail(bool shadows, bool particles, float scale) {
  if (!screen_) return;
  // At half resolution or below the plants are held as near as the low detail holds them.
  WorldDraw::Detail detail{.shadows = shadows,
                           .particles = particles,
                           .scale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f};
  if (detail.scale <= WorldDraw::kLowDetail.scale) detail.plants = WorldDraw::kLowDetail.plants;
  screen_->set_detail(detail);
}

void Page::save() {
  if (!engine_) return;
  engine_->store().flush();
  EM_ASM({ Module.persist(); });
}

}  // namespace convoy
