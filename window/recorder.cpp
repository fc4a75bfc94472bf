/*
 * Builds the scenario text line by line: start writes the stored values and the scene load, each
 * input appends a step, and finish adds the expectations and joins the lines. Engine steps are
 * only counted by frame; click, control and finish flush that count first, so every input lands
 * after the frames that preceded it.
 */
#include "window/recorder.h"

#include <fmt/format.h>

#include "app/scenario_words.h"
#include "runtime/engine.h"

namespace convoy {

// Comparing addresses catches a name that finds a different object; the path is then built from
// the root down, as in Canvas/Panel/Play, and quoted as one word.
std::string Recorder::name_for(const Engine& engine, const GameObject& object) {
  if (engine.find_by_name(object.name()) == &object) return quote_word(object.name());
  std::string path = object.name();
  for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return quote_word(path);
}

void Recorder::start(const ProgressStore& store, const std::string& scene) {
  lines_.push_back("# Recorded by convoy play --record; replay with: convoy run FILE --memory-store");
  // The store as it was, so a replay on a fresh store starts from the same progress.
  for (const StoreEntry& e : store.entries())
    lines_.push_back(e.is_float ? fmt::format("setf {} {}", quote_word(e.key), e.float_value)
                                : fmt::format("set {} {}", quote_word(e.key), e.int_value));
  lines_.push_back(fmt::format("load {}", quote_word(scene)));
  // Three engine steps before the first input therefore bring the count to 2 and write "frames 2".
  pending_frames_ = -1;  // the load step takes the first frame itself
}

// A count of zero or below writes nothing, so inputs within the same frame stay on adjacent lines.
void Recorder::flush_frames() {
  if (pending_frames_ > 0) lines_.push_back(fmt::format("frames {}", pending_frames_));
  pending_frames_ = 0;
}

void Recorder::click(const Engine& engine, const GameObject& button) {
  flush_frames();
  lines_.push_back("click " + name_for(engine, button));
}

void Recorder::control(DriveControl c, bool held) {
  flush_frames();
  lines_.push_back(fmt::format("{} {}", held ? "hold" : "release", control_name(c)));
}

std::string Recorder::finish(Engine& engine) {
  flush_frames();
  lines_.push_back(fmt::format("expect scene {}", quote_word(engine.scene_name())));
  // Without a tagged player the recording simply carries no position expectation.
  if (const GameObject* player = engine.find_with_tag("Player")) {
    const Vec3 p = player->position();
    lines_.push_back(fmt::format("expect position {} {} {} {}", name_for(engine, *player), p.x, p.y, p.z));
  }
  for (const StoreEntry& e : engine.store().entries())
    lines_.push_back(e.is_float ? fmt::format("expect key {} {:e}", quote_word(e.key), e.float_value)
                                : fmt::format("expect key {} {}", quote_word(e.key), e.int_value));
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  return text;
}

}  // namespace convoy
