/*
 * Turns the words of the command line into an Options record or one error text, and writes the
 * help and version texts. A table of flags pairs a name and its help with a function that stores
 * the value; reading walks the words in order, looks up the flag and calls that function, noting
 * the names it met. Rules about combinations run after the whole line is read, since flags may
 * come in any order. Errors travel as strings, where an empty one means success, and the first
 * error ends the work.
 */
#include "game/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "engine/platform/sdl_window.h"

// Written by cmake/version.cmake for the game library; a build without that step says so.
#if __has_include("orbdream_version.h")
#include "orbdream_version.h"
#endif
#ifndef ORBDREAM_VERSION
// Reached both when the header is absent and when it is there but does not define the version.
#define ORBDREAM_VERSION "unknown"
// An empty commit makes VersionText leave out the "+" part.
#define ORBDREAM_COMMIT ""
#endif

namespace {

namespace fs = std::filesystem;
using Options = CommandLine::Options;

// Reads one flag's value into the options (a switch gets ""); returns what is wrong, or "".
using Apply = std::string (*)(Options&, const std::string& value);

// The field is a template argument rather than a capture, so an instance is a plain function that
// fits the Apply pointer in the table.
template <bool Options::*Field>
std::string Switch(Options& o, const std::string&) {
  o.*Field = true;
  return {};
}

template <std::string Options::*Field>
std::string Text(Options& o, const std::string& value) {
  // Stored without a check; when the flag is repeated, the last value wins.
  o.*Field = value;
  return {};
}

// One flag: the parser and --help both read this table, so the two cannot drift apart.
struct Flag {
  const char* name;
  // ReadFlags also goes by this: a non-null name makes it take the next word as the value.
  const char* value;  // the value's name in the help ("N", "DIR"); nullptr for a switch
  const char* help;   // its lines in the help, '\n' between them
  Apply apply;
};

// The help's text column: two spaces, the flag and its value padded to 20, and a space.
constexpr size_t SYNOPSIS_WIDTH = 20;
constexpr size_t HELP_COLUMN = 2 + SYNOPSIS_WIDTH;

// Builds texts such as: --levels wants a number of levels, not "0".
std::string Refused(const char* flag, const char* wants, const std::string& value) {
  return std::string(flag) + " wants " + wants + ", not \"" + value + "\"";
}

// Numbers are read as strtol reads them: an empty value is 0, trailing characters are refused.
std::optional<long long> WholeNumber(const std::string& value) {
  char* end = nullptr;
  // A sign is accepted, so "-5" arrives as a number and callers check the range themselves. On
  // "12x" the end pointer stops at the x, which the next line refuses.
  const long long n = std::strtoll(value.c_str(), &end, 10);
  if (*end) return std::nullopt;
  return n;
}

std::string ApplyFrames(Options& o, const std::string& v) {
  const std::optional<long long> n = WholeNumber(v);
  // Zero is accepted. Negative numbers are refused because -1 in Options stands for a run without
  // a frame limit.
  if (!n || *n < 0) return Refused("--frames", "a whole number of frames", v);
  o.frames = *n;
  return {};
}

std::string ApplyAudioBuffer(Options& o, const std::string& v) {
  const std::optional<long long> n = WholeNumber(v);
  // The range is tested on the long long, before the cast, so the value is known to fit an int.
  if (!n || *n < 64 || *n > 16384) return Refused("--audio-buffer", "a number of frames from 64 to 16384", v);
  o.audioBuffer = static_cast<int>(*n);
  return {};
}

std::string ApplyDemo(Options& o, const std::string& v) {
  if (v != "audio" && v != "render" && v != "ui")
    return "the demos are \"audio\", \"render\" and \"ui\", not \"" + v + "\"";
  o.demo = v;
  return {};
}

// Splits at commas and drops empty pieces: "a,,b" adds "a" at position 0, finds nothing between
// the commas at position 2, then adds "b" from position 3. Repeating the flag adds to the list
// instead of replacing it.
std::string ApplyOnly(Options& o, const std::string& v) {
  for (size_t at = 0; at <= v.size();) {
    // With no comma left, find returns npos; the min turns that into the string's length, so the
    // last piece ends there and the following step moves past the end and stops the loop.
    const size_t comma = std::min(v.find(',', at), v.size());
    if (comma > at) o.only.push_back(v.substr(at, comma - at));
    at = comma + 1;
  }
  return {};
}

std::string ApplyPlay(Options& o, const std::string& v) {
  // An empty id is how Options says that no level was asked for, so it cannot be taken as a value.
  if (v.empty()) return "--play wants a level id";
  o.play = v;
  return {};
}

std::string ApplyLevels(Options& o, const std::string& v) {
  const std::optional<long long> n = WholeNumber(v);
  // Zero is refused because in Options it means that there is no limit.
  if (!n || *n < 1) return Refused("--levels", "a number of levels", v);
  o.levels = static_cast<int>(*n);
  return {};
}

// The bench measures a bot's play.
std::string ApplyBench(Options& o, const std::string&) {
  o.bench = true;
  // Because autoplay is set here, "--bench --play ID --levels 3" passes the rule that ties
  // --levels to the bot without naming --autoplay.
  o.autoplay = true;
  return {};
}

std::string ApplyWindow(Options& o, const std::string& v) {
  const auto size = engine::SdlWindow::ParseSize(v);
  if (!size) return Refused("--window", "a size like 540x960", v);
  o.windowWidth = size->first;
  o.windowHeight = size->second;
  return {};
}

std::string ApplyAtFrame(Options& o, const std::string& v) {
  const std::optional<long long> n = WholeNumber(v);
  // WholeNumber reads an empty word as 0, which is a valid frame here, so the empty word needs its
  // own test.
  if (!n || v.empty() || *n < 0) return Refused("--at-frame", "a frame number", v);
  o.screenshotFrame = *n;
  return {};
}

std::string ApplyClock(Options& o, const std::string& v) {
  o.clock = engine::DateTime::ParseIso(v);
  if (!o.clock) return Refused("--clock", "a local time like 2026-12-23T08:00:00", v);
  return {};
}

std::string ApplySeed(Options& o, const std::string& v) {
  const std::optional<long long> n = WholeNumber(v);
  // Zero and negative seeds are accepted; the optional in Options is what tells a given seed from
  // none.
  if (!n) return Refused("--seed", "a number", v);
  o.seed = static_cast<int>(*n);
  return {};
}

// The help lists the flags in this order.
const Flag FLAGS[] = {
    {"--headless", nullptr,
     "run without a window or sound device, 1/60 s per frame, as fast as it can\n"
     "(without it the game opens its window)",
     Switch<&Options::headless>},
    {"--frames", "N", "stop after N frames (then save and quit as on closing)", ApplyFrames},
    {"--data-dir", "DIR", "where the save lives (default: ~/.local/share/orbdream)", Text<&Options::dataDir>},
    {"--assets", "DIR", "the asset folder (default: assets next to the binary)", Text<&Options::assets>},
    {"--clock", "ISO-TIME",
     "start the wall clock at this local time (e.g. 2026-12-23T08:00:00); it then\n"
     "advances with the frames",
     ApplyClock},
    {"--seed", "N", "seed the random generator", ApplySeed},
    {"--log", "FILE", "also write the log to FILE", Text<&Options::logFile>},
    {"--print-save", nullptr,
     "print every key of the save and its value as JSON, then exit; changes nothing\n"
     "on disk (what cannot be read goes to stderr, and the exit code is 1)",
     Switch<&Options::printSave>},
    {"--record-audio", "FILE", "write the game's sound to FILE as a 48 kHz stereo WAV", Text<&Options::recordAudio>},
    {"--audio-buffer", "N", "the sound card's buffer in frames (default 512)", ApplyAudioBuffer},
    {"--window", "WxH", "the window's size in screen points (default 540x960, portrait)", ApplyWindow},
    {"--fullscreen", nullptr, "full screen at the desktop's resolution", Switch<&Options::fullscreen>},
    {"--screenshot", "FILE",
     "write what the window shows at frame --at-frame N as a PNG, and go on (the\n"
     "folder must exist and be writable)",
     Text<&Options::screenshot>},
    {"--at-frame", "N", "with --screenshot: its frame (default: the last of --frames, else 0)", ApplyAtFrame},
    {"--demo", "NAME",
     "\"audio\": play the sound bank's showcase once loading is done; \"render\": show\n"
     "the engine's picture test scene over the game; \"ui\": once loading is done,\n"
     "show a dialog again and again (tap a button to close it)",
     ApplyDemo},
    {"--level-check", nullptr,
     "(with --headless) build every level, show its groups on the beat, light\n"
     "every blob, print one line per level, exit 0 when all complete",
     Switch<&Options::levelCheck>},
    {"--only", "ID,ID", "with --level-check: just these levels", ApplyOnly},
    {"--play", "ID", "go straight into level ID once loading is done (\"tutorial\": the tutorial)", ApplyPlay},
    {"--autoplay", nullptr,
     "the bot plays from the home screen: it taps start, says yes to a gem\n"
     "conversion while gems last, and prints one line per finished level (id,\n"
     "blobs, seconds, jumps, and the coin, energy and gem balances after);\n"
     "with --play and no --frames the run ends after that level",
     Switch<&Options::autoplay>},
    {"--levels", "N",
     "with --autoplay: end the run after N levels, or earlier, with a line\n"
     "saying so, once no energy and no gems are left",
     ApplyLevels},
    {"--prize", nullptr,
     "once loading is done, a turn of the prize machine, paid with coins through\n"
     "the economy's prize flow, then home (with --autoplay the bot launches,\n"
     "prints the turn's line: prize, coins won, coins and gems, and the run ends)",
     Switch<&Options::prize>},
    {"--tour", "DIR",
     "a scripted session through every screen (a new player's first dreams,\n"
     "pause, the home screen, the skin choice), pressing their buttons by touch\n"
     "while the bot flies; writes a PNG of each step to DIR and quits. It changes\n"
     "the save, so it needs a --data-dir of its own",
     Text<&Options::tour>},
    {"--bench", nullptr,
     "(with --play) the bot plays the level; then the median and 99th-percentile\n"
     "frame times are printed",
     ApplyBench},
    {"--version", nullptr, "print the version (\"orbdream 0.1.0+commit\") and exit", Switch<&Options::version>},
    {"--help", nullptr, "this text (also -h)", Switch<&Options::help>},
};

// The name is taken by value so that the short form can be rewritten before the search. Matching
// is exact, so "--frames=10" is not found. The pointer leads into the static table and stays valid
// for the whole run; null means an unknown flag.
const Flag* FindFlag(std::string name) {
  if (name == "-h") name = "--help";
  for (const Flag& flag : FLAGS) {
    if (name == flag.name) return &flag;
  }
  return nullptr;
}

// A line that names flags which only make sense together with others.
using Given = std::set<std::string>;  // the flags on the line
// The test returns true when the line must be refused, and the message is then shown as it stands.
struct Rule {
  bool (*broken)(const Options& o, const Given& given);
  const char* message;
};

// Tried from top to bottom, and the first broken rule gives the message. Most conditions can be
// read from the options, but "--only ," leaves its list empty, so that rule asks whether the flag
// was on the line.
const Rule RULES[] = {
    {[](const Options& o, const Given&) { return o.bench && o.play.empty(); },
     "--bench plays a level: give it --play ID"},
    {[](const Options& o, const Given&) { return !o.tour.empty() && o.dataDir.empty(); },
     "--tour changes the save it plays on: give it a --data-dir of its own"},
    {[](const Options& o, const Given&) { return o.prize && !o.play.empty(); },
     "--prize and --play each choose what the run starts with: give one of them"},
    {[](const Options& o, const Given&) { return o.levels > 0 && !o.autoplay; },
     "--levels counts the bot's levels: give it --autoplay"},
    {[](const Options& o, const Given&) { return o.levelCheck && !o.headless; }, "--level-check runs with --headless"},
    {[](const Options& o, const Given& given) { return given.count("--at-frame") && o.screenshot.empty(); },
     "--at-frame is the frame of --screenshot: give it --screenshot FILE"},
    {[](const Options& o, const Given& given) { return given.count("--only") && !o.levelCheck; },
     "--only chooses the levels of --level-check: give it --level-check"},
};

// Makes a file of its own in `folder` and removes it again: whether a screenshot could go there.
bool CanWriteIn(const fs::path& folder) {
  // Trying several names lets runs that probe the same folder at once avoid each other; if all 100
  // are taken, the folder counts as not writable.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path probe = folder / (".orbdream-write-test-" + std::to_string(attempt));
    // The "x" mode fails when the file already exists, so a file that was there before is neither
    // emptied here nor removed below.
    if (std::FILE* file = std::fopen(probe.c_str(), "wx")) {
      std::fclose(file);
      // Creating the file has already answered the question, so a failed removal is neither thrown
      // nor reported.
      std::error_code ignored;
      fs::remove(probe, ignored);
      return true;
    }
    if (errno != EEXIST) return false;  // another run's probe: try the next name
  }
  return false;
}

