#pragma once
// Sound through OpenAL: each time a shown scene's SoundSource starts playing, a short generated tone
// (its pitch from the object's name, so different sounds are told apart) at the listener's volume;
// nothing at volume 0 or from a disabled source. Without an audio device the game stays silent.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace convoy {

class Engine;
class SoundSource;

class Audio {
 public:
  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;
  bool available() const { return context_ != nullptr; }
  // Plays what started since the last call.
  void update(const Engine& engine);

 private:
  void tone(float frequency, float volume);

  void* device_ = nullptr;         // ALCdevice
  void* context_ = nullptr;        // ALCcontext
  std::vector<unsigned> sources_;  // a small ring of voices
  std::size_t next_voice_ = 0;
  std::unordered_map<unsigned, unsigned> buffers_;     // tone buffers by frequency
  std::unordered_map<const SoundSource*, int> plays_;  // play counts already heard
};

}  // namespace convoy
