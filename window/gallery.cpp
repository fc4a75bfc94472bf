/*
 * Renders scenes, levels, terrain and models through one Screen and saves the frames as PNG files.
 * make_gallery opens the screen, loads the label font and registers the scripts before the first
 * engine is made. The shoot functions then build engines, set them up, step them and hand them to
 * Gallery::shoot, which draws, writes and keeps a thumbnail. write_sheet has to come last, since
 * it lays out just the thumbnails gathered so far. A picture that cannot be written sets failed_
 * while the run goes on, and the exit code reports it at the end.
 */
#include "window/gallery.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <stb/stb_image_write.h>

#include "app/demo_scripts.h"
#include "game/game.h"
#include "runtime/engine.h"
#include "scene/scene_file.h"
#include "scene/scene_folder.h"
#include "window/font.h"
#include "window/screen.h"

namespace convoy {

namespace {

// Both picture sizes are 16:9 like the 1280 x 720 screen, so shrinking does not distort. Six
// columns make a sheet 1920 wide, and a cell is 180 + 26 = 206 high.
constexpr int kThumbW = 320, kThumbH = 180, kLabelH = 26, kColumns = 6;
constexpr int kHalfW = 640, kHalfH = 360;
constexpr float kLabelSize = 17.0f;
const std::vector<std::string> kFonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

struct Thumb {
  std::string label;
  std::vector<unsigned char> rgb;  // kThumbW x kThumbH, top-down
};

// Borrows the screen and the log, so both must outlive it. failed_ is set but never cleared: one
// lost picture marks the whole run.
class Gallery {
 public:
  Gallery(Screen& screen, std::filesystem::path folder, std::FILE* log)
      : screen_(screen), folder_(std::move(folder)), log_(log) {}

  // The caller owns the engine. The scene folder is passed as a shared pointer, so it lives on
  // after this function returns.
  std::unique_ptr<Engine> engine() {
    auto scenes = std::make_shared<SceneFolder>(default_scene_dir());
    EngineOptions o;
    o.scenes = scenes;
    o.config = scenes->config();
    auto e = std::make_unique<Engine>(std::move(o));
    return e;
  }

  // Draws the engine as it stands, writes `name`.png and keeps a small copy for the sheet.
  void shoot(Engine& engine, const std::string& name, const std::string& label) {
    screen_.poll(engine);
    // The frame has to be kept, because shrink below reads its pixels from the screen.
    screen_.draw(engine, /*keep=*/true);
    std::string error;
    const std::filesystem::path file = folder_ / (name + ".png");
    // Without the full-size file there is no thumbnail and no half-size copy either, so the sheet
    // closes up without a gap.
    if (!screen_.write_screenshot(file.string(), error)) {
      fmt::print(log_, "gallery: {}: {}\n", name, error);
      failed_ = true;
      return;
    }
    fmt::print(log_, "gallery: {}\n", file.string());
    thumbs_.push_back(Thumb{label, shrink(kThumbW, kThumbH)});
    // Half size, for pages that show a few (the README).
    const std::vector<unsigned char> half = shrink(kHalfW, kHalfH);
    const std::filesystem::path small = folder_ / "half" / (name + ".png");
    // The error code only keeps create_directories from throwing; if the folder could not be made,
    // the write below fails and is reported there.
    std::error_code ec;
    std::filesystem::create_directories(small.parent_path(), ec);
    // shrink has already turned the rows top-down, so stb's global flip must be off by now.
    stbi_flip_vertically_on_write(0);
    if (!stbi_write_png(small.c_str(), kHalfW, kHalfH, 3, half.data(), kHalfW * 3)) {
      fmt::print(log_, "gallery: cannot write {}\n", small.string());
      failed_ = true;
    }
  }

