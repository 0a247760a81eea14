// The game binary's command line: the lines players and scripts use keep their meaning, a line
// that cannot run is refused with exit code 2 and a message naming the flag, the README's options
// block is the --help text, and --version prints "orbdream <version>".
#include "game/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Options = CommandLine::Options;

// These tests hand argument lists to CommandLine::Parse inside the test process, and start the
// built binary through the shell for what only a process can show: its exit code and the exact
// bytes on stdout and stderr. The two parse tests are tables whose rows run one after another,
// each under a trace of its joined line so that a failure names its row. The help text is compared
// line by line with the block read from the README. No state passes between tests, and each
// temporary folder belongs to the test or run that made it.
std::string Joined(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
  return line;
}

TEST(CommandLineTest, ValidLinesKeepTheirMeaning) {
  // A real folder is needed because a line with --screenshot is accepted only if its folder exists
  // and can be written.
  const test_support::TempFolder temp("cli");
  const std::string shot = (temp / "shot.png").string();
  struct Case {
    std::vector<std::string> args;
    std::function<void(const Options&)> check;
  };
  const Case cases[] = {
      {{}, [](const Options& o) { EXPECT_TRUE(!o.headless && o.frames == -1 && o.play.empty() && !o.seed); }},
      {{"--play", "coral", "--autoplay"},
       [](const Options& o) { EXPECT_TRUE(o.play == "coral" && o.autoplay && o.levels == 0); }},
      {{"--headless", "--autoplay", "--levels", "3"},
       [](const Options& o) { EXPECT_TRUE(o.headless && o.autoplay && o.levels == 3); }},
      {{"--window", "540x960"}, [](const Options& o) { EXPECT_TRUE(o.windowWidth == 540 && o.windowHeight == 960); }},
      {{"--window", "1080x720"}, [](const Options& o) { EXPECT_TRUE(o.windowWidth == 1080 && o.windowHeight == 720); }},
      {{"--seed", "7"}, [](const Options& o) { EXPECT_EQ(o.seed, 7); }},
      {{"--seed", "-5"}, [](const Options& o) { EXPECT_EQ(o.seed, -5); }},  // one dash is a value
      {{"--data-dir", "D"}, [](const Options& o) { EXPECT_EQ(o.dataDir, "D"); }},
      {{"--screenshot", shot, "--at-frame", "100", "--frames", "120"},
       [&](const Options& o) { EXPECT_TRUE(o.screenshot == shot && o.screenshotFrame == 100 && o.frames == 120); }},
      {{"--headless", "--level-check", "--only", "bonsai,,tutorial"},
       [](const Options& o) {
         // Empty pieces between commas are dropped, so "bonsai,,tutorial" gives two names and not
         // three.
         EXPECT_EQ(o.only, (std::vector<std::string>{"bonsai", "tutorial"}));
       }},
      {{"--bench", "--play", "bonsai"}, [](const Options& o) { EXPECT_TRUE(o.bench && o.autoplay); }},
      {{"--clock", "2026-12-23T08:00:00"}, [](const Options& o) { EXPECT_TRUE(o.clock.has_value()); }},
      // --help and --version answer whatever else the line says.
      {{"--at-frame", "3", "-h"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
      {{"--version", "--levels", "2"}, [](const Options& o) { EXPECT_TRUE(o.version); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const CommandLine::ParseResult result = CommandLine::Parse(c.args);
    // A refused line ends the whole test here, so no check reads the options of a failed parse;
    // the rows after it are then not run.
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.exitCode, 0);
    c.check(result.options);
  }
  // The screenshot folder's write test leaves nothing behind.
  EXPECT_TRUE(fs::is_empty(temp.Path()));
}

TEST(CommandLineTest, ALineThatCannotRunIsRefusedWithExitCodeTwo) {
  const test_support::TempFolder temp("cli");
  // The subfolder "missing" is never created, so the row that uses this path fails on the parent
  // folder, which the message has to name.
  const std::string missing = (temp / "missing" / "shot.png").string();
  struct Case {
    std::vector<std::string> args;
    std::string error;  // a fragment of the message
  };
  // A word that starts with two dashes is never taken as the value of the flag before it, while
  // "-5" after --seed is accepted in the test above. Rows that expect a flag to be refused for
  // lack of its partner must leave that partner out.
  const Case cases[] = {
      {{"--play", "--headless"}, "--play needs a value, not the flag --headless"},
      {{"--data-dir", "--autoplay"}, "--data-dir needs a value, not the flag --autoplay"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames wants a whole number of frames, not \"ten\""},
      {{"--levels", "0", "--autoplay"}, "--levels wants a number of levels"},
      {{"--demo", "movie"}, "the demos are \"audio\", \"render\" and \"ui\""},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--at-frame", "5"}, "--at-frame is the frame of --screenshot"},
      {{"--only", "bonsai"}, "--only chooses the levels of --level-check"},
      {{"--headless", "--levels", "3"}, "--levels counts the bot's levels: give it --autoplay"},
      {{"--level-check"}, "--level-check runs with --headless"},
      {{"--bench"}, "--bench plays a level"},
      {{"--tour", "out"}, "--tour changes the save it plays on"},
      {{"--prize", "--play", "coral"}, "--prize and --play"},
      {{"--screenshot", missing}, "--screenshot: the folder " + (temp / "missing").string() + " does not exist"},
      {{"--screenshot", temp.Path().string()}, "is a folder"},
      // No one, root included, makes files in /proc.
      {{"--screenshot", "/proc/shot.png"}, "--screenshot: cannot write in the folder /proc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const CommandLine::ParseResult result = CommandLine::Parse(c.args);
    // These are EXPECTs, so a row that fails does not keep the later rows from being checked.
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
}

// The lines of the fenced block between the README's options markers; none when there is no such
// block.
std::optional<std::vector<std::string>> ReadmeOptionsBlock() {
  std::ifstream in(fs::path(ORBDREAM_SOURCE_DIR) / "README.md");
  std::vector<std::string> block;
  // The state only moves forward, one step per matching line. Lines between the opening marker and
  // the fence are skipped, and so are those between the closing fence and the end marker. The
  // opening fence may carry a language name, since only its first three characters are compared,
  // but the closing one must be exactly three backticks.
  enum { BEFORE, OPENING, INSIDE, AFTER } at = BEFORE;
  for (std::string line; std::getline(in, line);) {
    if (at == BEFORE && line == "<!-- options -->") at = OPENING;
    else if (at == OPENING && line.rfind("```", 0) == 0) at = INSIDE;
    else if (at == INSIDE && line == "```") at = AFTER;
    else if (at == INSIDE) block.push_back(line);
    else if (at == AFTER && line == "<!-- /options -->") return block;
  }
  // Reached when the file cannot be opened or ends before the closing marker; lines already
  // collected are then dropped rather than returned as a partial block.
  return std::nullopt;
}

TEST(CommandLineTest, TheReadmeOptionsBlockIsTheHelpText) {
  const std::optional<std::vector<std::string>> readme = ReadmeOptionsBlock();
  ASSERT_TRUE(readme) << "README.md needs a fenced block between <!-- options --> and <!-- /options -->";
  std::vector<std::string> help;
  std::istringstream text(CommandLine::HelpText());
  for (std::string line; std::getline(text, line);) help.push_back(line);
  for (size_t i = 0; i < std::max(readme->size(), help.size()); ++i) {
    const std::string inReadme = i < readme->size() ? (*readme)[i] : "(no line)";
    const std::string inHelp = i < help.size() ? help[i] : "(no line)";
    ASSERT_EQ(inReadme, inHelp) << "line " << i + 1 << " of the options block: paste `orbdream --help` into README.md";
  }
}

// An exitCode of -1 means that the command did not end with a normal exit.
struct BinaryRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The arguments reach the shell unquoted and are split there into words, so a value with spaces
// needs its own quotes. Both output files are read into strings before the temporary folder goes
// away on return.
BinaryRun RunBinary(const std::string& args) {
  const test_support::TempFolder temp("cli_run");
  const fs::path out = temp / "out", err = temp / "err";
  const std::string command =
      std::string("\"") + ORBDREAM_BINARY + "\" " + args + " > \"" + out.string() + "\" 2> \"" + err.string() + "\"";
  const int status = std::system(command.c_str());
  BinaryRun run;
  // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
  // and WEXITSTATUS turns it back into 2.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto read = [](const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  run.out = read(out);
  run.err = read(err);
  return run;
}

TEST(CommandLineTest, VersionIsTheProjectVersionWithTheCommit) {
  const std::string version = CommandLine::VersionText();
  // The whole text must match, with the commit part optional: "orbdream 1.2.3" and "orbdream
  // 1.2.3+0a1b2c3" pass, "orbdream 1.2" does not.
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(orbdream [0-9]+\.[0-9]+\.[0-9]+(\+[0-9a-f]{7})?)"))) << version;
  const BinaryRun run = RunBinary("--version");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, version + "\n");
}

TEST(CommandLineTest, TheBinaryRefusesABadLineBeforeItStarts) {
  const BinaryRun run = RunBinary("--headless --play --autoplay");
  EXPECT_EQ(run.exitCode, 2);
  // Compared whole, so a single log line written to stderr before the refusal would fail the test.
  EXPECT_EQ(run.err, "orbdream: --play needs a value, not the flag --autoplay\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
