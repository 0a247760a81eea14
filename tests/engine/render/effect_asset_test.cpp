// Effect assets: the format read in full, every fault refused with a message naming it, a
// malformed file giving the empty asset and an error, property values reaching the settings their
// bindings name, and the shipped effects loading cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/effect_asset.h"
#include "engine/render/material.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::ApplyEffectBinding;
using engine::EffectAsset;
using engine::EffectBinding;
using engine::EffectBindingOp;
using engine::EffectTarget;
using engine::ParticleSystemSettings;
using engine::Vec4;

// Feeds JSON to the effect asset reader and checks three outcomes: the values and defaults it
// yields, the std::invalid_argument it throws for a fault, and the empty asset plus logged error
// that EffectAsset::Load gives for a malformed file. Most faults sit in tables that pair a
// document with a fragment its message must contain. Bindings are tested apart from parsing, by
// applying them to a known settings object. The tests that load files swap the shared asset root
// and put the previous one back, with a LogCapture in place before the first load.
TEST(EffectAssetTest, ReadsEmittersPropertiesAndEvents) {
  const EffectAsset a = nlohmann::json::parse(R"({
      "initialEvent": "",
      "emitters": [{"name": "core", "blend": "alpha", "sortingLayer": 2, "sortingOrder": 5,
                    "offset": [1, 2], "emissionRate": 7},
                   {"startSize": 0.5}],
      "properties": [
        {"name": "SpawnRate", "kind": "float", "default": 3, "bindings": [{"emitter": 0, "target": "emissionRate"}]},
        {"name": "Tint", "kind": "colour", "default": [1, 0, 0], "bindings": [{"target": "startColor", "op": "multiply"}]},
        {"name": "Wind", "kind": "vector2"}],
      "events": {"Burst": [{"action": "burst", "emitter": 1, "count": 12}, {"action": "play"}]}})")
                          .get<EffectAsset>();
  EXPECT_EQ(a.initialEvent, "");
  // Asserted rather than expected, because the lines below index both emitters.
  ASSERT_EQ(a.emitters.size(), 2u);
  EXPECT_EQ(a.emitters[0].name, "core");
  // The second emitter has no name in the JSON, so it gets "emitter" followed by its index, 1.
  EXPECT_EQ(a.emitters[1].name, "emitter1");
  EXPECT_EQ(a.emitters[0].blend, engine::BlendMode::Alpha);
  EXPECT_EQ(a.emitters[1].blend, engine::BlendMode::Additive);
  EXPECT_EQ(a.emitters[0].sortingLayer, 2);
  EXPECT_EQ(a.emitters[0].sortingOrder, 5);
  // The JSON gives two numbers; the missing z becomes 0.
  EXPECT_EQ(a.emitters[0].offset, (engine::Vec3{1, 2, 0}));
  EXPECT_EQ(a.emitters[0].settings.emissionRate, 7.0f);
  EXPECT_EQ(a.emitters[1].settings.startSize, engine::FloatRange(0.5f));
  ASSERT_EQ(a.properties.size(), 3u);
  // Properties are looked up by the ID that Material makes from the name, not by the string
  // itself.
  const engine::EffectProperty* tint = a.FindProperty(engine::Material::PropertyToID("Tint"));
  ASSERT_NE(tint, nullptr);
  EXPECT_EQ(tint->kind, engine::EffectPropertyKind::Color);
  // Three numbers are enough for a colour: the alpha is filled in as 1.
  EXPECT_EQ(tint->defaultValue, (Vec4{1, 0, 0, 1}));
  ASSERT_EQ(tint->bindings.size(), 1u);
  // The Tint binding names no emitter, which is stored as -1. The "play" action further down gets
  // the same value.
  EXPECT_EQ(tint->bindings[0].emitter, -1);
  EXPECT_EQ(tint->bindings[0].op, EffectBindingOp::Multiply);
  // Wind has no default in the JSON and so reads as a value-initialised Vec4.
  EXPECT_EQ(a.properties[2].defaultValue, Vec4{});
  const auto* burst = a.FindEvent("Burst");
  ASSERT_NE(burst, nullptr);
  ASSERT_EQ(burst->size(), 2u);
  EXPECT_EQ((*burst)[0].action, engine::EffectActionKind::Burst);
  EXPECT_EQ((*burst)[0].emitter, 1);
  EXPECT_EQ((*burst)[0].count, 12);
  EXPECT_EQ((*burst)[1].emitter, -1);
  EXPECT_EQ(a.FindEvent("Nope"), nullptr);
  // With the key absent the initial event falls back to "OnPlay"; the key given in the JSON above
  // is kept as written.
  EXPECT_EQ(nlohmann::json::object().get<EffectAsset>().initialEvent, "OnPlay");
}

