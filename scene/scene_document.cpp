#include "scene/scene_document.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>

#include <fmt/format.h>

#include "scene/json_file.h"

namespace convoy {

namespace {

using Value = std::optional<JsonView>;

const char* const kBom = "\xEF\xBB\xBF";

// A document whose file is gone goes back here for the next file to fill: simdjson sizes a document for
// the largest text it may hold, and fresh memory of that size costs more in page faults than the parse.
class SpareDocument {
 public:
  static SpareDocument& get() {
    static auto* spare = new SpareDocument;  // never destroyed: documents may go after static destructors
    return *spare;
  }
  std::shared_ptr<SceneDocument> take() {
    std::unique_ptr<SceneDocument> doc;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      doc = std::move(spare_);
    }
    if (!doc) doc = std::make_unique<SceneDocument>();
    return std::shared_ptr<SceneDocument>(doc.release(), [](SceneDocument* d) { get().give_back(d); });
  }

 private:
  void give_back(SceneDocument* d) {
    std::unique_ptr<SceneDocument> doc(d);
    doc->objects = doc->templates = doc->materials = doc->sky = std::nullopt;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!spare_ || spare_->dom.capacity() < doc->dom.capacity()) spare_ = std::move(doc);
  }
  std::mutex mutex_;
  std::unique_ptr<SceneDocument> spare_;
};

}  // namespace

std::shared_ptr<const SceneDocument> parse_scene(const std::string& text, const std::string& label) {
  // Its buffers, and the padded copy of a text simdjson cannot read in place, are kept from one file to
  // the next.
  thread_local simdjson::dom::parser parser;
  thread_local std::unique_ptr<char[]> padded;
  thread_local std::size_t padded_capacity = 0;
  // nlohmann, which read scene files before, skips a byte order mark; simdjson does not.
  const std::string_view body =
      std::string_view(text).starts_with(kBom) ? std::string_view(text).substr(3) : std::string_view(text);
  // simdjson reads a little past the end of the text: a string with that room to spare is read in place
  // (as simdjson does for one), any other is copied first.
  const char* bytes = body.data();
  if (text.capacity() - text.size() < simdjson::SIMDJSON_PADDING) {
    if (padded_capacity < body.size() + simdjson::SIMDJSON_PADDING) {
      padded_capacity = body.size() + simdjson::SIMDJSON_PADDING;
      padded = std::make_unique<char[]>(padded_capacity);
    }
    std::memcpy(padded.get(), body.data(), body.size());
    std::memset(padded.get() + body.size(), 0, simdjson::SIMDJSON_PADDING);
    bytes = padded.get();
  }
  std::shared_ptr<SceneDocument> doc = SpareDocument::get().take();
  simdjson::dom::element root;
  const auto error =
      parser.parse_into_document(doc->dom, reinterpret_cast<const uint8_t*>(bytes), body.size(), false)
          .get(root);
  if (error) {
    // simdjson says only what is wrong; nlohmann's message says where too, in the words the loader has
    // always used. Bad JSON is rare enough that it may be read twice.
    parse_json_text(text, label);
    // What nlohmann reads and simdjson does not: an integer no 64 bits hold, which nlohmann made a double.
    if (error == simdjson::NUMBER_ERROR)
      throw SceneError(
          fmt::format("{}: malformed JSON: an integer outside the 64-bit range (write it as a "
                      "number with a fraction or an exponent)",
                      label));
    throw SceneError(fmt::format("{}: malformed JSON: {}", label, simdjson::error_message(error)));
  }
  const JsonView top(root);
  if (!top.is_object()) throw SceneError(label + ": a scene file must be a JSON object");
  std::array<Value, 4> member;
  const UnknownKey unknown = top.pick<4>({"objects", "templates", "materials", "sky"}, member);
  doc->objects = member[0];
  doc->templates = member[1];
  doc->materials = member[2];
  doc->sky = member[3];
  if (unknown) throw SceneError(fmt::format("{}: unknown field \"{}\"", label, unknown.key()));
  return doc;
}

}  // namespace convoy
