/*
 * Turns scenario text into Steps and checks them against the build list and the script classes.
 * parse_scenario cuts the text into lines, gives each to a LineParser, then settles what depends
 * on earlier lines: the frame time in force and, from it, the frames of a wait. LineParser picks
 * the step by its first word and reads the arguments through small helpers that report through
 * fail, which throws. check_scenario works afterwards on the parsed steps. Given a problems list,
 * both record a step that fails and go on to the next; without one the first failure is thrown.
 */
#include "app/scenario_parser.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "app/scenario_words.h"
#include "core/file_text.h"
#include "runtime/vehicles.h"
#include "scene/registry.h"
#include "scene/scene_library.h"

namespace convoy {

namespace {

// from_chars stops at the first character it cannot use, so the p != end test is what refuses
// "12x". A minus sign is accepted, a plus sign is not.
std::optional<int64_t> to_int(const std::string& s) {
  int64_t v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// Finite numbers only: nan, inf and what overflows a double (1e999) are not numbers a step can use.
std::optional<double> to_number(const std::string& s) {
  double v = 0.0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// An expected store value is a float when written like one.
bool written_as_float(const std::string& s) { return s.find_first_of(".eE") != std::string::npos; }

// One frame-limit phrase shared by two messages. The division is whole: 100,000,000 frames over
// 5,184,000 a day gives 19 days.
std::string step_limit() {
  return fmt::format("the {} frames one step may take (about {} days at 60 Hz)", kMaxFramesPerStep,
                     kMaxFramesPerStep / (60 * 86'400));
}

// Turns one line into a step; throws naming the file and line of what is wrong.
class LineParser {
 public:
  // Keeps a view of the line and a reference to the file name, so both must outlive the parser.
  // The members are set before split_words runs, because its callback reports through fail, which
  // reads file_ and number_.
  LineParser(std::string_view line, const std::string& file, int number)
      : line_(line), file_(file), number_(number) {
    words_ = split_words(line, [this](const std::string& what) { fail(what); });
  }

  // Must be false before parse() is called, which reads the first and last word without looking;
  // blank and comment-only lines have none.
  bool empty() const { return words_.empty(); }

  Step parse() {
    Step s;
    s.line = number_;
    // Cut from the first word's start to the last word's end, which drops the comment and outer
    // blanks but keeps quotes and inner spacing as typed.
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
      s.count = frame_count(1);
      if (words_.size() == 3) {
        // Zero is allowed here, unlike in a `dt` line: `frames N 0` steps frames in which no time
        // passes. has_number records that this step's own value replaces the dt in force.
        s.number = frame_time(2, true);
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
      s.number = frame_time(1, false);
    } else if (cmd == "click" || cmd == "press" || cmd == "lift") {
      s.kind = cmd == "click" ? StepKind::kClick : cmd == "press" ? StepKind::kPress : StepKind::kLift;
      arity(2, fmt::format("{} ID", cmd));
      s.object = word(1);
    } else if (cmd == "call") {
      s.kind = StepKind::kCall;
      if (words_.size() != 3 && words_.size() != 4) usage("call ID CLASS.OP [INT]");
      s.object = word(1);
      const std::string& target = word(2);
      const auto dot = target.find('.');
      // Both sides of the dot must be non-empty. The split is at the first dot, so "A.B.C" gives
      // class A and operation "B.C".
      if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
        fail(fmt::format("\"{}\" must be written Class.Operation", target));
      s.cls = target.substr(0, dot);
      s.op = target.substr(dot + 1);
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
    } else if (cmd == "hold" || cmd == "release") {
      s.kind = cmd == "hold" ? StepKind::kHold : StepKind::kRelease;
      arity(2, cmd + " CONTROL");
      s.key = plain(1);
      // The name is checked while parsing, so a misspelt control is refused at its line before any
      // step runs.
      if (!control_by_name(s.key))
        fail(fmt::format("unknown control \"{}\" (left, right, accelerate, brake)", s.key));
    } else if (cmd == "autodrive") {
      s.kind = StepKind::kAutodrive;
      arity(2, "autodrive on|off");
      s.state = state(1, "on", "off");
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

  // Every refusal of a line ends here. Being [[noreturn]], it lets callers carry on as if their
  // condition held, and lets functions such as state() end in a call to it without returning a
  // value.
  [[noreturn]] void fail(const std::string& what) const {
    throw ScenarioError(fmt::format("{}:{}: {}", file_, number_, what));
  }

 private:
  void expectation(Step& s) {
    if (words_.size() < 2) usage("expect WHAT ...");
    const std::string what = plain(1);
    if (what == "shown" || what == "hidden") {
      s.kind = what == "shown" ? StepKind::kExpectShown : StepKind::kExpectHidden;
      arity(3, fmt::format("expect {} ID", what));
      s.object = word(2);
    } else if (what == "camera") {
      // `default`, unquoted, is the view that follows the player when no camera is current.
      s.kind = StepKind::kExpectCamera;
      arity(3, "expect camera ID | expect camera default");
      // An empty object stands for the default view. Quoting tells the two apart: `default` is the
      // keyword, while "default" in quotes means an object of that name.
      s.object = words_[2].quoted || word(2) != "default" ? word(2) : std::string();
    } else if (what == "facing") {
      s.kind = StepKind::kExpectFacing;
      arity(4, "expect facing ID OTHER_ID");
      s.object = word(2);
      s.other = word(3);
    } else if (what == "tagged") {
      s.kind = StepKind::kExpectTagged;
      arity(4, "expect tagged TAG N");
      s.text = word(2);
      s.int_value = int32(3);
      if (*s.int_value < 0) fail("a count of objects cannot be negative");
    } else if (what == "gone") {
      s.kind = StepKind::kExpectGone;
      arity(3, "expect gone ID");
      s.object = word(2);
    } else if (what == "text") {
      s.kind = StepKind::kExpectText;
      arity(4, "expect text ID \"TEXT\"");
      s.object = word(2);
      s.text = word(3);
    } else if (what == "position") {
      s.kind = StepKind::kExpectPosition;
      // A simulated pose differs in its last bits between builds: `within` says how near is near enough.
      if (words_.size() != 6 && !(words_.size() == 8 && plain(6) == "within"))
        usage("expect position ID X Y Z [within METRES]");
      s.object = word(2);
      s.position = Vec3(coordinate(3), coordinate(4), coordinate(5));
      if (words_.size() == 8) {
        s.number = number(7, "a distance in metres");
        if (!(s.number >= 0.0)) fail("a distance cannot be negative");
      }
    } else if (what == "key") {
      s.kind = StepKind::kExpectKey;
      arity(4, "expect key KEY VALUE");
      s.key = word(2);
      // The spelling picks the type: 450 fills int_value, while 450.0 or 4.5e2 fills number and
      // leaves int_value unset. The form of the value therefore has to match how the key is
      // stored.
      if (written_as_float(plain(3))) {
        s.number = float_value(3);
      } else {
        s.int_value = int32(3);
      }
    } else if (what == "scene") {
      s.kind = StepKind::kExpectScene;
      scene_arg(s, 2, "expect scene NAME");
    } else if (what == "log" || what == "error" || what == "fault") {
      s.kind = what == "log"     ? StepKind::kExpectLog
               : what == "error" ? StepKind::kExpectError
                                 : StepKind::kExpectFault;
      arity(3, fmt::format("expect {} \"TEXT\"", what));
      s.text = word(2);
      // An empty text is in every fault line: it would quietly accept every fault from here on.
      if (s.kind == StepKind::kExpectFault && s.text.empty())
        fail("expect fault needs a part of the fault line to look for; \"\" would accept any fault");
    } else if (what == "ad") {
      s.kind = StepKind::kExpectAd;
      arity(3, "expect ad \"CALL\"");
      s.text = word(2);
      ad_call(s.text);
    } else if (what == "no") {
      s.kind = StepKind::kExpectNoAd;
      // The word count is tested first, so plain(2) has a word to read. `no` is followed only by
      // `ad`.
      if (words_.size() != 4 || plain(2) != "ad") usage("expect no ad \"TEXT\"");
      s.text = word(3);
      // Every call contains "": it would refuse any call, which is never what is meant.
      if (s.text.empty()) fail("expect no ad needs a part of a call to look for");
    } else if (what == "timescale" || what == "volume") {
      s.kind = what == "timescale" ? StepKind::kExpectTimescale : StepKind::kExpectVolume;
      arity(3, fmt::format("expect {} X", what));
      s.number = number(2, "a number");
    } else if (what == "slider") {
      s.kind = StepKind::kExpectSlider;
      arity(4, "expect slider ID X");
      s.object = word(2);
      s.number = number(3, "a number");
    } else if (const Form* f = two_way_form(what)) {
      // f comes from the table in two_way_form, which supplies the kind, the usage text and the
      // two accepted words, so one branch serves every row. Another expectation of the shape ID
      // plus one of two words needs only a row there.
      s.kind = f->kind;
      arity(4, f->usage);
      s.object = word(2);
      s.state = state(3, f->yes, f->no);
    } else if (what == "flag") {
      s.kind = StepKind::kExpectFlag;
      arity(5, "expect flag ID NAME true|false");
      s.object = word(2);
      s.text = word(3);
      s.state = state(4, "true", "false");
    } else if (what == "script") {
      s.kind = StepKind::kExpectScript;
      arity(5, "expect script ID CLASS enabled|disabled");
      s.object = word(2);
      s.text = word(3);
      s.state = state(4, "enabled", "disabled");
    } else {
      fail(
          fmt::format("unknown expectation \"{}\" (shown, hidden, text, position, key, scene, log, error, "
                      "fault, timescale, volume, camera, facing, tagged, gone, body, slider, flag, sound, "
                      "collider, script, ad, no ad)",
                      what));
    }
  }

  // The expectations about a part that name one of two states.
  struct Form {
    const char* what;
    StepKind kind;
    const char* usage;
    const char* yes;
    const char* no;
  };
  // Returns a pointer into a static table, so it stays valid after the call, or nullptr when the
  // word is not one of these forms and the later branches should be tried.
  static const Form* two_way_form(const std::string& what) {
    static constexpr Form kForms[] = {
        {"body", StepKind::kExpectBody, "expect body ID kinematic|dynamic", "kinematic", "dynamic"},
        {"sound", StepKind::kExpectSound, "expect sound ID playing|stopped", "playing", "stopped"},
        {"collider", StepKind::kExpectCollider, "expect collider ID enabled|disabled", "enabled", "disabled"},
        {"animator", StepKind::kExpectAnimator, "expect animator ID enabled|disabled", "enabled", "disabled"},
    };
    for (const Form& f : kForms)
      if (what == f.what) return &f;
    return nullptr;
  }

  // One of two words: true for `yes`, false for `no`.
  bool state(std::size_t i, const char* yes, const char* no) {
    const std::string w = plain(i);
    if (w == yes) return true;
    if (w == no) return false;
    fail(fmt::format("expected {} or {}, found \"{}\"", yes, no, w));
  }

  // The SDK records "initialize APP", "banner N VERB ..." and "interstitial N VERB ...": a call
  // written any other way could never match, so it is refused at its line.
  void ad_call(const std::string& call) {
    const std::size_t space = call.find(' ');
    const std::string head = call.substr(0, space);
    if (head != "initialize" && head != "banner" && head != "interstitial")
      fail(fmt::format("\"{}\" is not an ads SDK call; calls start with initialize, banner or interstitial",
                       call));
    if (head != "initialize") {
      // Finds the blank after the number. In "banner 3 show" the blanks are at 6 and 8, so id is
      // "3". With "banner 3" there is no second blank and next is npos, which is refused because a
      // verb must follow. With "banner" alone the search starts at the end of the text and id
      // stays empty, which to_int refuses.
      const std::size_t next = call.find(' ', space == std::string::npos ? call.size() : space + 1);
      const std::string id =
          space == std::string::npos ? std::string() : call.substr(space + 1, next - space - 1);
      if (!to_int(id) || next == std::string::npos)
        fail(fmt::format("\"{}\": write {} N VERB ..., N the number the SDK gave it", call, head));
    }
  }

  // A scene is the rest of the line (names may hold spaces), one quoted string, or a bare build index.
  void scene_arg(Step& s, std::size_t from, const char* form) {
    // `load 2` sets build_index to 2, `load "2"` means a scene called 2, and `load Level 2` is the
    // name "Level 2", since the whole remainder has to be a number to count as an index.
    if (words_.size() <= from) usage(form);
    if (words_.size() == from + 1 && words_[from].quoted) {
      s.text = words_[from].text;
    } else {
      for (std::size_t i = from; i < words_.size(); ++i)
        if (words_[i].quoted) fail("quote the whole scene name or none of it");
      // Sliced from the line rather than joined from the words, so several blanks inside a name
      // survive as typed.
      s.text = std::string(line_.substr(words_[from].start, words_.back().end - words_[from].start));
      if (const auto index = to_int(s.text)) {
        // The range is tested before the cast to int, which would otherwise change the value of an
        // index too large for it.
        if (*index < 0 || *index > std::numeric_limits<int>::max())
          fail(fmt::format("there is no build index {}", *index));
        s.build_index = static_cast<int>(*index);
      }
    }
    if (s.text.empty()) fail("a scene name cannot be empty");
  }

  // A count past int64 is still a whole number, just one far over the limit.
  int64_t frame_count(std::size_t i) {
    const std::string& w = plain(i);
    int64_t n = 0;
    const char* end = w.data() + w.size();
    auto [p, ec] = std::from_chars(w.data(), end, n);
    // On overflow from_chars still moves past all the digits but leaves n at 0. So p == end shows
    // that the word is a whole number, and the sign has to be read from the text instead of from
    // n.
    const bool whole = p == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
    const bool negative = ec == std::errc() ? n < 0 : w.starts_with('-');
    if (!whole || negative)
      fail(fmt::format("frames needs a whole number of frames, 0 or more, found \"{}\"", w));
    // ec is tested as well as n, because n is 0 after an overflow: 99999999999999999999 would
    // otherwise pass as zero frames.
    if (ec != std::errc() || n > kMaxFramesPerStep)
      fail(fmt::format("frames {} is more than {}", w, step_limit()));
    return n;
  }

  // The engine steps float frame times: a dt that rounds to 0 as a float (1e-320) would step frames
  // without time, one past the float range frames of infinite time.
  double frame_time(std::size_t i, bool zero_allowed) {
    // Checks the value as the float it will become but returns the double, because wait_frames
    // divides by the dt as written.
    const double v = number(i, "a frame time in seconds");
    if (zero_allowed && v < 0.0) fail("a frame time cannot be negative");
    if (!zero_allowed && !(v > 0.0))
      fail("the frame time must be above 0 (use `frames N 0` for frames without time)");
    // Comes before the cast below, since converting a double beyond the float range is undefined.
    if (v > std::numeric_limits<float>::max())
      fail(fmt::format("a frame time of {} s does not fit in the engine's float frame time", words_[i].text));
    if (v > 0.0 && static_cast<float>(v) == 0.0f)
      fail(
          fmt::format("a frame time of {} s is 0 as the engine's float frame time (the smallest is about "
                      "1.4e-45 s){}",
                      words_[i].text, zero_allowed ? "; write 0 for frames without time" : ""));
    return v;
  }

  const std::string& word(std::size_t i) const { return words_[i].text; }
  // Numbers and keywords are never quoted; a quoted one is almost certainly a slip.
  const std::string& plain(std::size_t i) {
    if (words_[i].quoted) fail(fmt::format("\"{}\" must not be quoted here", words_[i].text));
    return words_[i].text;
  }
  double number(std::size_t i, const char* what) {
    const auto v = to_number(plain(i));
    if (!v) fail(fmt::format("expected {}, found \"{}\" (a finite number is needed)", what, words_[i].text));
    return *v;
  }
  float coordinate(std::size_t i) { return static_cast<float>(float_value(i)); }
  double float_value(std::size_t i) {
    const double v = number(i, "a number");
    // Compares magnitudes, so both ends of the float range are covered. Values too small for a
    // float are let through and round towards 0.
    if (std::fabs(v) > std::numeric_limits<float>::max())
      fail(fmt::format("{} does not fit in a float", words_[i].text));
    return v;
  }
  int32_t int32(std::size_t i) {
    const auto v = to_int(plain(i));
    if (!v) fail(fmt::format("expected a whole number, found \"{}\"", words_[i].text));
    // to_int reads 64 bits, so a number such as 3000000000 gets this message about its size and
    // not the one about whole numbers.
    if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
      fail(fmt::format("{} does not fit in a 32-bit integer", *v));
    return static_cast<int32_t>(*v);
  }
  void arity(std::size_t n, const std::string& form) {
    // The count includes the step word itself, and for expectations `expect` and its kind: `expect
    // text ID "TEXT"` is 4. Call it before reading words by index, as word() and plain() do no
    // bounds check.
    if (words_.size() != n) usage(form);
  }
  [[noreturn]] void usage(const std::string& form) {
    fail(fmt::format("wrong number of words for {}; write: {}", words_[0].text, form));
  }

  std::string_view line_;
  const std::string& file_;
  int number_;
  std::vector<Word> words_;
};

// The frames of `wait SECONDS` at the dt as written: its float rounding must not add a frame (dt 0.7,
// wait 1.4 is 2 frames). Refused rather than converted when the count is past the limit, which also
// covers a quotient that overflows to infinity.
int64_t wait_frames(const Step& s, double dt, const LineParser& line) {
  // Rounds up, so wait 1 at dt 0.3 takes 4 frames. The 1e-9 taken off absorbs a quotient that
  // lands just above a whole number; for wait 0 it gives a result not above 0, which the last line
  // returns as 0. dt must be above 0, which frame_time ensures for each `dt` line.
  const double frames = std::ceil(s.number / dt - 1e-9);
  // Has to come before the cast to int64_t, which is undefined for an infinite or far too large
  // double. Written as a negated <= so that a NaN is refused too.
  if (!(frames <= static_cast<double>(kMaxFramesPerStep)))
    line.fail(fmt::format("waiting {} s at a frame time of {} s takes {} frames, more than {}", s.number, dt,
                          frames < 1e15 ? fmt::format("{:.0f}", frames) : fmt::format("{:g}", frames),
                          step_limit()));
  return frames > 0.0 ? static_cast<int64_t>(frames) : 0;
}

}  // namespace

// A `dt` line affects only the steps after it, so lines are handled strictly in order with dt
// carried along. The `dt` step itself is kept in the result too.
Scenario parse_scenario(std::string_view text, std::string file, std::vector<std::string>* problems) {
  Scenario scenario;
  scenario.file = std::move(file);
  double dt = 1.0 / 60.0;
  int number = 0;
  std::size_t pos = 0;
  // <= rather than <, so that empty text and the empty piece after a final newline each pass
  // through once as a blank line. The break at the end of the text stops the loop there.
  while (pos <= text.size()) {
    const std::size_t eol = std::min(text.find('\n', pos), text.size());
    ++number;
    LineParser line(text.substr(pos, eol - pos), scenario.file, number);
    if (!line.empty()) {
      try {
        Step s = line.parse();
        // frame_time() has checked every dt to be a finite float, so these casts are exact enough and safe.
        if (s.kind == StepKind::kDt) dt = s.number;
        if (s.kind == StepKind::kLoad || s.kind == StepKind::kWait) s.frame_dt = static_cast<float>(dt);
        if (s.kind == StepKind::kFrames) s.frame_dt = static_cast<float>(s.has_number ? s.number : dt);
        // Takes the double dt and not s.frame_dt, whose float rounding could push the quotient
        // over a whole number and add a frame.
        if (s.kind == StepKind::kWait) s.count = wait_frames(s, dt, line);
        scenario.steps.push_back(std::move(s));
      } catch (const ScenarioError& e) {
        // Collecting: the bad line is left out (a bad dt leaves the one before in force).
        if (!problems) throw;
        problems->emplace_back(e.what());
      }
    }
    if (eol == text.size()) break;
    pos = eol + 1;
  }
  return scenario;
}

Scenario read_scenario(const std::filesystem::path& file, std::vector<std::string>* problems) {
  FileText read = read_input_file(file);
  // Thrown even when problems are being collected: without text there are no steps to go on with.
  // The message has no line number, as no line was read.
  if (!read.text) throw ScenarioError(fmt::format("{}: {}", file.string(), read.problem));
  return parse_scenario(*read.text, file.string(), problems);
}

void check_scenario(const Scenario& scenario, const SceneLibrary& scenes,
                    std::vector<std::string>* problems) {
  // A problem ends the check of its step; collecting, the next step is checked all the same.
  struct StepFailed {};
  // Always leaves by throwing, so the code after a call may rely on the condition it tested, such
  // as info being non-null. StepFailed is local and is caught around each single step, which keeps
  // it apart from a ScenarioError meant for the caller.
  auto fail = [&](const Step& s, const std::string& what) {
    const std::string message = fmt::format("{}:{}: {}", scenario.file, s.line, what);
    if (!problems) throw ScenarioError(message);
    problems->push_back(message);
    throw StepFailed{};
  };
  for (const Step& s : scenario.steps) try {
      if (s.kind == StepKind::kLoad || s.kind == StepKind::kExpectScene) {
        // A scene given by number is checked by its index and one given by name through the build
        // list. scene_arg also fills text for a bare number, so build_index decides which of the
        // two applies.
        if (s.build_index && scenes.name_of(*s.build_index).empty())
          fail(s, fmt::format("there is no scene at build index {}", *s.build_index));
        if (!s.build_index && scenes.index_of(s.text) < 0)
          fail(s, fmt::format("scene \"{}\" is not in the build list", s.text));
      } else if (s.kind == StepKind::kCall) {
        const ClassInfo* info = Registry::global().find(s.cls);
        if (!info) fail(s, fmt::format("unknown script class \"{}\"", s.cls));
        const OpInfo* op = info->find_op(s.op);
        if (!op) fail(s, fmt::format("class {} has no operation \"{}\"", s.cls, s.op));
        // An argument must be present exactly when the operation takes one; both a missing and a
        // surplus integer are refused before the run.
        if (op->takes_int && !s.int_value)
          fail(s, fmt::format("{}.{} needs an integer argument", s.cls, s.op));
        if (!op->takes_int && s.int_value) fail(s, fmt::format("{}.{} takes no argument", s.cls, s.op));
      } else if (s.kind == StepKind::kExpectScript) {
        const ClassInfo* info = Registry::global().find(s.text);
        // Being registered is not enough: the class must be of the script kind, so the name of
        // another kind of part is refused with the same message as an unknown one.
        if (!info || info->kind != PartKind::kScript)
          fail(s, fmt::format("unknown script class \"{}\"", s.text));
      }
    } catch (const StepFailed&) {
    }
}

}  // namespace convoy
