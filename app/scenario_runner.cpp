/*
 * Plays a parsed scenario against a fresh engine and turns the outcome into an exit code, messages
 * and collected logs. Scenes and scenario are checked first, and a refusal there ends the run with
 * code 2 before a store or engine exists. Then one Runner takes the steps in order, each giving
 * either nothing or the text of its failure, and the first failure or a quit ends the loop.
 * Cursors, the fault ledger and the autodrive switch live in the Runner because they carry over
 * from step to step. Unexpected faults are judged last, once no step has failed.
 */
#include "app/scenario_runner.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "app/driver_bot.h"
#include "app/fault_ledger.h"
#include "app/log_expectation.h"
#include "app/object_lookup.h"
#include "app/part_expectation.h"
#include "app/run_summary.h"
#include "app/scenario_parser.h"
#include "app/scenario_words.h"
#include "runtime/engine.h"
#include "scene/registry.h"
#include "scene/scene_folder.h"
#include "store/progress_store.h"

namespace convoy {

namespace {

// Names the action for the refusal message. Meant for the three button kinds alone: whatever is
// neither click nor press comes out as "lift".
const char* step_word(StepKind kind) {
  return kind == StepKind::kClick ? "click" : kind == StepKind::kPress ? "press" : "lift";
}

// The tolerance is absolute for small values and relative above 1: 0 and 0.000005 match, and
// around 1000 a gap of up to about 0.01 passes. A NaN on either side never matches, since its
// comparison is false.
bool close_enough(double a, double b) {
  return std::fabs(a - b) <= 1e-5 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Turns no line away; the log and error steps hand it over beside their own match test.
bool every_line(const std::string&) { return true; }

// A scenario's state between steps: the log cursors, the faults seen.
class Runner {
 public:
  // Scenario and engine are kept by reference, so both must outlive the Runner. The ledger is tied
  // to the engine's error log from the start.
  Runner(const Scenario& scenario, Engine& engine, std::function<void(Engine&)> after_frame)
      : scenario_(scenario),
        engine_(engine),
        objects_(engine),
        faults_(engine.log().error),
        after_frame_(std::move(after_frame)) {}

  // The failure of a step, or nothing when it held.
  std::optional<std::string> run(const Step& step) {
    std::optional<std::string> what;
    try {
      // An exception becomes the step's failure text instead of leaving run(), so the faults
      // written before the throw are still collected below.
      what = perform(step);
    } catch (const std::exception& e) {
      what = fmt::format("unexpected error: {}", e.what());
    }
    // Calls, clicks and touches fault between frames; their lines belong to this step.
    faults_.collect(step);
    if (!what) return std::nullopt;
    // The prefix gives file, line and the step as written, so what perform() returns needs to say
    // only what was found.
    return fmt::format("{}:{}: {}: {}", scenario_.file, step.line, step.source, *what);
  }

  const FaultLedger& faults() const { return faults_; }
  const DriverBot& bot() const { return bot_; }
  const PlayWatch& watch() const { return watch_; }

 private:
  using Outcome = std::optional<std::string>;

  // Faults are read after every frame: a long wait may write more error lines than the log keeps.
  void frames(const Step& s, int64_t count) {
    // The count is an upper limit: a quit asked for during a frame, or by the after_frame_
    // callback, stops the loop before the next one.
    for (int64_t i = 0; i < count && !engine_.quit_requested(); ++i) {
      // The bot acts before the engine steps, so what it does is in place for the frame about to
      // run.
      if (autodrive_) bot_.drive(engine_);
      engine_.step(s.frame_dt);
      faults_.collect(s);
      watch_.after_frame(engine_);
      if (after_frame_) after_frame_(engine_);
    }
  }

  Outcome perform(const Step& s) {
    switch (s.kind) {
      case StepKind::kLoad: {
        // The expected name is settled before loading, because a step may give a build index while
        // the check below compares scene names.
        const std::string want = s.build_index ? engine_.scenes()->name_of(*s.build_index) : s.text;
        if (s.build_index)
          engine_.load_scene(*s.build_index);
        else
          engine_.load_scene(s.text);
        // The load is judged after one stepped frame, so a load step also advances the game by a
        // frame.
        frames(s, 1);
        if (engine_.scene_name() != want)
          return fmt::format("scene \"{}\" did not load; the scene is \"{}\"", want, engine_.scene_name());
        return std::nullopt;
      }
      case StepKind::kFrames:
      case StepKind::kWait:
        // A wait arrives with its length already turned into a frame count, so both kinds run
        // alike.
        frames(s, s.count);
        return std::nullopt;
      case StepKind::kDt:  // the parser gave every later step its frame time
        return std::nullopt;
      case StepKind::kClick:
      case StepKind::kPress:
      case StepKind::kLift: {
        GameObject* o = objects_.find(s.object);
        if (!o) return missing(s.object);
        // The checks go from the object to its Button to its state, so the message names the first
        // thing in the way. They print o->name() because s.object may be a path or an id.
        Button* button = o->find<Button>();
        if (!button) return fmt::format("object \"{}\" has no Button", o->name());
        if (!o->shown()) return fmt::format("button \"{}\" is hidden", o->name());
        if (!button->interactable) return fmt::format("button \"{}\" is not interactable", o->name());
        const bool done = s.kind == StepKind::kClick   ? engine_.click(*button)
                          : s.kind == StepKind::kPress ? engine_.press(*button)
                                                       : engine_.release(*button);
        if (!done) return fmt::format("button \"{}\" refused the {}", o->name(), step_word(s.kind));
        return std::nullopt;
      }
      case StepKind::kExpectFacing: {
        const GameObject* o = objects_.find(s.object);
        if (!o) return missing(s.object);
        const GameObject* at = objects_.find(s.other);
        if (!at) return missing(s.other);
        // Two objects at the same spot give a zero vector, which has no direction to normalize;
        // the cosine is then taken as 1 and the step holds.
        const Vec3 to = at->position() - o->position();
        // Within about a quarter of a degree.
        const float cosine = glm::length(to) > 0.0f ? glm::dot(o->forward(), glm::normalize(to)) : 1.0f;
        if (cosine >= 0.99999f) return std::nullopt;
        // Rounding can push the cosine slightly past 1 or -1, where acos would give NaN, hence the
        // clamp.
        return fmt::format("found it {:.1f} degrees off",
                           glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f))));
      }
      case StepKind::kExpectTagged: {
        const std::size_t n = engine_.find_all_with_tag(s.text).size();
        if (n == static_cast<std::size_t>(*s.int_value)) return std::nullopt;
        return fmt::format("found {}", n);
      }
      case StepKind::kExpectCamera: {
        const Camera* current = engine_.current_camera();
        const std::string found =
            current ? fmt::format("camera \"{}\"", current->game_object().name()) : "the default view";
        // Without an object the step expects the default view, so it holds exactly when there is
        // no current camera.
        if (s.object.empty()) return current ? std::optional<std::string>("found " + found) : std::nullopt;
        const GameObject* o = objects_.find(s.object);
        if (!o) return missing(s.object);
        if (!o->find<Camera>()) return fmt::format("object \"{}\" has no Camera", o->name());
        // Compares the objects themselves and not their names, so another object of the same name
        // does not pass.
        if (current && &current->game_object() == o) return std::nullopt;
        return "found " + found;
      }
      case StepKind::kCall: {
        GameObject* o = objects_.find(s.object);
        if (!o) return missing(s.object);
        const ClassInfo* info = Registry::global().find(s.cls);
        // The kind test comes before the lookup so that the static_cast below is applied only to a
        // script part or to null. An unregistered class, a class that is no script and a script
        // the object lacks all end in the same message.
        Part* part = info && info->kind == PartKind::kScript ? o->find_part(*info) : nullptr;
        Script* script = static_cast<Script*>(part);
        if (!script) return fmt::format("object \"{}\" has no {} script", o->name(), s.cls);
        const OpInfo* op = info->find_op(s.op);
        if (!op) return fmt::format("class {} has no operation \"{}\"", s.cls, s.op);
        // A fault inside the operation is logged by the engine; the fault ledger judges it.
        engine_.invoke(*script, *op, s.int_value);
        return std::nullopt;
      }
      case StepKind::kTouch: {
        GameObject* a = objects_.find(s.object);
        if (!a) return missing(s.object);
        GameObject* b = objects_.find(s.other);
        if (!b) return missing(s.other);
        engine_.inject_contact(*a, *b);
        return std::nullopt;
      }
      case StepKind::kMove: {
        GameObject* o = objects_.find(s.object);
        if (!o) return missing(s.object);
        o->set_position(s.position);
        return std::nullopt;
      }
      case StepKind::kHold:
      case StepKind::kRelease:
        engine_.vehicles().set_held(*control_by_name(s.key), s.kind == StepKind::kHold);
        return std::nullopt;
      case StepKind::kAutodrive:
        autodrive_ = s.state;
        // Clearing the flag only ends the drive() calls in frames(); the bot must also be told to
        // stop.
        if (!autodrive_) bot_.stop(engine_);
        return std::nullopt;
      case StepKind::kSetInt:
        engine_.store().set_int(s.key, *s.int_value);
        return std::nullopt;
      case StepKind::kSetFloat:
        // The number is narrowed to float here, and expect_key() compares with a tolerance, so a
        // key set to 0.1 still matches an expected 0.1 despite the rounding.
        engine_.store().set_float(s.key, static_cast<float>(s.number));
        return std::nullopt;
      case StepKind::kExpectShown:
      case StepKind::kExpectHidden: {
        GameObject* o = objects_.find(s.object);
        // Even `expect hidden` needs the object to exist; one that is gone fails here, and
        // kExpectGone is the step for that.
        if (!o) return missing(s.object);
        const bool want = s.kind == StepKind::kExpectShown;
        if (o->shown() == want) return std::nullopt;
        return fmt::format("found {}", o->shown() ? "shown" : "hidden");
      }
      case StepKind::kExpectGone: {
        const GameObject* o = objects_.find(s.object);
        // Not finding the object is the success here. A hidden object still counts as present, and
        // the message says which of the two it is.
        if (!o) return std::nullopt;
        return fmt::format("found \"{}\", {}", o->name(), o->shown() ? "shown" : "hidden");
      }
      case StepKind::kExpectText: {
        GameObject* o = objects_.find(s.object);
        if (!o) return missing(s.object);
        const Text* text = o->find<Text>();
        if (!text) return fmt::format("object \"{}\" has no Text", o->name());
        // The text must match byte for byte. The message escapes what it found, so a line break
        // shows as \n and can be written that way in a quoted scenario string.
        if (text->text == s.text) return std::nullopt;
        return fmt::format("found \"{}\"", escape_quoted(text->text));
      }
      case StepKind::kExpectPosition: {
        GameObject* o = objects_.find(s.object);
        if (!o) return missing(s.object);
        const Vec3 p = o->position();
        // A positive number is a radius, its edge included: with 2, an object exactly 2 units away
        // holds. Otherwise each axis is compared by close_enough(), which at a coordinate of 500
        // allows about 0.005.
        if (s.number > 0.0 ? glm::distance(p, s.position) <= s.number
                           : close_enough(p.x, s.position.x) && close_enough(p.y, s.position.y) &&
                                 close_enough(p.z, s.position.z))
          return std::nullopt;
        return fmt::format("found {} {} {}", p.x, p.y, p.z);
      }
      case StepKind::kExpectKey:
        return expect_key(s);
      case StepKind::kExpectScene: {
        // A build index takes precedence over a name when the step carries one.
        if (s.build_index ? engine_.scene_index() == *s.build_index : engine_.scene_name() == s.text)
          return std::nullopt;
        return fmt::format("found \"{}\" (build index {})", engine_.scene_name(), engine_.scene_index());
      }
      case StepKind::kExpectLog:
        // A debug line must equal the text in full, while an error line, in the next case, need
        // only contain it.
        return expect_line(engine_.log().debug, log_cursor_,
                           {"log", every_line, [&](const std::string& line) { return line == s.text; }});
      case StepKind::kExpectError:
        return expect_line(engine_.log().error, error_cursor_,
                           {"error", every_line,
                            [&](const std::string& line) { return line.find(s.text) != std::string::npos; }});
      case StepKind::kExpectFault:
        return faults_.expect(s.text);
      case StepKind::kExpectTimescale:
        if (close_enough(engine_.time_scale(), s.number)) return std::nullopt;
        return fmt::format("found {}", engine_.time_scale());
      case StepKind::kExpectVolume:
        if (close_enough(engine_.listener_volume(), s.number)) return std::nullopt;
        return fmt::format("found {}", engine_.listener_volume());
      case StepKind::kExpectBody:
      case StepKind::kExpectSlider:
      case StepKind::kExpectFlag:
      case StepKind::kExpectSound:
      case StepKind::kExpectCollider:
      case StepKind::kExpectAnimator:
      case StepKind::kExpectScript: {
        GameObject* o = objects_.find(s.object);
        if (!o) return missing(s.object);
        // These kinds share the object lookup; the comparison of the part's state is left to
        // expect_part_state().
        return expect_part_state(s, *o);
      }
      case StepKind::kExpectAd:
      case StepKind::kExpectNoAd:
        return expect_ad(s);
    }
    // Reached only by a kind that has no case above, which then fails its step instead of passing
    // unnoticed.
    return "unknown step";
  }

