// The `convoy` command: plays in a window, runs scenarios headless, dumps the progress store and
// validates content.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/autoplay.h"
#include "app/cli.h"
#include "app/demo_scripts.h"
#include "app/number_option.h"
#include "app/play_command.h"
#include "game/game.h"

namespace {

// This is a raw string, so the escapes and line breaks below reach the help text exactly as
// written. The literal ends at the first closing parenthesis directly followed by a double quote,
// so no help line may contain that pair: ("Play Button") is fine because the quote comes before
// the parenthesis there.
constexpr const char* kRunFooter =
    R"(Scenario steps, one a line; '#' starts a comment outside quotes; quote words with spaces
("Play Button"), with \" \\ \n \r and \xHH (a byte in hex) as escapes inside quotes:
  load SCENE                 request the load (name, or a bare build index), then step one frame
  frames N [DT]              step N frames of DT seconds (default: the current dt)
  wait SECONDS               step ceil(SECONDS / dt) frames of the current dt
  dt SECONDS                 set the frame time (default 1/60 s)
  click ID                   click a button through its bindings (fails when hidden or not interactable)
  press ID, lift ID          press a button and hold it, or lift the finger (its press or release bindings)
  call ID CLASS.OP [INT]     run a named operation of a script of ID
  touch ID OTHER_ID          deliver a contact between two objects
  move ID X Y Z              set the world position of ID
  hold CONTROL, release CONTROL  hold or let go a driving control of the vehicles
                             (left, right, accelerate, brake), as the keys do in convoy play
  set KEY INT, setf KEY FLOAT  write the progress store
  expect shown ID | hidden ID | text ID "TEXT" | position ID X Y Z | key KEY VALUE |
         scene NAME | log "LINE" | error "TEXT" | fault "TEXT" | timescale X | volume X |
         camera ID | camera default | facing ID OTHER_ID | tagged TAG N |
         gone ID | body ID kinematic|dynamic | slider ID X | flag ID NAME true|false |
         animator ID enabled|disabled | sound ID playing|stopped | collider ID enabled|disabled |
         script ID CLASS enabled|disabled |
         ad "CALL" | no ad "TEXT"
ID is an object name, a path of names (Panel/Button) or a scene-file id of the current scene.
expect key compares an int, or a float when VALUE has a '.' or an exponent; a key never
written holds 0. expect log matches a whole debug line, expect error part of an error line,
expect fault part of a script fault line, each written since the previous expect of its kind;
an expect fault also accounts for every later fault line containing its TEXT. expect ad
matches a whole call the simulated ads SDK recorded ("banner 1 show") since the previous
expect ad matched; expect no ad holds when no call since then contains TEXT. Clicks, calls,
moves and touches happen between frames.

Limits: one frames or wait step takes at most 100000000 frames (about 19 days at 60 Hz);
numbers must be finite; a frame time must stay above 0 as a float (dt 1e-320 is refused at
its line); input files must be regular files of at most 64 MiB.

The last line says what was played, from what the run observed: each level won or failed, in
how much game time, the coins it paid and the levels it unlocked ("level 1 won in 3.0 s: 400
coins, level 2 unlocked"), or the scene the run ended in.

Exit status: 0 when every expectation held; 1 when a step failed (the failing line, what was
expected and what was found go to standard error) or a script fault was logged that no
expect fault accounts for (each such fault and its step go to standard error);
2 for a bad scenario, a bad scene file or bad arguments. With --allow-faults, faults are
listed but do not fail the run. Store problems are shown on standard error and never fail
a run.)";

// Only help text, shown under the options of `convoy play`; editing it changes no key binding, so
// it has to be kept in step with the keys by hand.
constexpr const char* kPlayFooter =
    R"(Keys: arrow keys or WASD drive (up/W accelerate, down/S brake and reverse, left/right steer);
the mouse presses the on-screen buttons (steering and pedal buttons act while held);
F1 shows frames per second, the engine step, object counts and the last log lines;
F5 reads the current scene's files again and restarts it (a scene error is shown and the
running scene stays); Esc or closing the window quits.)";

}  // namespace