// The picture is written many frames into the run: a folder it cannot go to is refused up front.
std::string CheckScreenshotPath(const std::string& path) {
  // Passing an error code keeps the folder tests from throwing: a path that cannot be examined
  // just reads as not being a folder.
  std::error_code ec;
  if (fs::is_directory(path, ec)) return "--screenshot wants a file name, and " + path + " is a folder";
  fs::path folder = fs::path(path).parent_path();
  // A bare name such as "shot.png" has an empty parent path, which would fail the folder test, so
  // it is read as the current folder.
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) return "--screenshot: the folder " + folder.string() + " does not exist";
  if (!CanWriteIn(folder)) return "--screenshot: cannot write in the folder " + folder.string();
  return {};
}

std::string CheckTogether(const Options& o, const Given& given) {
  for (const Rule& rule : RULES) {
    if (rule.broken(o, given)) return rule.message;
  }
  // The disk is touched last, so a line that breaks a rule is refused without a probe file being
  // made.
  if (!o.screenshot.empty()) return CheckScreenshotPath(o.screenshot);
  return {};
}

// Reads the flags in order; returns the first thing wrong, or "".
std::string ReadFlags(const std::vector<std::string>& args, Options& o, Given& given) {
  // The index also moves inside the body, when a flag takes the following word as its value.
  for (size_t i = 0; i < args.size(); ++i) {
    const Flag* flag = FindFlag(args[i]);
    if (!flag) return "unknown option " + args[i] + " (orbdream --help lists them)";
    // Records the table's name rather than the typed word, so "-h" is noted as "--help" and the
    // rules need to know one spelling.
    given.insert(flag->name);
    std::string value;
    if (flag->value) {
      if (i + 1 >= args.size()) return std::string(args[i]) + " needs a value";
      value = args[++i];
      // Catches a forgotten value: in "--data-dir --headless" the second word would otherwise
      // become the folder. A single dash passes, so "--seed -5" works.
      if (value.rfind("--", 0) == 0) return std::string(flag->name) + " needs a value, not the flag " + value;
    }
    // Flags read before the error have already changed the options, so these are partly filled
    // when an error is returned.
    if (std::string error = flag->apply(o, value); !error.empty()) return error;
  }
  return {};
}

