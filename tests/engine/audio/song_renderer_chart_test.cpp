// Song files past the limits: every count, length and number a render multiplies out is refused
// with a message naming the member and the value, numbers that do not fit their field are refused
// rather than converted (1e30 as an int is undefined), and a chart exactly at a limit still reads.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/song_renderer_arrangement.h"
#include "engine/audio/song_renderer_chart.h"

namespace {

using engine::ParseSongChart;
using engine::ParseSongChordTable;
using engine::ParseSongDefinition;
using engine::SongLimits;
using nlohmann::json;

// Builds one section of a song. The third argument counts the chord entries inside the section,
// not sections, and each entry is the same chord "A" with the same numBeats. The two numbers come
// in as json so that a case can pass an int, a 64-bit integer or a double and have it reach the
// parser in that form, unconverted by this helper.
json Section(json repeats, json numBeats, int sections = 1) {
  json chords = json::array();
  for (int i = 0; i < sections; ++i) chords.push_back({{"chord", "A"}, {"numBeats", numBeats}});
  return {{"repeats", repeats}, {"chords", chords}};
}

// The base song has valid values, so a refusal comes from what the caller put in. Members of extra
// replace those of the same name and add the rest: passing {"bpm", 20} changes the tempo but keeps
// the offset of 1 beat and the 4 loop beats, which count towards the lengths expected below.
json Song(json sections, json extra = json::object()) {
  json song = {{"id", "limits"}, {"bpm", 90}, {"offset", 1}, {"numLoopBeats", 4}, {"sections", sections}};
  song.update(extra);
  return song;
}

// Returns the whole "music" object, with count copies of one part under "parts".
json Parts(json part, size_t count = 1) {
  json parts = json::array();
  for (size_t i = 0; i < count; ++i) parts.push_back(part);
  return {{"parts", parts}};
}

// Most rows break one limit in a song that otherwise reads, so the expected text shows which check
// refused it. If two limits were broken at once, the outcome would depend on the order of the
// parser's checks.
TEST(SongRendererChartTest, ChartsPastTheLimitsAreRefusedNamingTheMemberAndValue) {
  struct Case {
    const char* label;
    json song;
    const char* named;  // in the message
  };
  // The lengths include the offset and the loop beats. The slow song has 1 + 8 + 100 = 109 beats
  // at 3 s each, so 327 s; the long loop has 1 + 400 + 4 = 405 beats at 1 s each. In "repeats
  // times beats" both factors are within their own limits and the product, 1000000, is what is
  // refused.
  const Case cases[] = {
      {"repeats", Song({Section(1001, 1)}), "\"repeats\" is 1001"},
      {"numBeats", Song({Section(1, 1001)}), "\"numBeats\" is 1001"},
      {"numBeats past int", Song({Section(1, 2147483648LL)}), "\"numBeats\": 2147483648 is out of range"},
      {"numBeats as 1e30", Song({Section(1, 1e30)}), "\"numBeats\": 1e+30 is out of range"},
      {"repeats times beats", Song({Section(1000, 1000)}), "unrolls to 1000000 beats"},
      {"sections", Song(json(std::vector<json>(1001, Section(1, 1)))), "1001 entries"},
      {"chords of a section", Song({Section(1, 1, 1001)}), "1001 entries"},
      {"too long at a slow tempo", Song({Section(1, 8)}, {{"bpm", 20}, {"numLoopBeats", 100}}), "lasts 327 s"},
      {"loop point", Song({Section(1, 8)}, {{"numLoopBeats", 2147483647}}), "\"numLoopBeats\" is 2147483647"},
      {"offset", Song({Section(1, 8)}, {{"offset", 1e30}}), "\"offset\" is 1e+30 beats"},
      {"bpm as 1e300", Song({Section(1, 8)}, {{"bpm", 1e300}}), "\"bpm\": 1e+300 is out of range"},
      {"loopBeats", Song({Section(1, 8)}, {{"music", {{"loopBeats", 10001}}}}), "\"loopBeats\" is 10001"},
      {"a long loop", Song({Section(1, 8)}, {{"bpm", 60}, {"music", {{"loopBeats", 400}}}}), "lasts 405 s"},
      {"parts", Song({Section(1, 8)}, {{"music", Parts({{"role", "pad"}}, 65)}}), "\"parts\": 65 entries"},
      {"pattern", Song({Section(1, 8)}, {{"music", Parts({{"role", "perc"}, {"pattern", std::vector<double>(257)}})}}),
       "\"pattern\": 257 entries"},
      {"accents", Song({Section(1, 8)}, {{"music", Parts({{"role", "arp"}, {"accents", std::vector<double>(257)}})}}),
       "\"accents\": 257 entries"},
      {"a bass octave",
       Song({Section(1, 8)}, {{"music", Parts({{"role", "bass"}, {"pattern", {{{"octave", 2147483647}}}}})}}),
       "\"octave\" is 2.14748e+09"},
      {"a hit's pitch", Song({Section(1, 8)}, {{"music", Parts({{"role", "perc"}, {"pattern", {{{"pitch", 1e30}}}}})}}),
       "\"pitch\" is 1e+30"},
      {"baseHz", Song({Section(1, 8)}, {{"music", Parts({{"role", "pad"}, {"baseHz", 1e9}})}}), "\"baseHz\" is 1e+09"},
      {"echo beats", Song({Section(1, 8)}, {{"music", {{"echo", {{"beats", 1e9}}}}}}), "\"beats\" is 1e+09"},
      {"crossfade", Song({Section(1, 8)}, {{"music", {{"crossfadeBeats", 1e30}}}}), "\"crossfadeBeats\" is 1e+30"},
      {"enterBeat", Song({Section(1, 8)}, {{"music", Parts({{"role", "pad"}, {"enterBeat", 1e30}})}}),
       "\"enterBeat\": 1e+30 is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      ParseSongDefinition(c.song);
      // Reached when the parser returns without throwing. The failure is not fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(SongRendererChartTest, ChartsAtTheLimitsStillRead) {
  // At 300 bpm a beat lasts 0.2 s, with no offset or loop beats added. The base tempo of 90 bpm
  // would not do for these charts: 1500 beats there last 1000 s, far past the 300 s limit.
  const json fastest = {{"bpm", 300}, {"numLoopBeats", 0}, {"offset", 0}};
  const json atLimits[] = {
      Song({Section(SongLimits::MAX_REPEATS, 1)}, fastest),
      Song({Section(1, SongLimits::MAX_SECTION_BEATS)}, fastest),
      Song({Section(150, 10)}, fastest),  // 1500 beats at 300 bpm: exactly the longest song, 300 s
      Song({Section(2, 8)}, {{"music", Parts({{"role", "pad"}}, SongLimits::MAX_PARTS)}}),
  };
  for (const json& song : atLimits) EXPECT_NO_THROW(ParseSongDefinition(song)) << song.dump().substr(0, 200);
  // The index picks the 1500-beat chart, so the order of the array matters. 1500 * 60 / 300 is
  // exactly 300, which is why no tolerance is needed.
  EXPECT_EQ(ParseSongChart(atLimits[2]).ClipSeconds(1500), SongLimits::MAX_SONG_SECONDS);
}

// A chart filled in directly skips the parser's limits, so ChartBeats has to hold its total at
// INT_MAX by itself. The first section alone comes to 2 * INT_MAX * INT_MAX, just under the top of
// a signed 64-bit integer, and the second goes past it, so clamping a 64-bit sum at the end would
// be too late.
TEST(SongRendererChartTest, AChartBuiltInCodeCountsItsBeatsWithoutOverflow) {
  engine::SongChart chart;
  chart.sections.push_back({INT_MAX, {{"A", INT_MAX}, {"B", INT_MAX}}});
  chart.sections.push_back({INT_MAX, {{"A", INT_MAX}}});
  EXPECT_EQ(chart.ChartBeats(), INT_MAX);
}

TEST(SongRendererChartTest, ChordTablesPastTheLimitsOrWithBadNotesAreRefused) {
  struct Case {
    const char* label;
    json table;
    const char* named;
  };
  // The notes are all 0, a valid note, which leaves their count as the one fault.
  json manyNotes = {{"chords", {{{"id", "X"}, {"notes", std::vector<int>(33, 0)}}}}};
  // 4294967296 is 2 to the 32nd and would become 0, a valid note, if cut down to 32 bits. The
  // range therefore has to be checked on the number as read, before it is narrowed.
  const Case cases[] = {
      {"a chord of 33 notes", manyNotes, "33 entries"},
      {"a note past int", {{"chords", {{{"id", "X"}, {"notes", {4294967296LL}}}}}}, "note 4294967296 is outside 0..11"},
      {"a negative note", {{"chords", {{{"id", "X"}, {"notes", {-1}}}}}}, "note -1 is outside 0..11"},
      {"an id that is not text", {{"chords", {{{"id", 5}, {"notes", {0}}}}}}, "string \"id\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      ParseSongChordTable(c.table);
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

}  // namespace
