/*
 * Tracks whether a sound source is playing and how often it was started.
 */
#include "scene/parts/sound_source.h"

#include "scene/registry.h"

namespace convoy {

void SoundSource::describe(ClassBuilder<SoundSource>& c) {
  c.field("enabled", &SoundSource::enabled).field("playOnShow", &SoundSource::play_on_show);
}

void SoundSource::play() {
  // A disabled source does not play.
  if (!enabled) return;
  playing = true;
  ++play_count;
}

void SoundSource::set_enabled(bool on) {
  // The old state is kept so that enabling twice does not start it again; enabled is set before
  // play(), which does nothing while it is false.
  const bool was = enabled;
  enabled = on;
  if (!on)
    stop();
  else if (!was && play_on_show)
    play();
}

}  // namespace convoy