  bool write_sheet(const Font& font) const {
    // Rounds up so a part-filled last row still gets its space: 13 thumbnails give (13 + 5) / 6 =
    // 3 rows.
    const int rows = static_cast<int>((thumbs_.size() + kColumns - 1) / kColumns);
    const int w = kColumns * kThumbW, h = rows * (kThumbH + kLabelH);
    std::vector<unsigned char> sheet(static_cast<std::size_t>(w) * h * 3, 24);
    for (std::size_t i = 0; i < thumbs_.size(); ++i) {
      // Thumbnail 7, counted from 0, falls in column 1 of row 1, so its corner is at x 320, y 206.
      const int x0 = static_cast<int>(i % kColumns) * kThumbW,
                y0 = static_cast<int>(i / kColumns) * (kThumbH + kLabelH);
      for (int y = 0; y < kThumbH; ++y)
        std::copy_n(&thumbs_[i].rgb[static_cast<std::size_t>(y) * kThumbW * 3], kThumbW * 3,
                    &sheet[(static_cast<std::size_t>(y0 + y) * w + x0) * 3]);
      // The baseline lies 19 pixels into the 26 pixel label strip, which leaves 7 below it for
      // descenders.
      label(font, sheet, w, x0 + 6, y0 + kThumbH + 19, thumbs_[i].label);
    }
    const std::filesystem::path file = folder_ / "contact-sheet.png";
    // The sheet is built top-down; the screenshots set stb to flip GL's bottom-up rows.
    stbi_flip_vertically_on_write(0);
    if (!stbi_write_png(file.c_str(), w, h, 3, sheet.data(), w * 3)) return false;
    fmt::print(log_, "gallery: {} ({} pictures)\n", file.string(), thumbs_.size());
    return true;
  }

  bool failed() const { return failed_; }

 private:
  // The kept frame, box-filtered to `tw` x `th` and turned top-down.
  std::vector<unsigned char> shrink(int tw, int th) const {
    const auto& px = screen_.kept_pixels();
    const int sw = screen_.kept_width(), sh = screen_.kept_height();
    std::vector<unsigned char> out(static_cast<std::size_t>(tw) * th * 3);
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        // The source columns this output pixel covers: from 1280 to 320 wide, x = 5 averages
        // columns 20 to 23. The max keeps at least one column, and likewise one row, when the
        // source is smaller than the target.
        const int sx0 = x * sw / tw, sx1 = std::max(sx0 + 1, (x + 1) * sw / tw);
        const int sy0 = y * sh / th, sy1 = std::max(sy0 + 1, (y + 1) * sh / th);
        int sum[3] = {0, 0, 0}, n = 0;
        // The kept frame has four bytes a pixel with its bottom row first, so rows are read from
        // sh - 1 downwards and the fourth byte is left out.
        for (int sy = sy0; sy < sy1; ++sy)
          for (int sx = sx0; sx < sx1; ++sx, ++n)
            for (int c = 0; c < 3; ++c)
              sum[c] += px[(static_cast<std::size_t>(sh - 1 - sy) * sw + sx) * 4 + c];
        for (int c = 0; c < 3; ++c)
          out[(static_cast<std::size_t>(y) * tw + x) * 3 + c] =
              static_cast<unsigned char>(sum[c] / std::max(n, 1));
      }
    return out;
  }

  // Text from the font's atlas, nearest texel, white over the sheet.
  static void label(const Font& font, std::vector<unsigned char>& sheet, int w, int x, int baseline,
                    const std::string& text) {
    const auto& atlas = font.atlas();
    // The height follows from the buffer's size at three bytes a pixel, so `w` must be the sheet's
    // true width.
    const int h = static_cast<int>(sheet.size() / 3 / static_cast<std::size_t>(w));
    font.layout(text, kLabelSize, [&](const GlyphQuad& q) {
      const int qx0 = x + static_cast<int>(q.x0), qy0 = baseline + static_cast<int>(q.y0);
      // Cut to whole pixels. A glyph less than a pixel wide or high gives a count of 0, so the
      // loops below do not run and the divisions by qw and qh are never reached.
      const int qw = static_cast<int>(q.x1 - q.x0), qh = static_cast<int>(q.y1 - q.y0);
      for (int gy = 0; gy < qh; ++gy)
        for (int gx = 0; gx < qw; ++gx) {
          const int px = qx0 + gx, py = qy0 + gy;
          // Besides the sheet's edges, this cuts a long label at its own cell: x is 6 pixels in,
          // so text ends 318 pixels into the 320 and cannot run into the next label.
          if (px < 0 || py < 0 || px >= w || py >= h || px >= x + kThumbW - 8) continue;
          // The added half samples the middle of each output pixel, not its edge.
          const float u = q.u0 + (q.u1 - q.u0) * (static_cast<float>(gx) + 0.5f) / static_cast<float>(qw);
          const float v = q.v0 + (q.v1 - q.v0) * (static_cast<float>(gy) + 0.5f) / static_cast<float>(qh);
          const int ax = std::clamp(static_cast<int>(u * Font::kAtlasSize), 0, Font::kAtlasSize - 1);
          const int ay = std::clamp(static_cast<int>(v * Font::kAtlasSize), 0, Font::kAtlasSize - 1);
          const int a = atlas[static_cast<std::size_t>(ay) * Font::kAtlasSize + ax];
          for (int c = 0; c < 3; ++c) {
            unsigned char& d = sheet[(static_cast<std::size_t>(py) * w + px) * 3 + c];
            // The atlas value is the coverage: 0 leaves the background of 24, 255 gives 235, and
            // 128 gives (24 * 127 + 235 * 128) / 255 = 129.
            d = static_cast<unsigned char>((d * (255 - a) + 235 * a) / 255);
          }
        }
    });
  }

