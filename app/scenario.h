#pragma once
// Scenarios: plain-text scripts that drive the engine headless, one step a line, and check what the game
// did (objects shown, label texts, stored progress, log lines, script faults). This header owns what a
// parsed scenario is: its steps, their limits and the error for one that cannot run as written. The
// parser (scenario_parser.h) makes them from text, the runner (scenario_runner.h) plays them.
//
//   load MyGaMe 1            # request the load, then step one frame so the scene is live and started
//   wait 2.5                 # ceil(2.5 / dt) frames of dt (1/60 s unless `dt` set it)
//   click "Play Button"      # a button, through its bindings
//   expect text Coins "450"  # and the other expectations: shown, hidden, key, scene, log, error, ...
//
// Objects are named by their object name, by a path of names from an ancestor ("Canvas/Play"), or by
// the scene-file id of an object of the current scene.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/math.h"

namespace convoy {

// The most frames one `frames` or `wait` step may take: about 19 days of game time at 60 Hz, beyond
// any play-through, and small enough that a slip such as `wait 1e18` is refused instead of running
// for ages.
inline constexpr int64_t kMaxFramesPerStep = 100'000'000;

// A scenario that cannot be run as written; the message starts with "file:line:".
class ScenarioError : public std::runtime_error {
 public:
  explicit ScenarioError(const std::string& what) : std::runtime_error(what) {}
};

// What a line of a scenario does.
enum class StepKind {
  kLoad,
  kFrames,
  kWait,
  kDt,
  kClick,
  kPress,  // press ID: a button's press bindings (a button held down)
  kLift,   // lift ID: its release bindings (the finger lifted)
  kCall,
  kTouch,
  kMove,
  kHold,
  kRelease,
  kAutodrive,  // autodrive on|off: the driver bot holds the driving controls each frame
  kSetInt,
  kSetFloat,
  kExpectShown,
  kExpectHidden,
  kExpectGone,
  kExpectCamera,  // expect camera ID | expect camera default
  kExpectFacing,  // expect facing ID OTHER_ID: ID's forward axis points at OTHER_ID
  kExpectTagged,  // expect tagged TAG N: N shown objects carry the tag  // expect gone ID: no such object
                  // (destroyed, or never there)
  kExpectText,
  kExpectPosition,
  kExpectKey,
  kExpectScene,
  kExpectLog,
  kExpectError,
  kExpectFault,
  kExpectTimescale,
  kExpectVolume,
  kExpectBody,      // expect body ID kinematic|dynamic
  kExpectSlider,    // expect slider ID X
  kExpectFlag,      // expect flag ID NAME true|false
  kExpectSound,     // expect sound ID playing|stopped
  kExpectCollider,  // expect collider ID enabled|disabled
  kExpectAnimator,  // expect animator ID enabled|disabled
  kExpectScript,    // expect script ID CLASS enabled|disabled
  kExpectAd,        // a call the ads SDK recorded, in order
  kExpectNoAd,      // no recorded call containing a text since the last `expect ad` matched
};

// One parsed line. Only the members its kind uses are set.
struct Step {
  StepKind kind = StepKind::kFrames;
  int line = 0;
  std::string source;  // the line as written, without comment or surrounding blanks, for messages

  std::string object;   // click, call, touch, move, expect shown/hidden/text/position
  std::string other;    // touch: the second object
  std::string cls, op;  // call
  std::string key;      // set, setf, expect key; hold and release: the control
  std::string text;     // expect text/log/error/fault/ad/no ad; the scene name of load and expect scene;
                        // the flag of expect flag, the class of expect script
  bool state = false;   // the two-word state of expect body/flag/sound/collider/script and
                        // autodrive: kinematic, true, playing, enabled, on
  std::optional<int> build_index;    // load and expect scene given a bare integer
  std::optional<int32_t> int_value;  // call's argument, set, expect key of an int
  double number = 0.0;      // wait, dt, frames' own dt, setf, expect key of a float, timescale, volume,
                            // expect position's distance (0: exact)
  bool has_number = false;  // frames: whether it names its own dt
  // Resolved by the parser from the `dt` lines before it, so the runner converts nothing: the frames
  // a `frames` or `wait` step takes (at most kMaxFramesPerStep) and the frame time of load, frames
  // and wait, always a finite float, above 0 except for `frames N 0`.
  int64_t count = 0;
  float frame_dt = 1.0f / 60.0f;
  Vec3 position{0.0f};  // move, expect position
};

// A whole scenario, parsed before anything runs.
struct Scenario {
  std::string file;  // for messages
  std::vector<Step> steps;
};

}  // namespace convoy