// Works in four stages: declare every subcommand and option, parse, turn the option texts into the
// argument structs, then dispatch to the one command chosen. CLI11 keeps references to the local
// variables bound below, so they must stay alive until parse has run. A bad option ends in status
// 2 before any command starts; otherwise the status is the one the command returns.
int main(int argc, char** argv) {
  // Both registrations come before the parsing and the dispatch, so whichever command runs finds
  // the game's and the demo's scripts already registered.
  convoy::register_game();
  convoy::register_demo_scripts();

  CLI::App app{
      "Convoy: plays the game in a window, runs scenarios of it headless, dumps its progress store and "
      "validates its content."};
  app.name("convoy");
  // Exactly one subcommand has to be named, so at most one command branch at the end of main can
  // be taken. Leaving it out is a parse error and gives status 2, except for a bare `convoy`,
  // which is answered before parsing.
  app.require_subcommand(1);

  convoy::RunCommand run_args;
  CLI::App* run = app.add_subcommand("run",
                                     "Run a scenario headless; the game's debug lines go to standard output, "
                                     "errors and failures to standard error.");
  run->add_option(
         "SCENARIO", run_args.scenario,
         "Scenario file; a relative path missing from the working directory is looked up in the project")
      ->required()
      ->type_name("FILE");
  // The path is parsed into a plain string and copied into run_args only after the parse, because
  // the string alone cannot tell an absent --store from an empty one; the option pointer kept
  // below can, through its count. The other path options follow the same pattern.
  std::string run_store;
  CLI::Option* store_opt = run->add_option("--store", run_store,
                                           "Progress store file (default: $XDG_DATA_HOME/convoy/progress.db, "
                                           "else ~/.local/share/convoy/progress.db)");
  store_opt->type_name("PATH");
  // The exclusion makes --memory-store together with --store a parse error, so run_command is
  // never handed both a path and the request to keep nothing on disk.
  run->add_flag("--memory-store", run_args.memory_store,
                "Keep progress in memory only; nothing is read or written")
      ->excludes(store_opt);
  run->add_flag("--allow-faults", run_args.allow_faults,
                "Script faults that no expect fault accounts for are listed but do not fail the run");
  // The seed is taken as text so that the range check and its message come from `number` below and
  // not from CLI11. The "1" here is only what the help shows as default: without --seed this
  // string is never converted and run_args.seed keeps its own initial value, so the two have to be
  // changed together.
  std::string run_seed = "1";
  CLI::Option* run_seed_opt = run->add_option("--seed", run_seed, "Seed of the game's random numbers")
                                  ->capture_default_str()
                                  ->type_name("N");
  std::string run_scenes;
  CLI::Option* run_scenes_opt =
      run->add_option(
             "--scenes", run_scenes,
             "Folder of the scene files and build.json (default: $CONVOY_SCENES, else the project's scenes/)")
          ->type_name("DIR");
  run->footer(kRunFooter);

  CLI::App* store = app.add_subcommand("store", "Inspect the progress store.");
  // A bare `convoy store` is refused by the parser, which is why the dispatch tests only `dump`
  // and has no branch for `store` itself.
  store->require_subcommand(1);
  std::string dump_store;
  CLI::App* dump = store->add_subcommand(
      "dump",
      "Print every stored key, its type and value (KEY int 3, KEY float 1.5), sorted by key; a key that is "
      "not one plain word is quoted as scenarios write it. A missing "
      "store file reads as empty and is not created. Exit status 1 when the store reported a problem, 2 "
      "when --store is empty or names something other than a regular file.");
  CLI::Option* dump_store_opt =
      dump->add_option("--store", dump_store,
                       "Progress store file (default: $XDG_DATA_HOME/convoy/progress.db, else "
                       "~/.local/share/convoy/progress.db)")
          ->type_name("PATH");

  // Binding a vector lets the positional FILE take several paths, and `required` below turns an
  // empty list into a parse error, so validate_command gets at least one.
  std::vector<std::string> validate_files;
  std::string validate_scenes;
  CLI::App* validate = app.add_subcommand(
      "validate",
      "Validate scene files (.json, built into a scratch engine; build.json and config.json as the "
      "folder reads them, a build list's files checked to be there) and scenarios (.scenario, parsed, "
      "their limits, scenes and operations checked, and the objects they name looked up in the scenes "
      "they load). Every problem of a file is listed, up to 20. Files must be regular files of at most "
      "64 MiB. Prints 'ok FILE' per good file; exit status 0 when all are good, else 2.");
  validate
      ->add_option("FILE", validate_files,
                   "Files to check; a relative path missing from the working directory is looked up in "
                   "the project")
      ->required()
      ->type_name("FILE");
  CLI::Option* validate_scenes_opt =
      validate
          ->add_option(
              "--scenes", validate_scenes,
              "Folder whose build.json scenarios are checked against (default: $CONVOY_SCENES, else the "
              "project's scenes/)")
          ->type_name("DIR");

  // --set is written straight into this struct during the parse, while level, vehicle and scenes
  // are filled in afterwards, and only when autoplay is the chosen command.
  convoy::AutoplayCommand autoplay_args;
  CLI::App* autoplay = app.add_subcommand(
      "autoplay",
      "Play every level of both level sets with the driver bot, each from a fresh memory store, headless "
      "at full speed; print a line a level: won or failed (and why), game time used of the limit, how often "
      "the vehicle got stuck or was flipped back, the mission. Exit status 0 when every level was won "
      "within its limit, 1 when one was not, 2 for a bad option.");
  autoplay->add_option("--set", autoplay_args.set, "Only this level scene: \"MyGaMe\" or \"MyGaMe 1\"")
      ->type_name("NAME");
  // No default text is given here or for the vehicle, so the help shows none; the absence of the
  // option is itself the meaning "every level" or "the vehicle each level is meant for".
  std::string autoplay_level;
  CLI::Option* autoplay_level_opt =
      autoplay->add_option("--level", autoplay_level, "Only this level of each set played")->type_name("N");
  std::string autoplay_vehicle;
  CLI::Option* autoplay_vehicle_opt =
      autoplay
          ->add_option("--vehicle", autoplay_vehicle,
                       "Drive every level in this vehicle (0 to 7, the shop's order; default: the one each "
                       "level is meant for)")
          ->type_name("N");
  std::string autoplay_scenes;
  CLI::Option* autoplay_scenes_opt =
      autoplay
          ->add_option("--scenes", autoplay_scenes,
                       "Folder of the scene files (default: $CONVOY_SCENES, else the project's scenes/)")
          ->type_name("DIR");

  convoy::PlayCommand play_args;
  CLI::App* play = app.add_subcommand(
      "play",
      "Play the game in a window (OpenGL 3.3; Mesa's software renderer where there is no GPU), from the "
      "first "
      "scene of the build list or SCENE, on the player's progress store. Needs a display: without one it "
      "says so and exits with status 2 (use xvfb-run, or convoy run to play headless).");
  play->footer(kPlayFooter);
  // Unlike the seed's "1", the "1280x720" is a working default: the size text is parsed on each
  // `convoy play`, whether or not --size was given.
  std::string play_scene, play_store, play_scenes, play_size = "1280x720", play_scenario, play_shot,
                                                   play_record;
  std::string play_frames, play_seed = "1";
  CLI::Option* play_scene_opt =
      play->add_option("SCENE", play_scene, "Scene to start in (default: build index 0)");
  CLI::Option* play_store_opt =
      play->add_option("--store", play_store,
                       "Progress store file (default: the player's, as for convoy run)")
          ->type_name("PATH");
  play->add_flag("--memory-store", play_args.memory_store, "Keep progress in memory only")
      ->excludes(play_store_opt);
  CLI::Option* play_scenes_opt = play->add_option("--scenes", play_scenes,
                                                  "Folder of the scene files and build.json (default: "
                                                  "$CONVOY_SCENES, else the project's scenes/)")
                                     ->type_name("DIR");
  play->add_option("--size", play_size, "Window size in pixels")->capture_default_str()->type_name("WxH");
  CLI::Option* play_scenario_opt =
      play->add_option("--scenario", play_scenario,
                       "Play a scenario in the window (each frame it steps is shown), then close; the exit "
                       "status is the scenario's, as with convoy run")
          ->type_name("FILE");
  CLI::Option* play_frames_opt =
      play->add_option("--frames", play_frames, "Close after N engine steps")->type_name("N");
  CLI::Option* play_shot_opt =
      play->add_option("--screenshot", play_shot, "Write the last frame shown as a PNG on closing")
          ->type_name("FILE");
  CLI::Option* play_record_opt =
      play->add_option("--record", play_record,
                       "Write the session as a scenario (frames, clicks, hold/release of the driving "
                       "controls, closing expectations) that convoy run replays")
          ->type_name("FILE");
  play->add_flag(
      "--low-detail", play_args.low_detail,
      "Draw the world without shadows, particles or far plants, at half resolution, for slow devices");
  CLI::Option* play_seed_opt = play->add_option("--seed", play_seed, "Seed of the game's random numbers")
                                   ->capture_default_str()
                                   ->type_name("N");

  // Bare `convoy` is a person asking what it does: the help, not a complaint about a missing subcommand.
  if (argc <= 1) {
    // This has to stand after all the subcommands are added, or the help would not list them, and
    // before the parse, which would reject the empty command line. The text goes to standard
    // output with status 0 because nothing went wrong.
    std::fputs(app.help().c_str(), stdout);
    return 0;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also reports --help by throwing, with code 0, and app.exit prints the help or the
    // error message. Its own error codes are folded into 2, the status documented for bad
    // arguments: `convoy run` without a scenario gives 106 from CLI11 and 2 from here.
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }

  // Unset and empty differ: an empty path is refused rather than taken as the default.
  auto given = [](const CLI::Option* option, const std::string& value) {
    // With --store "" the count is 1, so the result is an optional holding an empty string;
    // without the option the count is 0 and the result is nullopt. Testing value.empty() instead
    // would merge the two cases.
    return option->count() > 0 ? std::optional<std::string>(value) : std::nullopt;
  };
  // These copies run whichever command was chosen. Options of the other subcommands have a count
  // of 0, so their fields simply become nullopt.
  run_args.store = given(store_opt, run_store);
  run_args.scenes = given(run_scenes_opt, run_scenes);
  play_args.scene = given(play_scene_opt, play_scene);
  play_args.store = given(play_store_opt, play_store);
  play_args.scenes = given(play_scenes_opt, play_scenes);
  play_args.scenario = given(play_scenario_opt, play_scenario);
  play_args.screenshot = given(play_shot_opt, play_shot);
  play_args.record = given(play_record_opt, play_record);
  // Each number in decimal within its range, else exit 2 naming the option.
  auto number = [](const char* command, const char* option, const std::string& text, auto min, auto max,
                   auto& out) {
    // On a failure the message names the command and option, `out` is left untouched and the
    // caller must return 2. The bounds are passed as typed values, such as int32_t{1}, because min
    // and max are deduced from the arguments and should match the type of the number being read.
    const auto value = convoy::parse_decimal(text, min, max);
    if (!value)
      std::fprintf(stderr, "%s: %s \"%s\": %s\n", command, option, text.c_str(),
                   convoy::decimal_expected(min, max).c_str());
    else
      out = *value;
    return value.has_value();
  };
  constexpr uint64_t kSeedMax = std::numeric_limits<uint64_t>::max();
  // The count test keeps the default text out of the conversion. Seeds span the whole unsigned
  // 64-bit range, so 0 is accepted and -1 is refused.
  if (*run && run_seed_opt->count() > 0 &&
      !number("convoy run", "--seed", run_seed, uint64_t{0}, kSeedMax, run_args.seed))
    return 2;
  if (*play && play_seed_opt->count() > 0 &&
      !number("convoy play", "--seed", play_seed, uint64_t{0}, kSeedMax, play_args.seed))
    return 2;
  // A local receives the number first, and play_args.frames is set only after it passed, so
  // without the option the field keeps its initial state. The lower bound is 1: `--frames 0` ends
  // with status 2.
  if (*play && play_frames_opt->count() > 0) {
    int64_t frames = 0;
    if (!number("convoy play", "--frames", play_frames, int64_t{1}, std::numeric_limits<int64_t>::max(),
                frames))
      return 2;
    play_args.frames = frames;
  }

  // The 1 to 1000 range checks the number alone, not that a level set has such a level.
  if (*autoplay && autoplay_level_opt->count() > 0) {
    int32_t level = 0;
    if (!number("convoy autoplay", "--level", autoplay_level, int32_t{1}, int32_t{1000}, level)) return 2;
    autoplay_args.level = level;
  }
  // Vehicle 0 is a real choice, so it cannot stand for "not given"; the field is therefore
  // assigned only when the option was used.
  if (*autoplay && autoplay_vehicle_opt->count() > 0) {
    int32_t vehicle = 0;
    if (!number("convoy autoplay", "--vehicle", autoplay_vehicle, int32_t{0}, int32_t{7}, vehicle)) return 2;
    autoplay_args.vehicle = vehicle;
  }
  if (*autoplay) autoplay_args.scenes = given(autoplay_scenes_opt, autoplay_scenes);

  // Each branch returns its command's own status, so control passes beyond this block only after
  // an exception.
  try {
    if (*run) return convoy::run_command(run_args, stdout, stderr);
    if (*autoplay) return convoy::autoplay_command(autoplay_args, stdout, stderr);
    if (*play) {
      // The size is checked before the build switch below, so a malformed --size gets the same
      // message with or without window support. The default gives first = 1280 as the width and
      // second = 720 as the height.
      const auto size = convoy::parse_window_size(play_size);
      if (!size) {
        std::fprintf(stderr, "convoy play: --size %s: write WxH, each from 64 to 8192 (1280x720)\n",
                     play_size.c_str());
        return 2;
      }
      play_args.width = size->first;
      play_args.height = size->second;
#ifdef CONVOY_WINDOW
      // play_command is named only when CONVOY_WINDOW is defined, so a build without the window
      // libraries does not need it to link. The subcommand and its options are declared in both
      // builds.
      return convoy::play_command(play_args, stdout, stderr);
#else
      std::fprintf(stderr,
                   "convoy play: this build has no window (GLFW, libepoxy, OpenAL or stb were missing when "
                   "it was built; "
                   "run scripts/setup and build again); convoy run SCENARIO plays headless\n");
      return 2;
#endif
    }
    // `dump` is nested under `store` but is tested directly, since a parsed subcommand converts to
    // true at any depth.
    if (*dump) return convoy::store_dump_command(given(dump_store_opt, dump_store), stdout, stderr);
    if (*validate)
      return convoy::validate_command(validate_files, given(validate_scenes_opt, validate_scenes), stdout,
                                      stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "convoy: %s\n", e.what());
  }
  // Reached after the catch above has printed its message, so an exception that escapes a command
  // ends in 2 and not in 1, which `run` uses for a failed step. A new subcommand needs its own
  // returning branch above, or it would end here silently.
  return 2;
}