  // Holds when the key has both the expected type and the expected value. A step with int_value
  // set expects an int, and one without it expects a float in s.number.
  Outcome expect_key(const Step& s) {
    const std::vector<StoreEntry> entries = engine_.store().entries();
    // The binary search relies on entries() being sorted by key in ascending order. It returns the
    // first key not less than the wanted one, so equality still has to be checked.
    auto it = std::lower_bound(entries.begin(), entries.end(), s.key,
                               [](const StoreEntry& e, const std::string& k) { return e.key < k; });
    const bool want_float = !s.int_value.has_value();
    if (it == entries.end() || it->key != s.key) {
      // The game reads a key never written as 0 of either type, so that is what it holds.
      if (want_float ? s.number == 0.0 : *s.int_value == 0) return std::nullopt;
      return std::string("found nothing stored under that key (it reads 0)");
    }
    // Types are not converted: a stored int 3 does not satisfy an expected float 3. The messages
    // below name the stored type so that such a mismatch can be told from a wrong value.
    if (want_float && it->is_float && close_enough(it->float_value, s.number)) return std::nullopt;
    if (!want_float && !it->is_float && it->int_value == *s.int_value) return std::nullopt;
    if (it->is_float) return fmt::format("found float {}", it->float_value);
    return fmt::format("found int {}", it->int_value);
  }

