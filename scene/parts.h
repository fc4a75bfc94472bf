#pragma once
// The built-in parts that scene content carries besides scripts.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/handle.h"
#include "core/math.h"
#include "scene/part.h"

namespace convoy {

class Script;
struct OpInfo;

// A text label.
class Text : public Part {
 public:
  static constexpr const char* kTypeName = "Text";
  std::string text;
};

// One click binding: a named operation of a script, with its optional integer argument.
struct ButtonBinding {
  Ref<Script> target;
  const OpInfo* op = nullptr;
  std::optional<int32_t> arg;
};

// A button: a click runs its bindings in order, only while it is interactable and its object shown.
class Button : public Part {
 public:
  static constexpr const char* kTypeName = "Button";
  bool interactable = true;
  std::vector<ButtonBinding> bindings;
  // Returns false when the click was refused (not interactable or not shown).
  bool click();
};

// A slider whose value always stays within [min, max].
class Slider : public Part {
 public:
  static constexpr const char* kTypeName = "Slider";
  float min() const { return min_; }
  float max() const { return max_; }
  float value() const { return value_; }
  void set_min(float v);
  void set_max(float v);
  void set_value(float v);

 private:
  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
};

// A sound source; headless it only records what it was asked to do.
class SoundSource : public Part {
 public:
  static constexpr const char* kTypeName = "SoundSource";
  bool enabled = true;
  bool playing = false;
  int play_count = 0;
  bool play_on_show = false;
  void play();
  void stop() { playing = false; }
};

// Physics body: frozen in place while kinematic.
class RigidBody : public Part {
 public:
  static constexpr const char* kTypeName = "RigidBody";
  bool kinematic = false;
};

// A box or sphere volume; triggers report enters without pushing.
class Collider : public Part {
 public:
  static constexpr const char* kTypeName = "Collider";
  enum class Shape : uint8_t { kBox, kSphere };
  Shape shape = Shape::kBox;
  Vec3 center{0.0f};
  Vec3 size{1.0f};      // box: full extents along the object's axes
  float radius = 0.5f;  // sphere
  bool trigger = false;
  bool enabled = true;

  uint32_t uid() const { return uid_; }

 private:
  friend class ContactWorld;
  uint32_t uid_ = 0;          // never reused, so a pair of uids names one pair for its whole life
  uint32_t world_index_ = 0;  // place in the contact world's collider table
};

// An animation controller with named boolean parameters.
class Animator : public Part {
 public:
  static constexpr const char* kTypeName = "Animator";
  bool enabled = true;
  void set_bool(const std::string& name, bool value);
  bool get_bool(const std::string& name) const;
  const std::vector<std::pair<std::string, bool>>& parameters() const { return params_; }

 private:
  std::vector<std::pair<std::string, bool>> params_;
};

// A material shared by renderers and skies; changing it changes it for every user.
struct Material {
  std::string name;
  int32_t render_queue = 2000;
};
using MaterialRef = std::shared_ptr<Material>;

// Draws its object with shared materials.
class Renderer : public Part {
 public:
  static constexpr const char* kTypeName = "Renderer";
  std::vector<MaterialRef> shared_materials;
};

}  // namespace convoy
