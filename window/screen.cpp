#include "window/screen.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <fmt/format.h>
#include <stb/stb_image_write.h>

#include "core/file_output.h"
#include "runtime/engine.h"
#include "window/camera.h"
#include "window/keys.h"

namespace convoy {

namespace {

const Color kAdFill{0.13f, 0.13f, 0.16f, 0.95f};
const Color kAdInk{1.0f, 0.85f, 0.2f, 1.0f};

Screen* self(GLFWwindow* w) { return static_cast<Screen*>(glfwGetWindowUserPointer(w)); }

// Mesa's llvmpipe, softpipe or swrast: the GL of a machine without a GPU (and of Xvfb).
bool software_renderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
    if (renderer.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace

double Screen::now() { return glfwGetTime(); }

std::unique_ptr<Screen> Screen::open(int width, int height, std::string& error) {
#ifndef __EMSCRIPTEN__  // the page's canvas is the display
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) {
    error = "no display";
    return nullptr;
  }
#endif
  if (!glfwInit()) {
    error = "the display cannot be opened";
    return nullptr;
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
#ifdef __EMSCRIPTEN__
  // A page cannot tell a GPU from the browser's software renderer (WebGL hides the renderer's name),
  // and there four samples cost about 40 % of the frame; phones draw at their pixel ratio, where
  // edges show little, so the page asks for none.
  glfwWindowHint(GLFW_SAMPLES, 0);
#else
  // Smooth edges where the GL offers multisampling (a soft request: without it the window still opens).
  glfwWindowHint(GLFW_SAMPLES, 4);
#endif
  std::unique_ptr<Screen> s(new Screen());
  s->window_ = glfwCreateWindow(width, height, "Convoy", nullptr, nullptr);
  if (!s->window_) {
    error = "no OpenGL 3.3 core context (Mesa's software renderer, libgl1-mesa-dri, provides one)";
    return nullptr;
  }
  glfwMakeContextCurrent(s->window_);
  // A renderer in software shades every sample on the CPU: four samples cost it about as much as the
  // rest of the frame, so there the window opens again with one.
  if (software_renderer()) {
    glfwDestroyWindow(s->window_);
    glfwWindowHint(GLFW_SAMPLES, 0);
    s->window_ = glfwCreateWindow(width, height, "Convoy", nullptr, nullptr);
    if (!s->window_) {
      error = "no OpenGL 3.3 core context on the software renderer";
      return nullptr;
    }
    glfwMakeContextCurrent(s->window_);
  }
  glfwSwapInterval(0);  // the loop paces itself by real time; a blocking swap would hide slow frames
  glfwSetWindowUserPointer(s->window_, s.get());
  glfwSetKeyCallback(s->window_,
                     [](GLFWwindow* w, int key, int, int action, int) { self(w)->on_key(key, action); });
  glfwSetCursorPosCallback(s->window_, [](GLFWwindow* w, double px, double py) {
    Screen* me = self(w);
    const auto [fx, fy] = me->to_pixels(px, py);
    if (me->engine_)
      me->ui_.pointer_move(Ui::kMouse, fx, fy, *me->engine_);
    else
      me->ui_.pointer_move(fx, fy);
  });
  glfwSetMouseButtonCallback(s->window_, [](GLFWwindow* w, int button, int action, int) {
    Screen* me = self(w);
    if (me->engine_) me->on_button(*me->engine_, button, action);
  });
  glfwSetWindowFocusCallback(s->window_, [](GLFWwindow* w, int focused) {
    if (!focused) self(w)->ui_.cancel();
  });
  if (!s->world_.init(error) || !s->ui_draw_.init(error)) return nullptr;
  glfwGetFramebufferSize(s->window_, &s->width_, &s->height_);
  return s;
}

Screen::~Screen() {
  // Null when window creation failed in open; GLFW still has to be terminated then.
  if (window_) glfwDestroyWindow(window_);
  glfwTerminate();
}

bool Screen::closed() const { return glfwWindowShouldClose(window_); }

void Screen::keep_open() { glfwSetWindowShouldClose(window_, GLFW_FALSE); }

void Screen::follow(Engine& engine) {
  // Another engine (a tool's next level, a test's next run) leaves every cache of the last one stale,
  // also where the new one lies at the old one's address: its world's serial is never reused.
  if (engine.serial() != world_serial_) {
    if (world_serial_ != 0) forget_world();
    world_serial_ = engine.serial();
  }
  engine_ = &engine;
}

void Screen::poll(Engine& engine) {
  follow(engine);
  glfwGetFramebufferSize(window_, &width_, &height_);
  ui_.layout(engine, width_, height_);
  glfwPollEvents();
}

void Screen::wait(double seconds) {
  // Waiting also dispatches events, so the callbacks can run here with the engine from the last
  // poll or draw. A zero or negative time returns at once, as when a step is already due.
  if (seconds > 0.0) glfwWaitEventsTimeout(seconds);
}

void Screen::on_key(int key, int action) {
  if (action == GLFW_REPEAT || !engine_) return;
  const bool down = action == GLFW_PRESS;
  if (down && key == GLFW_KEY_F1) overlay_ = !overlay_;
  if (down && key == GLFW_KEY_F5 && listener_.reload) listener_.reload();
  if (down && key == GLFW_KEY_ESCAPE) glfwSetWindowShouldClose(window_, GLFW_TRUE);
  if (const auto c = control_for_key(key)) {
    int& n = keys_down_[static_cast<std::size_t>(*c)];
    // With Left then A pressed the count goes 1, 2; releasing Left leaves 1 and the control held,
    // and releasing A reaches 0 and lets go. The clamp covers a release whose press was never
    // counted, such as one made before `engine_` was set.
    n = down ? n + 1 : std::max(n - 1, 0);
    const bool held = n > 0;
    // Compares with the vehicles' own state, so an event that changes nothing neither sets the
    // control again nor reaches the listener.
    if (engine_->vehicles().held(*c) == held) return;
    apply_drive_key(engine_->vehicles(), key, held);
    if (listener_.control) listener_.control(*c, held);
  }
}

std::pair<float, float> Screen::to_pixels(double px, double py) const {
  // Cursor positions are in window coordinates; the layout is in framebuffer pixels.
  int ww = 1, wh = 1;
  glfwGetWindowSize(window_, &ww, &wh);
  return {static_cast<float>(px) * static_cast<float>(width_) / static_cast<float>(std::max(ww, 1)),
          static_cast<float>(py) * static_cast<float>(height_) / static_cast<float>(std::max(wh, 1))};
}

void Screen::on_button(Engine& engine, int button, int action) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  double px = 0, py = 0;
  glfwGetCursorPos(window_, &px, &py);
  const auto [x, y] = to_pixels(px, py);
  pointer(engine, Ui::kMouse, action == GLFW_PRESS ? 0 : 2, x, y);
}

void Screen::pointer(Engine& engine, int id, int phase, float x, float y) {
  follow(engine);
  if (interstitial_open_) {
    // The interstitial covers everything; any press on its close button shuts it.
    const float s = ui_scale(width_, height_);
    if (phase == 2 && x > static_cast<float>(width_) - 160.0f * s && y < 90.0f * s)
      interstitial_open_ = false;
    return;
  }
  switch (phase) {
    case 0:
      ui_.pointer_down(id, x, y, engine);
      if (Button* b = ui_.held_by(id); b && listener_.held) listener_.held(*b, true);
      break;
    case 1:
      if (Button* was = ui_.held_by(id)) {
        ui_.pointer_move(id, x, y, engine);
        if (!ui_.held_by(id) && listener_.held) listener_.held(*was, false);
      } else {
        ui_.pointer_move(id, x, y, engine);
      }
      break;
    default: {
      Button* was = ui_.held_by(id);
      if (was && listener_.held) listener_.held(*was, false);
      if (phase == 3) {
        ui_.pointer_up(id, -1e9f, -1e9f, engine);  // a cancelled touch never clicks
      } else if (Button* b = ui_.pointer_up(id, x, y, engine); b && listener_.clicked) {
        listener_.clicked(*b);
      }
    }
  }
}

void Screen::draw(Engine& engine, bool keep) {
  follow(engine);
  glfwGetFramebufferSize(window_, &width_, &height_);
  ui_.layout(engine, width_, height_);
  const double start = now();
  // The chase camera eases by game time: it holds still while the game is paused.
  const double t = engine.game_time();
  const float dt = last_game_time_ < 0.0 || t < last_game_time_
                       ? 0.0f
                       : static_cast<float>(std::min(t - last_game_time_, 0.25));
  last_game_time_ = t;
  world_.draw(engine, current_camera(engine, chase_, dt), width_, height_);
  const float scale = ui_scale(width_, height_);
  ui_draw_.begin(width_, height_);
  ui_draw_.items(ui_, engine, scale);
  draw_ads(engine, scale);
  if (interstitial_open_) draw_interstitial(scale);
  if (!notice_.empty()) {
    const PixelRect band{0, static_cast<float>(height_) - 60.0f * scale, static_cast<float>(width_),
                         60.0f * scale};
    ui_draw_.rect(band, Color(0.55f, 0.05f, 0.05f, 0.92f));
    ui_draw_.text(PixelRect{band.x + 16 * scale, band.y, band.w, band.h}, notice_, 20.0f * scale, Color(1.0f),
                  false);
  }
  if (overlay_) draw_overlay(engine);
  ui_draw_.end();
  if (keep) {
    pixels_w_ = width_;
    pixels_h_ = height_;
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    // What the player sees is opaque, whatever the framebuffer kept in its alpha channel.
    for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  }
  glfwSwapBuffers(window_);
  frame_times_.push_back(now() - start);
  if (frame_times_.size() > 60) frame_times_.pop_front();
}

void Screen::draw_ads(Engine& engine, float scale) {
  // Any other ads implementation gets nothing drawn here.
  const auto* ads = dynamic_cast<const SimulatedAds*>(&engine.ads());
  if (!ads) return;
  const auto& banners = ads->banners();
  // Labels are made once per banner, not every frame.
  for (std::size_t i = ad_labels_.size(); i < banners.size(); ++i)
    ad_labels_.push_back(fmt::format("Ad {}", to_string(banners[i].size)));
  for (std::size_t i = 0; i < banners.size(); ++i) {
    const SimulatedAds::Banner& b = banners[i];
    if (!b.shown || !b.loaded) continue;  // an SDK shows nothing before the ad has loaded
    const PixelRect px = banner_rect(b.size, b.position, width_, height_);
    ui_draw_.rect(px, kAdFill);
    ui_draw_.text(px, ad_labels_[i], std::min(px.h * 0.4f, 22.0f * scale), kAdInk);
  }
  const auto& inter = ads->interstitials();
  // New entries start at 0, so a first show count of 1 opens the interstitial. The count is then
  // remembered, and once closed it stays shut until a count grows again, say to 2. Several growing
  // in one frame share a single opening.
  interstitial_shows_.resize(inter.size(), 0);
  for (std::size_t i = 0; i < inter.size(); ++i)
    if (inter[i].shows > interstitial_shows_[i]) {
      interstitial_shows_[i] = inter[i].shows;
      interstitial_open_ = true;
    }
}

void Screen::draw_interstitial(float scale) {
  const PixelRect all{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  ui_draw_.rect(all, Color(0.08f, 0.08f, 0.1f, 1.0f));
  ui_draw_.text(all, "Advertisement", 48.0f * scale, kAdInk);
  const PixelRect close{static_cast<float>(width_) - 150.0f * scale, 20.0f * scale, 130.0f * scale,
                        50.0f * scale};
  ui_draw_.rect(close, Color(0.3f, 0.3f, 0.35f, 1.0f));
  ui_draw_.text(close, "Close", 22.0f * scale, Color(1.0f));
}

void Screen::draw_overlay(Engine& engine) {
  double sum = 0;
  for (double t : frame_times_) sum += t;
  // The fps figure is the inverse of the mean draw time, not the display rate: a mean of 4 ms
  // reads as 250 fps.
  const double frame = frame_times_.empty() ? 0.0 : sum / static_cast<double>(frame_times_.size());
  std::vector<std::string> lines = {
      fmt::format("draw {:.1f} ms ({:.0f} fps)   engine step {:.2f} ms", frame * 1e3,
                  frame > 0 ? 1.0 / frame : 0.0, step_seconds_ * 1e3),
      fmt::format("scene {}   objects {}   shapes {}   draw calls {}", engine.scene_name(),
                  engine.object_count(), world_.instances(), world_.draw_calls()),
  };
  auto tail = [&](const LogChannel& ch, const char* tag) {
    const auto& l = ch.lines();
    // Ten lines start at index 6 and show the last four; the size test keeps the unsigned
    // subtraction from wrapping on short logs.
    for (std::size_t i = l.size() > 4 ? l.size() - 4 : 0; i < l.size(); ++i) lines.push_back(tag + l[i]);
  };
  tail(engine.log().debug, "");
  tail(engine.log().error, "! ");
  const float line_h = 20.0f;
  const PixelRect box{8, 8, std::min(static_cast<float>(width_) - 16, 900.0f),
                      line_h * static_cast<float>(lines.size()) + 12};
  ui_draw_.rect(box, Color(0, 0, 0, 0.7f));
  for (std::size_t i = 0; i < lines.size(); ++i)
    ui_draw_.text(PixelRect{box.x + 8, box.y + 6 + line_h * static_cast<float>(i), box.w, line_h}, lines[i],
                  15.0f, Color(0.8f, 1.0f, 0.8f, 1.0f), false);
}

bool Screen::write_screenshot(const std::string& file, std::string& error) const {
  if (pixels_.empty()) {
    error = "no frame was drawn";
    return false;
  }
  // GL's rows run bottom-up; a PNG's top-down.
  stbi_flip_vertically_on_write(1);
  // Encoded in memory and written here, since the library's own file writing ignores a failed write.
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, pixels_w_, pixels_h_, 4, pixels_.data(), pixels_w_ * 4)) {
    error = "cannot encode the frame as a PNG";
    return false;
  }
  std::string problem;
  if (!write_output_file(file, png, problem)) {
    error = "cannot write " + file + ": " + problem;
    return false;
  }
  return true;
}

}  // namespace convoy
