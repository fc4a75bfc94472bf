#include "window/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string_view>

#include "runtime/engine.h"

namespace convoy {

namespace {
constexpr int kRate = 22050;
constexpr float kSeconds = 0.16f;
constexpr std::size_t kVoices = 8;

// A machine without a sound card or sound server (a server, CI under Xvfb) is normal, and probing
// one there makes ALSA print a screenful of errors: such a machine plays silent without asking.
// ALSOFT_DRIVERS, when set, says which outputs to try, so it always asks.
bool worth_asking() {
#ifdef __EMSCRIPTEN__
  return true;  // the browser's Web Audio is always there
#else
  if (std::getenv("ALSOFT_DRIVERS") || std::getenv("PULSE_SERVER")) return true;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return true;
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  return run && (std::filesystem::exists(std::filesystem::path(run) / "pulse" / "native", ec) ||
                 std::filesystem::exists(std::filesystem::path(run) / "pipewire-0", ec));
#endif
}

}  // namespace

Audio::Audio() {
  if (!worth_asking()) return;
  // OpenAL's own log stays quiet unless asked for (ALSOFT_LOGLEVEL); a device it cannot open is silence.
  setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return;
  }
  device_ = device;
  context_ = context;
  sources_.resize(kVoices);
  alGenSources(static_cast<ALsizei>(kVoices), sources_.data());
}

Audio::~Audio() {
  if (!context_) return;
  alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
  for (auto& [f, b] : buffers_) alDeleteBuffers(1, &b);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void Audio::tone(float frequency, float volume) {
  const auto key = static_cast<unsigned>(frequency);
  auto it = buffers_.find(key);
  if (it == buffers_.end()) {
    std::vector<int16_t> samples(static_cast<std::size_t>(kRate * kSeconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float fade =
          1.0f - static_cast<float>(i) / static_cast<float>(samples.size());  // no click at the end
      samples[i] =
          static_cast<int16_t>(9000.0f * fade * std::sin(2.0f * std::numbers::pi_v<float> * frequency * t));
    }
    unsigned buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), kRate);
    it = buffers_.emplace(key, buffer).first;
  }
  const unsigned voice = sources_[next_voice_++ % sources_.size()];
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(it->second));
  alSourcef(voice, AL_GAIN, volume);
  alSourcePlay(voice);
}

void Audio::update(const Engine& engine) {
  const float volume = engine.listener_volume();
  engine.for_each_object([&](GameObject& o) {
    const SoundSource* s = o.find<SoundSource>();
    if (!s) return;
    int& heard = plays_[s];
    // A new source at the address of a destroyed one starts from its own count.
    if (s->play_count < heard) heard = 0;
    const bool started = s->play_count > heard;
    heard = s->play_count;
    if (!started || !context_ || !(volume > 0.0f) || !s->enabled || !o.shown()) return;
    // The pitch from the name: the same sound is the same tone every time.
    std::size_t h = std::hash<std::string_view>{}(o.name());
    tone(330.0f + static_cast<float>(h % 12) * 55.0f, std::min(volume, 1.0f));
  });
}

}  // namespace convoy