  // The SDK's calls since the last `expect ad` matched: `expect ad` consumes up to the call it finds,
  // `expect no ad` only looks.
  Outcome expect_ad(const Step& s) {
    // Only the simulated SDK keeps a list of calls; with another one both kinds of ad step fail,
    // even `expect no ad`.
    const auto* sdk = dynamic_cast<const SimulatedAds*>(&engine_.ads());
    if (!sdk) return std::string("the ads SDK records no calls (it is not the simulated one)");
    const std::vector<std::string>& calls = sdk->calls();
    // With calls A, B, C and the cursor at 0, `expect ad B` moves the cursor to 2, skipping A for
    // good; a later `expect no ad A` then looks at C alone. `expect ad` wants the whole call to
    // match, `expect no ad` trips on a part of one.
    for (std::size_t i = ad_cursor_; i < calls.size(); ++i) {
      if (s.kind == StepKind::kExpectAd && calls[i] == s.text) {
        ad_cursor_ = i + 1;
        return std::nullopt;
      }
      if (s.kind == StepKind::kExpectNoAd && calls[i].find(s.text) != std::string::npos)
        return fmt::format("found \"{}\"", escape_quoted(calls[i]));
    }
    if (s.kind == StepKind::kExpectNoAd) return std::nullopt;
    std::string seen;
    // Lists at most the last six calls, and none before the cursor: with 10 calls and the cursor
    // at 2 it starts at 4, while the message still counts 8. The size test keeps the unsigned
    // subtraction from wrapping.
    const std::size_t from = std::max(ad_cursor_, calls.size() > 6 ? calls.size() - 6 : std::size_t{0});
    for (std::size_t i = from; i < calls.size(); ++i)
      seen += fmt::format("\n    \"{}\"", escape_quoted(calls[i]));
    return fmt::format("no such call since the previous expect ad ({} since then{}{})",
                       calls.size() - ad_cursor_, seen.empty() ? "" : "; the last:", seen);
  }

