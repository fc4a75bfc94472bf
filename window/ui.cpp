#include "window/ui.h"

#include <algorithm>

#include "runtime/engine.h"

namespace convoy {

float ui_scale(int width, int height) {
  return std::min(static_cast<float>(width) / ScreenRect::kReferenceWidth,
                  static_cast<float>(height) / ScreenRect::kReferenceHeight);
}

PixelRect layout_rect(const ScreenRect& r, int width, int height) {
  const float s = ui_scale(width, height);
  PixelRect p;
  p.w = r.size.x * s;
  p.h = r.size.y * s;
  p.x = r.anchor_x * static_cast<float>(width) + r.offset.x * s - r.anchor_x * p.w;
  p.y = r.anchor_y * static_cast<float>(height) + r.offset.y * s - r.anchor_y * p.h;
  return p;
}

PixelRect banner_rect(const AdSize& size, AdPosition position, int width, int height) {
  static constexpr const char* kAnchors[] = {"top",         "top-left",     "top-right", "bottom",
                                             "bottom-left", "bottom-right", "center"};
  ScreenRect r;
  parse_anchor(kAnchors[static_cast<int>(position)], r.anchor_x, r.anchor_y);
  const float s = ui_scale(width, height);
  switch (size.kind) {
    case AdSizeKind::kSmartBanner:
      r.size = Vec3(static_cast<float>(width) / s, 50.0f, 0.0f);
      break;
    case AdSizeKind::kCustom:
      r.size = Vec3(static_cast<float>(size.width), static_cast<float>(size.height), 0.0f);
      break;
    case AdSizeKind::kBanner:
      r.size = Vec3(320.0f, 50.0f, 0.0f);
      break;
  }
  return layout_rect(r, width, height);
}

void Ui::layout(const Engine& engine, int width, int height) {
  items_.clear();  // keeps its capacity: no allocation once the largest screen was seen
  // A cut-scene's camera takes the view from the driver: the driving interface goes with it, to the
  // eye and to the pointer alike.
  const bool cut_scene = engine.current_camera() != nullptr;
  engine.for_each_object([&](GameObject& o) {
    if (!o.shown()) return;
    const ScreenRect* rect = o.find<ScreenRect>();
    if (!rect || (cut_scene && rect->hud)) return;
    items_.push_back(
        {&o, rect, layout_rect(*rect, width, height), o.find<Text>(), o.find<Button>(), o.find<Slider>()});
  });
  std::sort(items_.begin(), items_.end(), [](const UiItem& a, const UiItem& b) {
    if (a.rect->layer != b.rect->layer) return a.rect->layer < b.rect->layer;
    return a.object->sequence() < b.object->sequence();
  });
  // A held button that went away (hidden, destroyed) lets go.
  if (Button* b = pressed_.get(); b && !find(*b)) cancel();
}

const UiItem* Ui::find(const Button& b) const {
  for (const UiItem& item : items_)
    if (item.button == &b) return &item;
  return nullptr;
}

const UiItem* Ui::top_at(float x, float y) const {
  // Drawn in order, so the last item under the pointer is the one on top; a panel over a button hides
  // it from the pointer as it does from the eye.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!it->px.contains(x, y)) continue;
    // Invisible containers (nothing drawn, no control) let the pointer through.
    if (!it->button && !it->slider && it->rect->color.w <= 0.0f) continue;
    return &*it;
  }
  return nullptr;
}

void Ui::pointer_move(float x, float y) {
  const UiItem* top = top_at(x, y);
  hovered_.reset(top && top->button && top->button->interactable ? top->button : nullptr);
  if (sliding_.get()) drag_slider(x);
}

void Ui::pointer_down(float x, float y, Engine& engine) {
  cancel();
  const UiItem* top = top_at(x, y);
  if (!top) return;
  if (top->button && top->button->interactable) {
    pressed_.reset(top->button);
    top->button->held = true;
    engine.press(*top->button);
  } else if (top->slider) {
    sliding_.reset(top->slider);
    sliding_rect_ = top->px;
    drag_slider(x);
  }
}

Button* Ui::pointer_up(float x, float y, Engine& engine) {
  Button* b = pressed_.get();
  const UiItem* item = b ? find(*b) : nullptr;
  const PixelRect* rect = item ? &item->px : nullptr;
  cancel();
  // Released wherever the pointer is; a click only over the button.
  if (b) engine.release(*b);
  if (!b || !rect || !rect->contains(x, y)) return nullptr;
  return engine.click(*b) ? b : nullptr;
}

void Ui::cancel() {
  if (Button* b = pressed_.get()) b->held = false;
  pressed_.reset();
  sliding_.reset();
}

void Ui::drag_slider(float x) {
  Slider* s = sliding_.get();
  if (!s || sliding_rect_.w <= 0.0f) return;
  const float t = std::clamp((x - sliding_rect_.x) / sliding_rect_.w, 0.0f, 1.0f);
  s->set_value(s->min() + t * (s->max() - s->min()));
}

}  // namespace convoy
