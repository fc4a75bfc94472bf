#pragma once
// A text label.

#include <string>

#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

// A text label.
class Text : public Part {
 public:
  static void describe(ClassBuilder<Text>& c);
  static constexpr const char* kTypeName = "Text";
  std::string text;
};

}  // namespace convoy
