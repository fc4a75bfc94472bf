#pragma once
// What a field needs while it is read from a scene file: ids resolved to objects, materials and
// templates, and a way to fail that names the file, object, part and field. The scene-file loader
// provides it; field readers (scene/field_codec.h) and a class's own readers use it.

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/handle.h"
#include "scene/object.h"
#include "scene/parts/renderer.h"
#include "scene/template.h"

namespace convoy {

class FieldContext {
 public:
  virtual ~FieldContext() = default;
  virtual GameObject* object(std::string_view id) = 0;
  virtual MaterialRef material(std::string_view id) = 0;
  virtual TemplateRef prefab(std::string_view id) = 0;
  // The part of a class (by its type key) on an object the file names. The loader knows the parts it
  // made and finds one without visiting the parts before it, each a cache miss in a large scene.
  virtual Part* part_of(const GameObject& object, const void* key) {
    for (const auto& p : object.parts())
      if (p->type_key() == key) return p.get();
    return nullptr;
  }
  // The world and id of an object the file names, for the handles fields keep. The loader knows them
  // without reading the object, which is a cache miss per reference in a large scene.
  virtual World* world_of_named(const GameObject& object, ObjectId& id) {
    id = object.id();
    return &object.world();
  }
  // Throws the loader's error for the field being read.
  [[noreturn]] void fail(const std::string& what) {
    raise(what);
    std::abort();  // raise always throws
  }
  // Names the field that later failures are about (an element of a list field, say).
  void at_field(const std::string& field) { enter_field(field); }
  // The same for another field of the part being read (a check across fields).
  [[noreturn]] void fail_at(const std::string& field, const std::string& what) {
    enter_field(field);
    fail(what);
  }

 protected:
  virtual void raise(const std::string& what) = 0;
  virtual void enter_field(const std::string& field) = 0;
};

}  // namespace convoy