  Screen& screen_;
  std::filesystem::path folder_;
  std::FILE* log_;
  std::vector<Thumb> thumbs_;
  bool failed_ = false;
};

// Only spaces change, so "MyGaMe 1" becomes "MyGaMe-1" in file names while labels keep the scene's
// own name.
std::string file_name(std::string text) {
  for (char& c : text)
    if (c == ' ') c = '-';
  return text;
}

// Models `first` to `last` in a row under a camera of their own, on a patch of ground of a day sky.
void shoot_models(Gallery& g, Model::Kind first, Model::Kind last, float spacing, const char* name,
                  const char* label) {
  auto e = g.engine();
  // Both ends count, and each value between them must be a valid kind. Eight models 7.5 apart are
  // centred on the origin, from x = 26.25 for the first to -26.25 for the last.
  const int from = static_cast<int>(first), to = static_cast<int>(last), n = to - from + 1;
  for (int k = from; k <= to; ++k) {
    const auto kind = static_cast<Model::Kind>(k);
    GameObject& o = e->create_object(model_name(kind));
    // Left to right as the camera sees them (its right is -x).
    o.set_position(
        Vec3((static_cast<float>(n - 1) * 0.5f - static_cast<float>(k - from)) * spacing, 0.0f, 0.0f));
    o.set_euler_angles(Vec3(0, 210, 0));
    Model& m = o.add<Model>();
    m.kind = kind;
    m.colors = model_colors(kind);
  }
  // The camera backs off with the row's width: eight models 7.5 apart put it 37.2 back and, at
  // 0.45 of that, 16.74 up.
  const float back = spacing * static_cast<float>(n) * 0.62f;
  GameObject& cam = e->create_object("GalleryCamera");
  cam.set_position(Vec3(0, back * 0.45f, -back));
  cam.set_euler_angles(Vec3(22, 0, 0));
  cam.add<Camera>().field_of_view = 50.0f;
  // A patch of road under them, so plants grow about but not through them.
  GameObject& road = e->create_object("GalleryGround");
  Renderer& r = road.add<Renderer>();
  r.shape = Renderer::Shape::kPlane;
  r.size = Vec3(spacing * static_cast<float>(n) + 10.0f, 0, 16);
  r.color = Color(0.45f, 0.4f, 0.32f, 1.0f);
  e->step(1.0f / 60.0f);
  g.shoot(*e, name, label);
}

// A terrain of hills with a winding road, mud on it and a jeep, a truck and a soldier on the way: the
// ground as a level with a Terrain and a Route draws it, on a dry and on a snow sky.
void shoot_terrain(Gallery& g, bool snow) {
  auto e = g.engine();
  SceneFile::from_text(R"({ "materials": [ { "id": "Sky", "name": "Sky Snow" } ], "objects": [
    { "id": "Road", "parts": [ { "type": "Route", "width": 8,
        "waypoints": [[0, 0, -80], [0, 0, -10], [14, 0, 40], [4, 0, 100], [-30, 0, 160]] } ] },
    { "id": "Ground", "parts": [ { "type": "Terrain", "width": 320, "length": 360, "seed": 7, "hills": 7,
        "hillSpacing": 60, "ridges": 2, "route": "Road",
        "patches": [ { "center": [2, 0, 12], "radius": 6, "friction": 0.4 } ] } ] },
    { "id": "Jeep", "position": [0, 0, -5], "parts": [ { "type": "Model", "model": "jeep" } ] },
    { "id": "Truck", "position": [9, 0, 28], "rotation": [0, 20, 0],
      "parts": [ { "type": "Model", "model": "cargo-truck" } ] },
    { "id": "Soldier", "position": [-5, 0, 6], "parts": [ { "type": "Model", "model": "soldier" } ] },
    { "id": "View", "position": [-14, 12, -30], "rotation": [16, 22, 0], "parts": [ { "type": "Camera" } ] }
  ] })",
                       "gallery-terrain.json")
      ->instantiate(*e);
  // The sky is the one difference between the two pictures; the scene text and the terrain's seed
  // are the same.
  if (snow) e->set_sky(std::make_shared<Material>(Material{"Sky Snow"}));
  e->step(1.0f / 60.0f);
  // Things stand on the ground where the terrain lifts it.
  for (const char* name : {"Jeep", "Truck", "Soldier"}) {
    // These names must match the ids in the scene text above, since the result is used without a
    // check.
    GameObject* o = e->find_by_name(name);
    const Vec3 p = o->position();
    o->set_position(Vec3(p.x, e->ground_height(p.x, p.z), p.z));
  }
  GameObject* view = e->find_by_name("View");
  const Vec3 v = view->position();
  // Replaces the height of 12 from the scene text, so the view stays 9 above the ground if the
  // hills are changed.
  view->set_position(Vec3(v.x, e->ground_height(v.x, v.z) + 9.0f, v.z));
  e->step(1.0f / 60.0f);
  g.shoot(*e, snow ? "terrain-snow" : "terrain", snow ? "terrain and road, snow" : "terrain and road");
}