void AppendHelpLines(std::string& out, const Flag& flag) {
  std::string synopsis = std::string("  ") + flag.name + (flag.value ? std::string(" ") + flag.value : "");
  // "--record-audio FILE" with its two leading spaces is 21 characters and is padded to 22,
  // leaving one space before the text. A synopsis of 22 or more would touch the text, hence the
  // line break.
  if (synopsis.size() < HELP_COLUMN) synopsis.resize(HELP_COLUMN, ' ');
  else synopsis += "\n" + std::string(HELP_COLUMN, ' ');  // too long: the text starts on the next line
  out += synopsis;
  for (const char* c = flag.help; *c; ++c) {
    out += *c;
    // Indents the continuation lines of a help text to the same column, so the table's strings
    // hold bare newlines.
    if (*c == '\n') out.append(HELP_COLUMN, ' ');
  }
  out += '\n';
}

}  // namespace

CommandLine::ParseResult CommandLine::Parse(const std::vector<std::string>& args) {
  ParseResult result;
  std::set<std::string> given;
  result.error = ReadFlags(args, result.options, given);
  // Just the combination checks are skipped: "--help --bench" is accepted, while "--help" with an
  // unknown flag or a bad value is still refused, because those are found during reading.
  const bool checks = !result.options.help && !result.options.version;
  if (result.error.empty() && checks) result.error = CheckTogether(result.options, given);
  if (!result.error.empty()) result.exitCode = 2;
  return result;
}

// Built from the same table that FindFlag searches, so a flag added there appears here without
// further work.
std::string CommandLine::HelpText() {
  std::string text = "usage: orbdream [options]\n";
  for (const Flag& flag : FLAGS) AppendHelpLines(text, flag);
  return text;
}

std::string CommandLine::VersionText() {
  const std::string commit = ORBDREAM_COMMIT;
  // Without version details this gives "orbdream unknown", with no "+" at the end.
  return std::string("orbdream ") + ORBDREAM_VERSION + (commit.empty() ? "" : "+" + commit);
}