// Each document holds one fault, and `named` is the piece of the message that lets an author find
// it. Only std::invalid_argument is caught, so a raw exception from the JSON library, which does
// not derive from it, would fail the test.
TEST(EffectAssetTest, FaultsAreRefusedWithAMessageNamingThem) {
  struct Case {
    const char* json;
    const char* named;
  };
  // The "emitter 0" case has no emitters at all, so even index 0 is out of range. "property a" is
  // expected where the default has the wrong size or type: two numbers for a vector3, or a string.
  const Case cases[] = {
      {R"({"properties": [{"name": "a", "kind": "matrix"}]})", "matrix"},
      {R"({"properties": [{"name": "a", "bindings": [{"target": "colour"}]}]})", "colour"},
      {R"({"properties": [{"name": "a", "bindings": [{"emitter": 0, "target": "drag"}]}]})", "emitter 0"},
      {R"({"properties": [{"name": "a", "kind": "vector3", "bindings": [{"target": "position", "op": "multiply"}]}]})", "position"},
      {R"({"properties": [{"name": "a", "kind": "vector3", "default": [1, 2]}]})", "property a"},
      {R"({"properties": [{"name": "a", "default": "big"}]})", "property a"},
      {R"({"properties": [{"kind": "float"}]})", "no name"},
      {R"({"properties": [{"name": "a"}, {"name": "a"}]})", "twice"},
      {R"({"properties": [{"name": "a", "bindings": [{"op": "set"}]}]})", "no target"},
      {R"({"emitters": [{"blend": "screen"}]})", "screen"},
      {R"({"emitters": [{}], "events": {"Go": [{"action": "explode"}]}})", "explode"},
      {R"({"emitters": [{}], "events": {"Go": [{"action": "burst", "emitter": 3}]}})", "event Go"},
  };
  for (const Case& c : cases) {
    try {
      (void)nlohmann::json::parse(c.json).get<EffectAsset>();
      // Reached only when the reader took the document without throwing.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

// Counts and numbers past their limits (or past what their field holds: 1e30 as an int is
// undefined) are refused naming the value, in the asset and in each emitter's settings.
TEST(EffectAssetTest, CountsAndNumbersPastTheirLimitsAreRefusedNamingTheValue) {
  // Repeats one emitter n times: emitters(2) gives {"emitters": [{},{}]}.
  auto emitters = [](int n, const std::string& emitter = "{}") {
    std::string list;
    for (int i = 0; i < n; ++i) list += (i ? "," : "") + emitter;
    return R"({"emitters": [)" + list + "]}";
  };
  // Numbers the names p0, p1 and so on, since equal names would be refused as duplicates and hide
  // the limit on the count.
  auto properties = [](int n) {
    std::string list;
    // The std::string around the comma is needed because two string literals cannot be joined with
    // +.
    for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + R"({"name": "p)" + std::to_string(i) + "\"}";
    return R"({"properties": [)" + list + "]}";
  };
  // Holds a std::string, unlike the table in the test above, because the builders return
  // temporaries that a pointer would outlive.
  struct Case {
    std::string json;
    const char* named;
  };
  // 100001 and 65 are one past their limits. Two emitters of 60000 particles each pass alone but
  // fail on their sum, 120000. 1e30 fits a float, so emissionRate reports its limit, while the
  // same number in an integer field is out of range; 1e300 does not fit a float either.
  const Case cases[] = {
      {emitters(1, R"({"maxParticles": 100001})"), "maxParticles 100001 is more than 100000"},
      {emitters(1, R"({"maxParticles": 1e30})"), "maxParticles: 1e+30 is out of range"},
      {emitters(1, R"({"emissionRate": 1e30})"), "emissionRate 1e+30 is more than 100000"},
      {emitters(1, R"({"bursts": [{"count": 1e30}]})"), "count: 1e+30 is out of range"},
      {emitters(1, R"({"bursts": [{"count": 100001}]})"), "a burst of 100001 particles"},
      {emitters(1, R"({"bursts": 7})"), "bursts is an array"},
      {emitters(1, R"({"sortingOrder": 1e30})"), "sortingOrder: 1e+30 is out of range"},
      {emitters(1, R"({"startSize": [0, 1e300]})"), "startSize: 1e+300 is out of range"},
      {emitters(65), "65 emitters are more than 64"},
      {emitters(2, R"({"maxParticles": 60000})"), "hold 120000 particles, more than 100000"},
      {properties(65), "65 properties are more than 64"},
      {R"({"emitters": [{}], "events": {"Go": [{"action": "burst", "emitter": 1e30}]}})", "emitter: 1e+30 is out of range"},
      {R"({"properties": [{"name": "n", "kind": "int", "default": 1e30}]})", "property n: 1e+30 is out of range"},
  };
  for (const Case& c : cases) {
    try {
      (void)nlohmann::json::parse(c.json).get<EffectAsset>();
      // Cut to 120 characters because the 65-entry documents are long.
      ADD_FAILURE() << "accepted " << c.json.substr(0, 120);
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
  // The count of an event's burst action is cut to the maximum, not refused as the count in an
  // emitter's own bursts is above.
  EXPECT_EQ(nlohmann::json::parse(R"({"emitters": [{}], "events": {"Go": [{"action": "burst", "count": 2147483647}]}})")
                .get<EffectAsset>()
                .FindEvent("Go")
                ->front()
                .count,
            engine::ParticleSystem::MAX_BURST_COUNT);
}

TEST(EffectAssetTest, AMalformedFileGivesTheEmptyAssetAndAnErrorNamingIt) {
  const fs::path previous = engine::Resources::AssetRoot();
  const test_support::TempFolder temp("effect_asset");
  const fs::path root = temp.Path();
  fs::create_directories(root / "Effects");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Load reads it.
  std::ofstream(root / "Effects" / "broken.json") << R"({"emitters": [{"shape": "star"}]})";
  engine::Resources::SetAssetRoot(root);
  engine::LogCapture log;
  const std::optional<EffectAsset> broken = EffectAsset::Load("Effects/broken");
  const std::optional<EffectAsset> missing = EffectAsset::Load("Effects/none");
  // Restored before the first assertion, so a failing ASSERT that leaves the test early cannot
  // leave later tests with the temporary root.
  engine::Resources::SetAssetRoot(previous);
  fs::remove_all(root);
  // A file that exists but is malformed still gives an asset, an empty one; a file that is not
  // there gives no value.
  ASSERT_TRUE(broken.has_value());
  EXPECT_TRUE(broken->emitters.empty());
  // The log has to name both the file and the bad value in it, "star".
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "broken"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "star"));
  EXPECT_FALSE(missing.has_value());
}

TEST(EffectAssetTest, BindingsSetOrScaleTheSettingTheyName) {
  struct Case {
    EffectTarget target;
    EffectBindingOp op;
    Vec4 value;
    int components;
    ParticleSystemSettings expected;
  };
  // Non-trivial starting values make Set and Multiply give different results, and show which
  // components were left alone.
  ParticleSystemSettings base;
  base.emissionRate = 10.0f;
  base.startSize = {0.1f, 0.2f};
  base.startColor = {0.5f, 0.5f, 0.5f, 0.5f};
  base.gravity = {0.0f, -2.0f, 1.0f};
  // Returns a copy of `base` with one change, so a row states just the field its binding should
  // touch. `base` is captured by reference and must be filled in before the table is built.
  auto with = [&base](auto change) {
    ParticleSystemSettings s = base;
    change(s);
    return s;
  };
  // `components` says how many numbers of `value` count. Setting a colour with 3 ignores the 9 and
  // keeps alpha at 0.5; multiplying with 1 scales all four channels, 0.5 * 2 = 1. Gravity set with
  // 2 keeps its z of 1. A range is scaled at both ends, 0.1 to 0.2 becoming 0.2 to 0.4. Position
  // expects `base`, since that target changes none of the settings compared below.
  const Case cases[] = {
      {EffectTarget::EmissionRate, EffectBindingOp::Set, {4, 0, 0, 0}, 1, with([](auto& s) { s.emissionRate = 4; })},
      {EffectTarget::EmissionRate, EffectBindingOp::Multiply, {0, 0, 0, 0}, 1, with([](auto& s) { s.emissionRate = 0; })},
      {EffectTarget::StartSize, EffectBindingOp::Multiply, {2, 0, 0, 0}, 1, with([](auto& s) { s.startSize = {0.2f, 0.4f}; })},
      {EffectTarget::StartSize, EffectBindingOp::Set, {3, 0, 0, 0}, 1, with([](auto& s) { s.startSize = 3.0f; })},
      {EffectTarget::StartAlpha, EffectBindingOp::Multiply, {0.5f, 0, 0, 0}, 1, with([](auto& s) { s.startColor.a = 0.25f; })},
      {EffectTarget::StartColor, EffectBindingOp::Set, {1, 0, 0.25f, 1}, 4, with([](auto& s) { s.startColor = {1, 0, 0.25f, 1}; })},
      {EffectTarget::StartColor, EffectBindingOp::Set, {1, 0, 0, 9}, 3, with([](auto& s) { s.startColor = {1, 0, 0, 0.5f}; })},
      {EffectTarget::StartColor, EffectBindingOp::Multiply, {2, 0, 0, 0}, 1, with([](auto& s) { s.startColor = {1, 1, 1, 1}; })},
      {EffectTarget::Gravity, EffectBindingOp::Set, {3, 4, 0, 0}, 2, with([](auto& s) { s.gravity = {3, 4, 1}; })},
      {EffectTarget::StartVelocity, EffectBindingOp::Set, {1, 2, 3, 0}, 3, with([](auto& s) { s.startVelocity = {1, 2, 3}; })},
      {EffectTarget::EndColor, EffectBindingOp::Set, {1, 1, 1, 0}, 4, with([](auto& s) { s.colorOverLifetimeEnd = {1, 1, 1, 0}; })},
      {EffectTarget::Position, EffectBindingOp::Set, {1, 2, 3, 0}, 3, base},
  };
  for (const Case& c : cases) {
    // A fresh copy per row, so that one binding's result does not carry into the next.
    ParticleSystemSettings s = base;
    ApplyEffectBinding(s, EffectBinding{-1, c.target, c.op}, c.value, c.components);
    // `c` refers to the array element itself, so the pointer difference is the row's index.
    const int at = static_cast<int>(&c - cases);
    EXPECT_EQ(s.emissionRate, c.expected.emissionRate) << at;
    EXPECT_EQ(s.startSize, c.expected.startSize) << at;
    EXPECT_EQ(s.startColor, c.expected.startColor) << at;
    EXPECT_EQ(s.colorOverLifetimeEnd, c.expected.colorOverLifetimeEnd) << at;
    EXPECT_EQ(s.gravity, c.expected.gravity) << at;
    EXPECT_EQ(s.startVelocity, c.expected.startVelocity) << at;
  }
}

TEST(EffectAssetTest, TheShippedEffectsLoadCleanly) {
  const fs::path previous = engine::Resources::AssetRoot();
  engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  engine::LogCapture log;
  const std::vector<std::string> names = engine::Resources::List("Effects");
  // Without these names an empty listing would pass, because the loop below would have nothing to
  // check.
  for (const char* expected : {"Effects/sparkBurst", "Effects/orbTrail", "Effects/glowDust"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  for (const std::string& name : names) {
    const std::optional<EffectAsset> asset = EffectAsset::Load(name);
    ASSERT_TRUE(asset.has_value()) << name;
    // A malformed file still yields an asset, so having a value proves little; the emitters and
    // the error count at the end are what show a bad file.
    EXPECT_FALSE(asset->emitters.empty()) << name;
  }
  engine::Resources::SetAssetRoot(previous);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