// Counts up from 1 and stops at the first level whose scene has no "LevelN" object after a step,
// so a new level needs no change here. `key` is the store entry that selects the level, and it is
// set before the scene loads.
void shoot_levels(Gallery& g, const std::string& scene, const char* key) {
  for (int level = 1;; ++level) {
    auto e = g.engine();
    e->store().set_int(key, level);
    // Eight vehicles numbered from 0: level 1 takes 0, level 8 takes 7 and level 9 starts again at
    // 0.
    e->store().set_int("Car", (level - 1) % 8);
    e->store().set_int("Env", scene == "MyGaMe 1" ? 1 : 0);
    e->load_scene(scene);
    e->step(1.0f / 60.0f);
    if (!e->find_by_name(fmt::format("Level{}", level))) return;
    e->advance(1.0);
    // Two digits keep the files in level order, with 02 sorting before 10.
    const std::string name = fmt::format("{}-level{:02}", file_name(scene), level);
    g.shoot(*e, name + "-start", fmt::format("{} level {} start", scene, level));
    // Never released, as the engine goes away at the end of this round.
    e->vehicles().set_held(DriveControl::kAccelerate, true);
    e->advance(4.0);
    g.shoot(*e, name + "-route", fmt::format("{} level {} on the way", scene, level));
  }
}

}  // namespace

int make_gallery(const std::filesystem::path& folder, std::FILE* log) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    fmt::print(log, "gallery: cannot make {}: {}\n", folder.string(), ec.message());
    return 1;
  }
  std::string error;
  std::unique_ptr<Screen> screen = Screen::open(1280, 720, error);
  if (!screen) {
    fmt::print(log, "gallery: {} (run it under xvfb-run, as make gallery does)\n", error);
    return 2;
  }
  Font font;
  // Needed only for the sheet at the end, but loaded now so that a missing font stops the run
  // before any picture is drawn.
  if (!font.load(kFonts, error)) {
    fmt::print(log, "gallery: {}\n", error);
    return 1;
  }
  register_game();
  register_demo_scripts();
  Gallery g(*screen, folder, log);
  const auto names = SceneFolder(default_scene_dir()).names();
  for (const std::string& scene : names) {
    auto e = g.engine();
    e->load_scene(scene);
    e->advance(0.5);
    g.shoot(*e, "screen-" + file_name(scene), scene);
    // The first screen opens on its privacy panel; once accepted it shows the menu itself.
    if (GameObject* accept = e->find_by_name("AcceptButton"); accept && accept->shown()) {
      if (Button* b = accept->find<Button>()) e->click(*b);
      e->advance(0.5);
      g.shoot(*e, "screen-" + file_name(scene) + "-accepted", scene + " (policy accepted)");
    }
  }
  shoot_levels(g, "MyGaMe", "LevelSelected");
  shoot_levels(g, "MyGaMe 1", "LevelSelected1");
  shoot_terrain(g, false);
  shoot_terrain(g, true);
  using K = Model::Kind;
  // Each call takes a range of Model::Kind by value, so reordering or inserting kinds changes who
  // appears in these pictures.
  shoot_models(g, K::kJeep, K::kHeavyHauler, 7.5f, "models-vehicles", "the eight vehicles");
  shoot_models(g, K::kSoldier, K::kBlast, 9.0f, "models-people-and-marks", "people and mission marks");
  shoot_models(g, K::kMissiles, K::kBush, 5.0f, "models-props", "loads and props");
  if (!g.write_sheet(font)) {
    fmt::print(log, "gallery: cannot write the contact sheet in {}\n", folder.string());
    return 1;
  }
  // Pictures lost along the way show up here, after the sheet has been written with the rest.
  return g.failed() ? 1 : 0;
}

}  // namespace convoy