  // Shared by the steps that need an object. It adds the current scene, since an object may be
  // missing because another scene is loaded.
  Outcome missing(const std::string& id) {
    return fmt::format("no object \"{}\" (by name, path of names or scene-file id) in scene \"{}\"",
                       escape_quoted(id), engine_.scene_name());
  }

  const Scenario& scenario_;
  Engine& engine_;
  ObjectLookup objects_;
  FaultLedger faults_;
  PlayWatch watch_;
  std::function<void(Engine&)> after_frame_;
  DriverBot bot_;
  // Stays as set until the next autodrive step, so the frames of later loads and waits are driven
  // too.
  bool autodrive_ = false;
  // The debug and error logs have a cursor each, so matching a line in one does not move the place
  // reached in the other.
  uint64_t log_cursor_ = 0;
  uint64_t error_cursor_ = 0;
  // Index of the first ad call not yet consumed; it moves only when an `expect ad` matches.
  std::size_t ad_cursor_ = 0;
};

}  // namespace

RunResult run_scenario(const Scenario& scenario, const RunOptions& options) {
  RunResult result;
  // Ends the run before it starts: sets code 2, keeps the message and returns a copy of the result
  // for the caller to return.
  auto bad = [&](const std::string& message) {
    result.exit_code = 2;
    result.messages.push_back(message);
    return result;
  };

  std::shared_ptr<SceneFolder> folder;
  try {
    folder = std::make_shared<SceneFolder>(options.scene_dir);
    // The whole folder is validated up front, so a broken scene is reported even if no step would
    // load it.
    folder->validate_all();
  } catch (const SceneError& e) {
    return bad(e.what());
  } catch (const std::exception& e) {
    return bad(fmt::format("scenes in {}: {}", options.scene_dir.string(), e.what()));
  }
  try {
    // Checked before the store is opened, so a refused scenario does not touch the store file.
    check_scenario(scenario, *folder);
  } catch (const ScenarioError& e) {
    return bad(e.what());
  }

  // Outlives the engine: the store may still report while it flushes on shutdown.
  std::vector<std::string> store_problems;
  std::unique_ptr<ProgressStore> store;
  if (options.store_file) {
    std::FILE* echo = options.error_echo;
    // The callback holds store_problems by reference and may run as late as the engine's shutdown.
    // It flushes the echo each time so that a message shows at once.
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
    // The engine lives only inside this block. Its frame count, summary and log lines are copied
    // out before the end, and its destruction comes before store_problems is moved into the
    // result.
    EngineOptions engine_options;
    engine_options.seed = options.seed;
    engine_options.store = std::move(store);
    engine_options.scenes = folder;
    engine_options.config = folder->config();
    Engine engine(std::move(engine_options));
    engine.log().debug.echo_to(options.debug_echo);
    engine.log().error.echo_to(options.error_echo);

    Runner runner(scenario, engine, options.after_frame);
    // Turns false only when a step fails. A quit leaves it true, so the faults of a run cut short
    // that way are still judged.
    bool held = true;
    for (const Step& step : scenario.steps) {
      // The failure is looked at before the quit, so a step that fails and also quits the game
      // counts as failed.
      if (auto failure = runner.run(step)) {
        result.exit_code = 1;
        result.messages.push_back(std::move(*failure));
        held = false;
        break;
      }
      // Quitting the application ends the run; the steps after it never happen.
      if (engine.quit_requested()) {
        // This message is only a note: the exit code stays 0 unless unexpected faults change it
        // below.
        result.messages.push_back(
            fmt::format("{}:{}: the game quit; the run ends here", scenario.file, step.line));
        break;
      }
    }
    if (held) {
      // The faults are listed in the result even when allow_faults is set; the option only keeps
      // them from changing the exit code and messages.
      result.faults = runner.faults().unexpected(scenario.file);
      const uint64_t count = runner.faults().unexpected_count();
      if (count > 0 && !options.allow_faults) {
        result.exit_code = 1;
        result.messages.insert(result.messages.end(), result.faults.begin(), result.faults.end());
        result.messages.push_back(
            fmt::format("{}: {} script fault line{} that no `expect fault` accounts for (--allow-faults lets "
                        "faults pass)",
                        scenario.file, count, count == 1 ? "" : "s"));
      }
    }
    result.frames = engine.frame_count();
    result.summary = runner.watch().summary(engine);
    // The log keeps a limited number of lines, so a long run returns those still held at its end.
    result.debug_lines.assign(engine.log().debug.lines().begin(), engine.log().debug.lines().end());
    result.error_lines.assign(engine.log().error.lines().begin(), engine.log().error.lines().end());
  }
  // Moved only now, when the engine is gone and can add no more reports.
  result.store_problems = std::move(store_problems);
  return result;
}

// Without a problems list the parser throws at the first bad line, and that one message becomes
// the result. Exceptions other than ScenarioError pass through to the caller.
RunResult run_scenario_file(const std::filesystem::path& file, const RunOptions& options) {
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
