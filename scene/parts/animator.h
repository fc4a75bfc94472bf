#pragma once
// An animation controller with named boolean parameters.

#include <string>
#include <utility>
#include <vector>

#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

// An animation controller with named boolean parameters.
class Animator : public Part {
 public:
  static void describe(ClassBuilder<Animator>& c);
  static constexpr const char* kTypeName = "Animator";
  bool enabled = true;
  void set_bool(const std::string& name, bool value);
  bool get_bool(const std::string& name) const;
  const std::vector<std::pair<std::string, bool>>& parameters() const { return params_; }

 private:
  std::vector<std::pair<std::string, bool>> params_;
};

}  // namespace convoy
