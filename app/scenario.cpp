/*
 * Turns scenario text into a list of steps and runs them against a newly built engine. Parsing
 * splits each line into words and throws ScenarioError at the first mistake. A run then validates
 * the scene folder, checks the scenes and operations the steps name, opens the store, builds the
 * engine and performs the steps in order until one fails or the game quits. The frame time and the
 * log cursors carry over between steps, so what a step does can depend on those before it. Bad
 * input ends with exit code 2, a failed step with 1.
 */
#include "app/scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <unordered_map>

#include <fmt/format.h>

#include "core/file_text.h"
#include "runtime/engine.h"
#include "scene/registry.h"
#include "scene/scene_folder.h"
#include "store/progress_store.h"

namespace convoy {

namespace {

// ---------------------------------------------------------------------------------------------------
// Words of a line

// One word of a line, bare or quoted.
struct Word {
  // The content without its quotes and with escapes resolved, whereas start and end measure the
  // raw line, quotes included.
  std::string text;
  bool quoted = false;
  std::size_t start = 0;  // where it begins in the line, so a step can take the rest of the line raw
  std::size_t end = 0;
};

// Carriage return counts as blank, so files with CRLF line ends parse the same. Newline is absent
// because parse_scenario has already cut the text there.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Splits a line into words, dropping a comment that starts outside quotes.
std::vector<Word> split_words(std::string_view line, const std::function<void(const std::string&)>& fail) {
  // The callback must throw: after reporting a mistake the loop would otherwise carry on with it.
  // For `click "Play Button" # go` the result is click at 0 to 5 and Play Button, quoted, at 6 to
  // 19; the '#' then ends the line.
  std::vector<Word> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    if (is_blank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    Word w;
    w.start = i;
    if (line[i] == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        const char c = line[i];
        if (c == '\\') {
          // The bound is tested first so that a backslash at the very end of the line is not read
          // past; it is reported as an unknown escape.
          if (i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
            w.text += line[i + 1];
            i += 2;
            continue;
          }
          fail(fmt::format("unknown escape in a quoted string at column {}: only \\\" and \\\\ are allowed",
                           i + 1));
        }
        ++i;
        if (c == '"') {
          closed = true;
          break;
        }
        w.text += c;
      }
      if (!closed) fail(fmt::format("the quoted string at column {} is not closed", w.start + 1));
      // `"a"b` is refused here, but `"a"#b` is accepted: the '#' starts a comment right after the
      // closing quote.
      if (i < n && !is_blank(line[i]) && line[i] != '#')
        fail(fmt::format("a quoted string must end its word (column {})", i + 1));
    } else {
      // A '#' ends a bare word even without a space before it, so `click Door#2` clicks Door. A
      // name that contains '#' has to be quoted.
      while (i < n && !is_blank(line[i]) && line[i] != '#') {
        if (line[i] == '"')
          fail(fmt::format("a quote inside a word at column {}: quote the whole word instead", i + 1));
        w.text += line[i++];
      }
    }
    w.end = i;
    words.push_back(std::move(w));
  }
  return words;
}

// The whole string must be a number: "12x", "+5", an empty string and a value beyond 64 bits all
// give nothing.
std::optional<int64_t> to_int(const std::string& s) {
  int64_t v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

std::optional<double> to_number(const std::string& s) {
  double v = 0.0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  // from_chars accepts the words inf and nan as numbers, so finiteness has to be tested
  // separately.
  if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// An expected store value is a float when written like one.
bool written_as_float(const std::string& s) { return s.find_first_of(".eE") != std::string::npos; }

// The tolerance is absolute up to magnitude 1 and relative above it. Near 1000 a difference of
// 0.005 passes, since about 0.01 is allowed; near 0 a difference of 0.00002 fails, since only
// 0.00001 is.
bool close_enough(double a, double b) {
  return std::fabs(a - b) <= 1e-5 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// ---------------------------------------------------------------------------------------------------
// Parsing one line

// Turns one line into a step; throws naming the file and line of what is wrong.
class LineParser {
 public:
  LineParser(std::string_view line, const std::string& file, int number)
      : line_(line), file_(file), number_(number) {
    // Splitting happens in the body and not in the initializer list, because a mistake calls fail,
    // which needs file_ and number_ to be set.
    words_ = split_words(line, [this](const std::string& what) { fail(what); });
  }

  bool empty() const { return words_.empty(); }

  // Must not be called when empty() is true, since it reads the first word straight away. Each
  // branch checks the number of words before touching its operands.
  Step parse() {
    Step s;
    s.line = number_;
    // Keeps the step as it was written, quotes and inner spacing included but without a trailing
    // comment, for use in failure messages.
    s.source = std::string(line_.substr(words_.front().start, words_.back().end - words_.front().start));
    const Word& head = words_[0];
    if (head.quoted) fail("a step starts with a plain word, not a quoted string");
    const std::string& cmd = head.text;
    if (cmd == "load") {
      s.kind = StepKind::kLoad;
      scene_arg(s, 1, "load SCENE");
    } else if (cmd == "frames") {
      s.kind = StepKind::kFrames;
      if (words_.size() != 2 && words_.size() != 3) usage("frames N [DT]");
      const auto n = to_int(plain(1));
      if (!n || *n < 0)
        fail(fmt::format("frames needs a whole number of frames, 0 or more, found \"{}\"", word(1)));
      s.count = *n;
      if (words_.size() == 3) {
        s.number = number(2, "a frame time in seconds");
        if (s.number < 0.0) fail("a frame time cannot be negative");
        // Tells `frames 5 0`, which steps with a frame time of zero, from `frames 5`, which uses
        // the current one.
        s.has_number = true;
      }
    } else if (cmd == "wait") {
      s.kind = StepKind::kWait;
      arity(2, "wait SECONDS");
      s.number = number(1, "seconds");
      if (s.number < 0.0) fail("cannot wait a negative time");
    } else if (cmd == "dt") {
      s.kind = StepKind::kDt;
      arity(2, "dt SECONDS");
      s.number = number(1, "a frame time in seconds");
      // Zero is refused because wait divides by this value.
      if (!(s.number > 0.0))
        fail("the frame time must be above 0 (use `frames N 0` for frames without time)");
    } else if (cmd == "click") {
      s.kind = StepKind::kClick;
      arity(2, "click ID");
      s.object = word(1);
    } else if (cmd == "call") {
      s.kind = StepKind::kCall;
      if (words_.size() != 3 && words_.size() != 4) usage("call ID CLASS.OP [INT]");
      s.object = word(1);
      const std::string& target = word(2);
      // The first dot separates the two, so "Door.open.fast" means operation "open.fast" of class
      // Door. ".open" and "Door." are refused because one side would be empty.
      const auto dot = target.find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
        fail(fmt::format("\"{}\" must be written Class.Operation", target));
      s.cls = target.substr(0, dot);
      s.op = target.substr(dot + 1);
      // Without the fourth word the value stays unset, which lets check_scenario tell a missing
      // argument from an explicit 0.
      if (words_.size() == 4) s.int_value = int32(3);
    } else if (cmd == "touch") {
      s.kind = StepKind::kTouch;
      arity(3, "touch ID OTHER_ID");
      s.object = word(1);
      s.other = word(2);
    } else if (cmd == "move") {
      s.kind = StepKind::kMove;
      arity(5, "move ID X Y Z");
      s.object = word(1);
      s.position = Vec3(coordinate(2), coordinate(3), coordinate(4));
    } else if (cmd == "set") {
      s.kind = StepKind::kSetInt;
      arity(3, "set KEY INT");
      s.key = word(1);
      s.int_value = int32(2);
    } else if (cmd == "setf") {
      s.kind = StepKind::kSetFloat;
      arity(3, "setf KEY FLOAT");
      s.key = word(1);
      s.number = float_value(2);
    } else if (cmd == "expect") {
      expectation(s);
    } else {
      fail(fmt::format("unknown step \"{}\"", cmd));
    }
    return s;
  }

 private:
  void expectation(Step& s) {
    if (words_.size() < 2) usage("expect WHAT ...");
    const std::string what = plain(1);
    if (what == "shown" || what == "hidden") {
      s.kind = what == "shown" ? StepKind::kExpectShown : StepKind::kExpectHidden;
      arity(3, fmt::format("expect {} ID", what));
      s.object = word(2);
    } else if (what == "text") {
      s.kind = StepKind::kExpectText;
      arity(4, "expect text ID \"TEXT\"");
      s.object = word(2);
      s.text = word(3);
    } else if (what == "position") {
      s.kind = StepKind::kExpectPosition;
      arity(6, "expect position ID X Y Z");
      s.object = word(2);
      s.position = Vec3(coordinate(3), coordinate(4), coordinate(5));
    } else if (what == "key") {
      s.kind = StepKind::kExpectKey;
      arity(4, "expect key KEY VALUE");
      s.key = word(2);
      // Exactly one of the two values is set: `3` fills int_value, while `3.0` or `3e0` leaves it
      // unset and fills number. expect_key relies on this to know which type is wanted.
      if (written_as_float(plain(3))) {
        s.number = float_value(3);
      } else {
        s.int_value = int32(3);
      }
    } else if (what == "scene") {
      s.kind = StepKind::kExpectScene;
      scene_arg(s, 2, "expect scene NAME");
    } else if (what == "log" || what == "error") {
      s.kind = what == "log" ? StepKind::kExpectLog : StepKind::kExpectError;
      arity(3, fmt::format("expect {} \"TEXT\"", what));
      s.text = word(2);
    } else if (what == "timescale" || what == "volume") {
      s.kind = what == "timescale" ? StepKind::kExpectTimescale : StepKind::kExpectVolume;
      arity(3, fmt::format("expect {} X", what));
      s.number = number(2, "a number");
    } else {
      fail(
          fmt::format("unknown expectation \"{}\" (shown, hidden, text, position, key, scene, log, error, "
                      "timescale, volume)",
                      what));
    }
  }

  // A scene is the rest of the line (names may hold spaces), one quoted string, or a bare build index.
  void scene_arg(Step& s, std::size_t from, const char* form) {
    if (words_.size() <= from) usage(form);
    if (words_.size() == from + 1 && words_[from].quoted) {
      s.text = words_[from].text;
    } else {
      for (std::size_t i = from; i < words_.size(); ++i)
        if (words_[i].quoted) fail("quote the whole scene name or none of it");
      // Taken from the raw line, not joined from the words, so a name with two spaces in a row
      // keeps both.
      s.text = std::string(line_.substr(words_[from].start, words_.back().end - words_[from].start));
      // `load 2` means build index 2, while `load "2"` takes the quoted branch above and means a
      // scene named 2. `load Level 2` does not parse as an integer and stays a name.
      if (const auto index = to_int(s.text)) {
        if (*index < 0 || *index > std::numeric_limits<int>::max())
          fail(fmt::format("there is no build index {}", *index));
        s.build_index = static_cast<int>(*index);
      }
    }
    if (s.text.empty()) fail("a scene name cannot be empty");
  }

  // There is no range check here; callers must have verified the number of words first.
  const std::string& word(std::size_t i) const { return words_[i].text; }
  // Numbers and keywords are never quoted; a quoted one is almost certainly a slip.
  const std::string& plain(std::size_t i) {
    if (words_[i].quoted) fail(fmt::format("\"{}\" must not be quoted here", words_[i].text));
    return words_[i].text;
  }
  double number(std::size_t i, const char* what) {
    const auto v = to_number(plain(i));
    if (!v) fail(fmt::format("expected {}, found \"{}\"", what, words_[i].text));
    return *v;
  }
  float coordinate(std::size_t i) { return static_cast<float>(float_value(i)); }
  double float_value(std::size_t i) {
    const double v = number(i, "a number");
    // A finite double such as 1e39 is still too large for a float, and converting it would be
    // undefined behaviour, so the range is checked while the value is still a double.
    if (std::fabs(v) > std::numeric_limits<float>::max())
      fail(fmt::format("{} does not fit in a float", words_[i].text));
    return v;
  }
  int32_t int32(std::size_t i) {
    const auto v = to_int(plain(i));
    if (!v) fail(fmt::format("expected a whole number, found \"{}\"", words_[i].text));
    // Parsing as 64 bits first gives 3000000000 a message about its size instead of one saying
    // that it is not a number.
    if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
      fail(fmt::format("{} does not fit in a 32-bit integer", *v));
    return static_cast<int32_t>(*v);
  }
  void arity(std::size_t n, const std::string& form) {
    if (words_.size() != n) usage(form);
  }
  // Declared noreturn like fail, so code after a failed check may rely on the check having passed.
  [[noreturn]] void usage(const std::string& form) {
    fail(fmt::format("wrong number of words for {}; write: {}", words_[0].text, form));
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw ScenarioError(fmt::format("{}:{}: {}", file_, number_, what));
  }

  // The view and the file name belong to the caller, so a parser must not outlive the text and the
  // Scenario it was made from.
  std::string_view line_;
  const std::string& file_;
  int number_;
  std::vector<Word> words_;
};

// ---------------------------------------------------------------------------------------------------
// Running

// A scenario's state between steps: the frame time, the two log cursors, the current scene's file ids.
class Runner {
 public:
  Runner(const Scenario& scenario, const SceneFolder& folder, Engine& engine)
      : scenario_(scenario), folder_(folder), engine_(engine) {}

  // The failure of a step, or nothing when it held.
  std::optional<std::string> run(const Step& step) {
    std::optional<std::string> what;
    // An exception from the engine or a script becomes a failure of this step, so it is reported
    // with its line and the run still ends in an orderly way.
    try {
      what = perform(step);
    } catch (const std::exception& e) {
      what = fmt::format("unexpected error: {}", e.what());
    }
    if (!what) return std::nullopt;
    return fmt::format("{}:{}: {}: {}", scenario_.file, step.line, step.source, *what);
  }

 private:
  using Outcome = std::optional<std::string>;

  Outcome perform(const Step& s) {
    switch (s.kind) {
      case StepKind::kLoad: {
        // The expected name is fixed before the load, because a build index has to be translated
        // into a name to compare with scene_name() afterwards.
        const std::string want = s.build_index ? folder_.name_of(*s.build_index) : s.text;
        if (s.build_index)
          engine_.load_scene(*s.build_index);
        else
          engine_.load_scene(s.text);
        // The load is only requested above, so one frame is stepped before the scene's name is
        // checked.
        engine_.step(frame_dt());
        if (engine_.scene_name() != want)
          return fmt::format("scene \"{}\" did not load; the scene is \"{}\"", want, engine_.scene_name());
        return std::nullopt;
      }
      case StepKind::kFrames:
        // The quit test is part of the loop condition, so a long step stops at the frame in which
        // the game quits.
        for (int64_t i = 0; i < s.count && !engine_.quit_requested(); ++i)
          engine_.step(s.has_number ? static_cast<float>(s.number) : frame_dt());
        return std::nullopt;
      case StepKind::kWait: {
        // From the dt as written: its float rounding must not add a frame (dt 0.7, wait 1.4 is 2 frames).
        const auto frames = static_cast<int64_t>(std::ceil(s.number / dt_ - 1e-9));
        for (int64_t i = 0; i < frames && !engine_.quit_requested(); ++i) engine_.step(frame_dt());
        return std::nullopt;
      }
      case StepKind::kDt:
        dt_ = s.number;
        return std::nullopt;
      case StepKind::kClick: {
        GameObject* o = resolve(s.object);
        if (!o) return missing(s.object);
        Button* button = o->find<Button>();
        if (!button) return fmt::format("object \"{}\" has no Button", o->name());
        // Visibility and interactability are tested ahead of the click so that each has its own
        // message; the last check covers a refusal by the engine itself.
        if (!o->shown()) return fmt::format("button \"{}\" is hidden", o->name());
        if (!button->interactable) return fmt::format("button \"{}\" is not interactable", o->name());
        if (!engine_.click(*button)) return fmt::format("button \"{}\" refused the click", o->name());
        return std::nullopt;
      }
      case StepKind::kCall: {
        GameObject* o = resolve(s.object);
        if (!o) return missing(s.object);
        const ClassInfo* info = Registry::global().find(s.cls);
        // An unknown class leaves info null, and it is then reported the same way as a script the
        // object does not have.
        Script* script = info ? o->find_script(*info) : nullptr;
        if (!script) return fmt::format("object \"{}\" has no {} script", o->name(), s.cls);
        const OpInfo* op = info->find_op(s.op);
        if (!op) return fmt::format("class {} has no operation \"{}\"", s.cls, s.op);
        // A fault inside the operation is logged by the engine and is not by itself a failure.
        engine_.invoke(*script, *op, s.int_value);
        return std::nullopt;
      }
      case StepKind::kTouch: {
        GameObject* a = resolve(s.object);
        if (!a) return missing(s.object);
        GameObject* b = resolve(s.other);
        if (!b) return missing(s.other);
        engine_.inject_contact(*a, *b);
        return std::nullopt;
      }
      case StepKind::kMove: {
        GameObject* o = resolve(s.object);
        if (!o) return missing(s.object);
        o->set_position(s.position);
        return std::nullopt;
      }
      case StepKind::kSetInt:
        engine_.store().set_int(s.key, *s.int_value);
        return std::nullopt;
      case StepKind::kSetFloat:
        engine_.store().set_float(s.key, static_cast<float>(s.number));
        return std::nullopt;
      case StepKind::kExpectShown:
      case StepKind::kExpectHidden: {
        GameObject* o = resolve(s.object);
        // A missing object fails both expectations: `expect hidden` needs an object that exists
        // and is not shown.
        if (!o) return missing(s.object);
        const bool want = s.kind == StepKind::kExpectShown;
        if (o->shown() == want) return std::nullopt;
        return fmt::format("found {}", o->shown() ? "shown" : "hidden");
      }
      case StepKind::kExpectText: {
        GameObject* o = resolve(s.object);
        if (!o) return missing(s.object);
        const Text* text = o->find<Text>();
        if (!text) return fmt::format("object \"{}\" has no Text", o->name());
        if (text->text == s.text) return std::nullopt;
        // Quotes and backslashes are escaped as a scenario writes them, so the text can be
        // compared with the step.
        return fmt::format("found \"{}\"", escaped(text->text));
      }
      case StepKind::kExpectPosition: {
        GameObject* o = resolve(s.object);
        if (!o) return missing(s.object);
        const Vec3 p = o->position();
        if (close_enough(p.x, s.position.x) && close_enough(p.y, s.position.y) &&
            close_enough(p.z, s.position.z))
          return std::nullopt;
        return fmt::format("found {} {} {}", p.x, p.y, p.z);
      }
      case StepKind::kExpectKey:
        return expect_key(s);
      case StepKind::kExpectScene: {
        // A step with a build index compares only the index, even though text holds the same
        // digits.
        if (s.build_index ? engine_.scene_index() == *s.build_index : engine_.scene_name() == s.text)
          return std::nullopt;
        return fmt::format("found \"{}\" (build index {})", engine_.scene_name(), engine_.scene_index());
      }
      case StepKind::kExpectLog:
        // The flag selects how lines match: a debug line must equal the text, an error line only
        // has to contain it.
        return expect_line(engine_.log().debug, log_cursor_, s.text, false);
      case StepKind::kExpectError:
        return expect_line(engine_.log().error, error_cursor_, s.text, true);
      case StepKind::kExpectTimescale:
        if (close_enough(engine_.time_scale(), s.number)) return std::nullopt;
        return fmt::format("found {}", engine_.time_scale());
      case StepKind::kExpectVolume:
        if (close_enough(engine_.listener_volume(), s.number)) return std::nullopt;
        return fmt::format("found {}", engine_.listener_volume());
    }
    // A kind without a case above counts as a failure, so it cannot pass by accident.
    return "unknown step";
  }

  // The frame time is kept as a double for the division in wait and narrowed only when it is
  // handed to the engine.
  float frame_dt() const { return static_cast<float>(dt_); }

  Outcome expect_key(const Step& s) {
    const std::vector<StoreEntry> entries = engine_.store().entries();
    // The binary search needs the entries sorted by key in ascending order. When the key is absent
    // it lands on the next greater one, hence the second test below.
    auto it = std::lower_bound(entries.begin(), entries.end(), s.key,
                               [](const StoreEntry& e, const std::string& k) { return e.key < k; });
    const bool want_float = !s.int_value.has_value();
    if (it == entries.end() || it->key != s.key) {
      // The game reads a key never written as 0 of either type, so that is what it holds.
      if (want_float ? s.number == 0.0 : *s.int_value == 0) return std::nullopt;
      return std::string("found nothing stored under that key (it reads 0)");
    }
    // The stored type must match as well as the value: an int 3 does not satisfy `expect key K
    // 3.0`.
    if (want_float && it->is_float && close_enough(it->float_value, s.number)) return std::nullopt;
    if (!want_float && !it->is_float && it->int_value == *s.int_value) return std::nullopt;
    if (it->is_float) return fmt::format("found float {}", it->float_value);
    return fmt::format("found int {}", it->int_value);
  }

  // Searches the lines written since the cursor and moves it past the match, so each expectation
  // consumes one line and a repeated line must really be written again.
  static Outcome expect_line(const LogChannel& channel_log, uint64_t& cursor, const std::string& want,
                             bool containing) {
    // The cursor counts lines ever written, so it stays right while the log's window slides.
    const auto& lines = channel_log.lines();
    // The number of the oldest line still kept. With 1000 lines written and 200 kept it is 800, so
    // a cursor of 850 starts at index 50 and a match at index 60 moves the cursor to 861. A cursor
    // below 800 starts at index 0.
    const uint64_t first = channel_log.written() - lines.size();
    const std::size_t from = cursor > first ? static_cast<std::size_t>(cursor - first) : 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
      if (containing ? lines[i].find(want) != std::string::npos : lines[i] == want) {
        // Lines skipped before the match are consumed too, so expectations have to be listed in
        // the order the lines are written.
        cursor = first + i + 1;
        return std::nullopt;
      }
    }
    const char* channel = containing ? "error" : "log";
    // The sizes are unsigned, so the min keeps the subtraction from wrapping around should the
    // start lie beyond the last line.
    const std::size_t fresh = lines.size() - std::min(from, lines.size());
    if (fresh == 0)
      return fmt::format("found no {} line written since the previous expect {}", channel, channel);
    constexpr std::size_t kShown = 5;
    std::string shown;
    // Shows at most the last five unread lines: with 8 unread out of 50 kept, the loop starts at
    // index 45.
    for (std::size_t i = lines.size() - std::min(fresh, kShown); i < lines.size(); ++i)
      shown += fmt::format("{}\"{}\"", shown.empty() ? "" : ", ", escaped(lines[i]));
    return fmt::format("found no such line among the {} {} lines written since the previous expect {} ({}{})",
                       fresh, channel, channel, fresh > kShown ? "the last: " : "", shown);
  }

  static std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out;
  }

  Outcome missing(const std::string& id) {
    return fmt::format("no object \"{}\" (by name, path of names or scene-file id) in scene \"{}\"",
                       escaped(id), engine_.scene_name());
  }

  // Names first, then a path of names from an ancestor, then the current scene file's ids.
  GameObject* resolve(const std::string& id) {
    // The full string comes first, so an object whose own name contains a slash is still found by
    // that name.
    if (GameObject* o = engine_.find_by_name(id)) return o;
    if (id.find('/') != std::string::npos) {
      std::vector<std::string> path;
      std::string part;
      std::istringstream in(id);
      while (std::getline(in, part, '/')) path.push_back(part);
      if (GameObject* o = by_path(path)) return o;
    }
    refresh_ids();
    // The table holds paths of names, not object pointers, so each lookup walks the live objects
    // and cannot return one that has since been destroyed.
    if (auto it = id_paths_.find(id); it != id_paths_.end()) return by_path(it->second);
    return nullptr;
  }

  GameObject* by_path(const std::vector<std::string>& path) const {
    if (path.empty()) return nullptr;
    GameObject* o = engine_.find_by_name(path.front());
    // Stops as soon as a level has no child of the wanted name, leaving o null. Among children of
    // the same name the first is taken, and the others are not tried if the path fails further
    // down.
    for (std::size_t i = 1; o && i < path.size(); ++i) {
      GameObject* next = nullptr;
      for (GameObject* c : o->children())
        if (c->name() == path[i]) {
          next = c;
          break;
        }
      o = next;
    }
    return o;
  }

  // The engine forgets scene-file ids once objects are built, so they are read back from the file.
  void refresh_ids() {
    if (ids_scene_ == engine_.scene_name()) return;
    // The name is recorded before the file is read, so a file that gives no ids is not read again
    // at every lookup while the same scene stays loaded.
    ids_scene_ = engine_.scene_name();
    id_paths_.clear();
    const std::filesystem::path file = folder_.file_of(ids_scene_);
    if (file.empty()) return;
    nlohmann::json doc;
    try {
      doc = read_json_file(file);
    } catch (const SceneError&) {
      // An unreadable file simply leaves the table empty; the step then fails with the usual
      // message about a missing object.
      return;
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return;
    struct Entry {
      std::string name, parent;
    };
    std::unordered_map<std::string, Entry> entries;
    for (const auto& o : doc["objects"]) {
      if (!o.is_object() || !o.contains("id") || !o["id"].is_string()) continue;
      Entry e;
      // An object without a name in the file is taken to be named after its id.
      e.name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>()
                                                           : o["id"].get<std::string>();
      if (o.contains("parent") && o["parent"].is_string()) e.parent = o["parent"].get<std::string>();
      // emplace keeps the first entry when an id occurs twice.
      entries.emplace(o["id"].get<std::string>(), std::move(e));
    }
    // Builds each path by climbing from the object to its topmost ancestor. An id b1 named Button,
    // whose parent p1 is named Panel, becomes Panel, Button.
    for (const auto& [id, entry] : entries) {
      std::vector<std::string> path{entry.name};
      std::string up = entry.parent;
      // Climbs at most as many levels as there are entries, so parents that refer to each other in
      // a circle cannot loop forever. An unknown parent id ends the climb early.
      for (std::size_t guard = 0; !up.empty() && guard < entries.size(); ++guard) {
        auto it = entries.find(up);
        if (it == entries.end()) break;
        path.insert(path.begin(), it->second.name);
        up = it->second.parent;
      }
      id_paths_.emplace(id, std::move(path));
    }
  }

  const Scenario& scenario_;
  const SceneFolder& folder_;
  Engine& engine_;
  double dt_ = 1.0 / 60.0;
  // Both cursors start at 0, so the first expectation of each kind also sees lines logged before
  // the first step.
  uint64_t log_cursor_ = 0;
  uint64_t error_cursor_ = 0;
  std::string ids_scene_;
  std::unordered_map<std::string, std::vector<std::string>> id_paths_;
};

}  // namespace

Scenario parse_scenario(std::string_view text, std::string file) {
  Scenario scenario;
  // Set before the loop because each LineParser holds a reference to this string.
  scenario.file = std::move(file);
  int number = 0;
  std::size_t pos = 0;
  // Blank and comment lines add no step but are still counted, so reported numbers match the file.
  // For "a\nb" the passes cover 0 to 1 and 2 to 3, and the second one stops the loop because its
  // end is the end of the text.
  while (pos <= text.size()) {
    const std::size_t eol = std::min(text.find('\n', pos), text.size());
    ++number;
    LineParser line(text.substr(pos, eol - pos), scenario.file, number);
    if (!line.empty()) scenario.steps.push_back(line.parse());
    if (eol == text.size()) break;
    pos = eol + 1;
  }
  return scenario;
}

Scenario read_scenario(const std::filesystem::path& file) {
  const std::optional<std::string> text = read_file_text(file);
  if (!text) throw ScenarioError(fmt::format("{}: cannot be read", file.string()));
  return parse_scenario(*text, file.string());
}

// Covers what can be known without running: scenes, script classes, operations and whether an
// argument is wanted. Object ids are left to the run, since they depend on the scene loaded at
// that step.
void check_scenario(const Scenario& scenario, const SceneLibrary& scenes) {
  auto fail = [&](const Step& s, const std::string& what) {
    throw ScenarioError(fmt::format("{}:{}: {}", scenario.file, s.line, what));
  };
  for (const Step& s : scenario.steps) {
    if (s.kind == StepKind::kLoad || s.kind == StepKind::kExpectScene) {
      // An empty name from name_of means that the index is not in the list, just as a negative
      // result from index_of means that the name is not.
      if (s.build_index && scenes.name_of(*s.build_index).empty())
        fail(s, fmt::format("there is no scene at build index {}", *s.build_index));
      if (!s.build_index && scenes.index_of(s.text) < 0)
        fail(s, fmt::format("scene \"{}\" is not in the build list", s.text));
    } else if (s.kind == StepKind::kCall) {
      const ClassInfo* info = Registry::global().find(s.cls);
      if (!info) fail(s, fmt::format("unknown script class \"{}\"", s.cls));
      const OpInfo* op = info->find_op(s.op);
      if (!op) fail(s, fmt::format("class {} has no operation \"{}\"", s.cls, s.op));
      if (op->takes_int && !s.int_value) fail(s, fmt::format("{}.{} needs an integer argument", s.cls, s.op));
      if (!op->takes_int && s.int_value) fail(s, fmt::format("{}.{} takes no argument", s.cls, s.op));
    }
  }
}

std::string quote_word(std::string_view s) {
  // Quotes are needed exactly where split_words would end, cut or reject a bare word. An empty
  // string must be quoted as well, or the word would vanish from the line.
  const bool plain = !s.empty() && s.find_first_of(" \t\r\n\f\v\"\\#") == std::string_view::npos;
  if (plain) return std::string(s);
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// Exit code 2 covers problems found before the engine is built, and 1 a step that failed. Either
// way the reason is in messages.
RunResult run_scenario(const Scenario& scenario, const RunOptions& options) {
  RunResult result;
  auto bad = [&](const std::string& message) {
    result.exit_code = 2;
    result.messages.push_back(message);
    return result;
  };

  std::shared_ptr<SceneFolder> folder;
  try {
    folder = std::make_shared<SceneFolder>(options.scene_dir);
    // The whole folder is validated up front, so a broken scene stops the run even if no step
    // loads it.
    folder->validate_all();
  } catch (const SceneError& e) {
    return bad(e.what());
  } catch (const std::exception& e) {
    return bad(fmt::format("scenes in {}: {}", options.scene_dir.string(), e.what()));
  }
  try {
    check_scenario(scenario, *folder);
  } catch (const ScenarioError& e) {
    return bad(e.what());
  }

  // Outlives the engine: the store may still report while it flushes on shutdown.
  std::vector<std::string> store_problems;
  std::unique_ptr<ProgressStore> store;
  if (options.store_file) {
    std::FILE* echo = options.error_echo;
    // The callback holds store_problems by reference and the echo stream by value. Each message is
    // kept for the result and, when a stream is given, flushed at once so that it appears in order
    // with other output.
    store = ProgressStore::open(*options.store_file, [&store_problems, echo](const std::string& message) {
      store_problems.push_back(message);
      if (echo) {
        fmt::print(echo, "{}\n", message);
        std::fflush(echo);
      }
    });
  } else {
    store = std::make_unique<ProgressStore>();
  }

  {
    // This block ends the life of the engine, and of the store moved into it, before
    // store_problems is handed to the result. Without it, problems reported during the final flush
    // would come too late to be included.
    EngineOptions engine_options;
    engine_options.seed = options.seed;
    engine_options.store = std::move(store);
    engine_options.scenes = folder;
    engine_options.config = folder->config();
    Engine engine(std::move(engine_options));
    // Echoing is switched on before the first step, so the output follows the run as it happens.
    engine.log().debug.echo_to(options.debug_echo);
    engine.log().error.echo_to(options.error_echo);

    Runner runner(scenario, *folder, engine);
    for (const Step& step : scenario.steps) {
      if (auto failure = runner.run(step)) {
        result.exit_code = 1;
        result.messages.push_back(std::move(*failure));
        // Later steps build on the state left by earlier ones, so the first failure ends the run.
        break;
      }
      // Quitting the application ends the run; the steps after it never happen.
      if (engine.quit_requested()) {
        // Only a message is added here: the exit code stays 0, because a game that quits is not a
        // failed step.
        result.messages.push_back(
            fmt::format("{}:{}: the game quit; the run ends here", scenario.file, step.line));
        break;
      }
    }
    result.frames = engine.frame_count();
    // The logs go away with the engine, so their lines are copied here. Only those still inside
    // each channel's window are included.
    result.debug_lines.assign(engine.log().debug.lines().begin(), engine.log().debug.lines().end());
    result.error_lines.assign(engine.log().error.lines().begin(), engine.log().error.lines().end());
  }
  result.store_problems = std::move(store_problems);
  return result;
}

RunResult run_scenario_file(const std::filesystem::path& file, const RunOptions& options) {
  // Covers errors from reading and parsing, which throw; run_scenario reports its own checks
  // through the result. Callers therefore get exit code 2 for a bad scenario either way.
  try {
    return run_scenario(read_scenario(file), options);
  } catch (const ScenarioError& e) {
    RunResult result;
    result.exit_code = 2;
    result.messages.push_back(e.what());
    return result;
  }
}

}  // namespace convoy
