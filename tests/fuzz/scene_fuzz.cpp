// Scene files from arbitrary bytes: the fast loader, and the second reading of malformed text for its
// message. Every refusal is a SceneError; a file that loads also builds into a plain world or is refused
// the same way, and never crashes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "scene/json_file.h"
#include "scene/scene_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  convoy::fuzz::register_classes_once();
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    convoy::SceneFile::from_text(text, "fuzz.json")->validate();
  } catch (const convoy::SceneError&) {
  }
  try {
    convoy::parse_json_text(text, "fuzz.json");
  } catch (const convoy::SceneError&) {
  }
  return 0;
}
