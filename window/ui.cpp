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
  // While a cut-scene's camera shows a level, its driving interface (heads-up display and controls)
  // steps aside, to the eye and to the pointer; panels over it, and labels of the cut-scene, stay.
  const bool cut_scene = engine.current_camera() && engine.find_with_tag("Player");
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
  // A held button that went away (hidden, destroyed, or gone with the driving interface) lets go.
  for (Pointer& p : pointers_)
    if (Button* b = p.button.get(); b && !rect_of(b)) let_go(p, nullptr);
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

Ui::Pointer* Ui::find(int id) {
  for (Pointer& p : pointers_)
    if (p.down && p.id == id) return &p;
  return nullptr;
}

const PixelRect* Ui::rect_of(const Button* button) const {
  for (const UiItem& item : items_)
    if (item.button == button) return &item.px;
  return nullptr;
}

Button* Ui::pressed() const {
  Button* first = nullptr;
  for (const Pointer& p : pointers_) {
    if (!p.down || !p.button.get()) continue;
    if (p.id == kMouse) return p.button.get();
    if (!first) first = p.button.get();
  }
  return first;
}

Button* Ui::held_by(int pointer) const {
  for (const Pointer& p : pointers_)
    if (p.down && p.id == pointer) return p.button.get();
  return nullptr;
}

bool Ui::holds(const Button* button) const {
  if (!button) return false;
  for (const Pointer& p : pointers_)
    if (p.down && p.button.get() == button) return true;
  return false;
}

void Ui::pointer_move(float x, float y) {
  const UiItem* top = top_at(x, y);
  hovered_.reset(top && top->button && top->button->interactable ? top->button : nullptr);
  if (Pointer* p = find(kMouse)) drag_slider(*p, x);
}

void Ui::pointer_move(int pointer, float x, float y, Engine& engine) {
  if (pointer == kMouse) pointer_move(x, y);
  Pointer* p = find(pointer);
  if (!p) return;
  if (pointer != kMouse) drag_slider(*p, x);
  // Sliding off the button lets go of it at once: a thumb that slid off the gas no longer holds it.
  if (Button* b = p->button.get()) {
    const PixelRect* rect = rect_of(b);
    if (!rect || !rect->contains(x, y)) let_go(*p, &engine);
  }
}

void Ui::pointer_down(int pointer, float x, float y, Engine& engine) {
  if (Pointer* same = find(pointer)) {
    let_go(*same, &engine);  // a down without its up (a lost event): the old press ends first
    *same = Pointer{};
  }
  Pointer* p = nullptr;
  for (Pointer& free : pointers_)
    if (!free.down) {
      p = &free;
      break;
    }
  if (!p) return;  // more fingers than a hand has: the extra ones do nothing
  *p = Pointer{pointer, true, {}, {}, {}};
  const UiItem* top = top_at(x, y);
  if (!top) return;
  if (top->button && top->button->interactable) {
    if (holds(top->button)) return;
    p->button.reset(top->button);
    top->button->held = true;
    engine.press(*top->button);
  } else if (top->slider) {
    p->slider.reset(top->slider);
    p->slider_rect = top->px;
    drag_slider(*p, x);
  }
}

Button* Ui::pointer_up(int pointer, float x, float y, Engine& engine) {
  Pointer* p = find(pointer);
  if (!p) return nullptr;
  Button* b = p->button.get();
  const PixelRect* rect = rect_of(b);
  let_go(*p, &engine);
  *p = Pointer{};
  // Released wherever the pointer is; a click only over the button.
  if (!b || !rect || !rect->contains(x, y)) return nullptr;
  return engine.click(*b) ? b : nullptr;
}

void Ui::let_go(Pointer& p, Engine* engine) {
  Button* b = p.button.get();
  p.button.reset();
  if (!b) return;
  b->held = false;
  if (engine) engine->release(*b);
}

void Ui::cancel() {
  for (Pointer& p : pointers_) {
    let_go(p, nullptr);
    p = Pointer{};
  }
}

void Ui::drag_slider(Pointer& p, float x) {
  Slider* s = p.slider.get();
  if (!s || p.slider_rect.w <= 0.0f) return;
  const float t = std::clamp((x - p.slider_rect.x) / p.slider_rect.w, 0.0f, 1.0f);
  s->set_value(s->min() + t * (s->max() - s->min()));
}

}  // namespace convoy
