#pragma once
// A text label.

#include <string>
#include <string_view>

#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

// A text label. Scripts write `text`; the scene's `format` says how it reads on screen, so a script's
// raw number shows with its name and in its unit without the script knowing about either.
class Text : public Part {
 public:
  static void describe(ClassBuilder<Text>& c);
  static constexpr const char* kTypeName = "Text";
  std::string text;
  // "" shows the text as it is; otherwise each "{}" in it stands for the text, "{int}" for the text
  // read as a number and rounded, "{time}" for it read as seconds and shown as m:ss ("Reward {int}",
  // "Time {time}"). A text that does not read as a number fills those as it is.
  std::string format;

  // What the label shows, into `out` (its capacity reused from frame to frame).
  void shown_text(std::string& out) const;
};

// The label text `format` makes of `text` (see Text::format).
void format_label(std::string_view format, std::string_view text, std::string& out);

}  // namespace convoy
