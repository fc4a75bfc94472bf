#pragma once
// A sound source; headless it only records what it was asked to do.

#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

// A sound source; headless it only records what it was asked to do.
class SoundSource : public Part {
 public:
  static void describe(ClassBuilder<SoundSource>& c);
  static constexpr const char* kTypeName = "SoundSource";
  bool enabled = true;
  bool playing = false;
  int play_count = 0;
  bool play_on_show = false;
  void play();
  void stop() { playing = false; }
  // Enabling a disabled source that plays on show starts it, as showing its object would; disabling
  // stops it.
  void set_enabled(bool on);
};

}  // namespace convoy
