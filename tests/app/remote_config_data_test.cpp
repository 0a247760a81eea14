// Remote-configured records: receiving a key's text through feature events, holding it or applying
// it at once, validation and the fall-back to the built-in values, the hashes, and the size limit.
#include "app/remote_config_data.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/feature_manager.h"
#include "app/game_feature_event_types.h"
#include "engine/core/json_record.h"
#include "engine/core/log.h"

namespace {

using Qel::FeatureManager;
using Qel::RemoteConfigData;
using Events = Qel::GameFeatureEventTypes::Cloud;

// A level-tuning record like the game's: levelSize must stay within 0..3.
class LevelTuning : public RemoteConfigData {
 public:
  LevelTuning() = default;
  // With autoApply false, the default, an arriving text is held until ApplyNewData is called. With
  // true it is applied on arrival.
  explicit LevelTuning(bool autoApply) : m_autoApply(autoApply) {}

  std::string RemoteConfigKey() const override { return "levels"; }
  bool AutoApply() const override { return m_autoApply; }
  bool Validate() const override { return levelSize >= 0 && levelSize <= 3; }
  nlohmann::ordered_json ToJson() const override { return Qel::RemoteConfigJson::Write(*this); }
  // Overlay changes just the members the text contains, so the others keep the values they have at
  // that moment, not their defaults.
  void FromJson(const nlohmann::ordered_json& j) override { Qel::RemoteConfigJson::Overlay(j, *this); }
  void OnBeforeNewDataApplied() override { ++before; }
  void OnAfterNewDataApplied() override { ++after; }

  int levelSize = 1;
  std::string name = "bonsai";
  float speed = 2.5f;
  int before = 0;  // hook calls; not part of the record's JSON
  int after = 0;
  // The order of this list fixes the order in the JSON text, and the default hash is taken over
  // that text, so reordering the members changes the hash.
  ENGINE_JSON_RECORD(LevelTuning, levelSize, name, speed)

 private:
  bool m_autoApply = false;
};

// Stands in for a ready remote configuration feature: answers each record's announcement with the
// value it holds for the record's key, at once, as the real feature does.
struct ReadyRemoteService {
  // The callback is bound to this object's address, so it must stay where it is while the manager
  // can still broadcast.
  explicit ReadyRemoteService(FeatureManager* m) : manager(m) {
    manager->ListenForGameFeatureEvent(Events::REMOTE_CONFIG_RECIEVER_READY,
                                       Qel::GameFeatureEventCallback::Bind(this, &ReadyRemoteService::OnReady));
  }
  void OnReady(const std::string&, void*, Qel::GameFeatureArgs* args) {
    auto* key = Qel::GetArgsAsValidType<Qel::StringEventArgs>(args);
    // An empty text counts as no answer. Looking up an unknown key with [] adds an empty entry,
    // which is then skipped in the same way.
    if (key && !values[key->value].empty()) Send(key->value, values[key->value]);
  }
  // The event name contains the key, so a text reaches just the records listening for that key.
  // The string travels as StringEventArgs.
  void Send(const std::string& key, const std::string& text) {
    manager->BroadcastGameFeatureEvent(Events::RemoteConfigItemUpdatedEventName(key), this, text);
  }
  FeatureManager* manager;
  std::map<std::string, std::string> values;
};

class RemoteConfigDataTest : public ::testing::Test {
 protected:
  void ExpectBuiltInValues(const LevelTuning& r) {
    EXPECT_EQ(r.levelSize, 1);
    EXPECT_EQ(r.name, "bonsai");
    EXPECT_FLOAT_EQ(r.speed, 2.5f);
  }

  // Declared before m_service, which subscribes to the manager in its constructor.
  FeatureManager m_manager;
  ReadyRemoteService m_service{&m_manager};
};

// InitRemoteConfig announces the record, and the service answers before that call returns. The
// text is caught because the record is already listening by the time it announces itself.
TEST_F(RemoteConfigDataTest, AReadyFeatureAnswersDuringInitAndTheTextWaitsForItsOwner) {
  m_service.values["levels"] = R"({"levelSize":3,"name":"fern"})";
  LevelTuning record;
  record.InitRemoteConfig(&m_manager);
  EXPECT_TRUE(record.HasFreshData());
  // Holding a text changes nothing in the record: its values and its difference from the default
  // stay as they were until ApplyNewData.
  ExpectBuiltInValues(record);
  EXPECT_FALSE(record.IsDifferentToDefault());

  EXPECT_TRUE(record.ApplyNewData());
  EXPECT_EQ(record.levelSize, 3);
  EXPECT_EQ(record.name, "fern");
  EXPECT_FLOAT_EQ(record.speed, 2.5f);  // not in the text: keeps its value
  EXPECT_FALSE(record.HasFreshData());
  EXPECT_EQ(record.before, 1);
  EXPECT_EQ(record.after, 1);
}

TEST_F(RemoteConfigDataTest, WithoutAnAnswerAtInitTheRecordWaitsForTheNextUpdate) {
  LevelTuning record;
  record.InitRemoteConfig(&m_manager);
  EXPECT_FALSE(record.HasFreshData());
  m_service.Send("levels", R"({"levelSize":0})");
  EXPECT_TRUE(record.HasFreshData());
  m_service.Send("levels", R"({"levelSize":2})");  // a newer text replaces the held one
  EXPECT_TRUE(record.ApplyNewData());
  EXPECT_EQ(record.levelSize, 2);
}

TEST_F(RemoteConfigDataTest, AnAutoApplyRecordTakesTheTextOnArrival) {
  m_service.values["levels"] = R"({"speed":4})";
  LevelTuning record(true);
  record.InitRemoteConfig(&m_manager);
  EXPECT_FLOAT_EQ(record.speed, 4.0f);
  // The text was used up on arrival, so nothing is left for an owner to apply.
  EXPECT_FALSE(record.HasFreshData());
  EXPECT_EQ(record.after, 1);
}

TEST_F(RemoteConfigDataTest, ApplyingWithNoTextFailsAfterTheBeforeHookOnly) {
  LevelTuning record;
  record.InitRemoteConfig(&m_manager);
  EXPECT_FALSE(record.ApplyNewData());
  // The before hook runs ahead of the check for a held text, so a call of it does not promise that
  // new data or the after hook will follow.
  EXPECT_EQ(record.before, 1);
  EXPECT_EQ(record.after, 0);
}

TEST_F(RemoteConfigDataTest, ASuccessfulApplyTakesTheTextsHash) {
  LevelTuning record;
  record.InitRemoteConfig(&m_manager);
  const int32_t defaultHash = record.GetHash();
  // The default hash covers the record's own compact JSON, with the members in their listed order.
  EXPECT_EQ(defaultHash, RemoteConfigData::TextHash(R"({"levelSize":1,"name":"bonsai","speed":2.5})"));
  const std::string text = R"({"levelSize":2,"unknown":[1,2]})";  // members it does not know are ignored
  m_service.Send("levels", text);
  ASSERT_TRUE(record.ApplyNewData());
  // The hash is taken from the text as received, not from the resulting values, so even the
  // ignored member "unknown" affects it.
  EXPECT_EQ(record.GetHash(), RemoteConfigData::TextHash(text));
  EXPECT_TRUE(record.IsDifferentToDefault());
}

TEST_F(RemoteConfigDataTest, MembersMissingFromATextKeepTheirCurrentValues) {
  LevelTuning record;
  record.InitRemoteConfig(&m_manager);
  m_service.Send("levels", R"({"name":"fern"})");
  ASSERT_TRUE(record.ApplyNewData());
  m_service.Send("levels", R"({"speed":1.25})");
  ASSERT_TRUE(record.ApplyNewData());
  EXPECT_EQ(record.name, "fern");
  EXPECT_FLOAT_EQ(record.speed, 1.25f);
}

TEST_F(RemoteConfigDataTest, AnUnusableTextPutsTheBuiltInValuesBack) {
  struct Case {
    const char* text;
    // True for texts that parse but break the 0..3 range. Texts that cannot be read as a record
    // also fail to apply, but without an error line.
    bool logsValidate;
  };
  const Case cases[] = {
      {R"({"levelSize":5,"name":"fern"})", true},
      {R"({"levelSize":-1})", true},
      {"not json", false},
      {R"({"levelSize":2)", false},
      {"[1,2]", false},
      {"7", false},
      {R"({"name":"fern","levelSize":"big"})", false},  // half read before the bad member
  };
  for (const Case& c : cases) {
    // A new record for each case. The one before has gone and stopped listening, so each text
    // reaches one record.
    LevelTuning record;
    record.InitRemoteConfig(&m_manager);
    const int32_t hash = record.GetHash();
    engine::LogCapture capture;
    m_service.Send("levels", c.text);
    // For the first case the overlay sets levelSize to 5 and name to "fern", Validate refuses the
    // 5, and both members go back to 1 and "bonsai".
    EXPECT_FALSE(record.ApplyNewData()) << c.text;
    ExpectBuiltInValues(record);
    EXPECT_EQ(record.GetHash(), hash) << c.text;
    EXPECT_FALSE(record.IsDifferentToDefault()) << c.text;
    EXPECT_FALSE(record.HasFreshData()) << c.text;
    EXPECT_EQ(record.after, 0) << c.text;
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), c.logsValidate ? 1 : 0) << c.text;
    if (c.logsValidate) {
      EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "RemoteConfig data levels failed Validate"));
    }
  }
}

// After a rejected text the record is at its built-in values again, so it no longer reports the
// hash of the text accepted before.
TEST_F(RemoteConfigDataTest, ARejectedTextAfterAnAcceptedOneLeavesTheDefaultsAndTheirHash) {
  LevelTuning record;
  record.InitRemoteConfig(&m_manager);
  const int32_t defaultHash = record.GetHash();
  m_service.Send("levels", R"({"levelSize":3})");
  ASSERT_TRUE(record.ApplyNewData());
  m_service.Send("levels", R"({"levelSize":5})");
  EXPECT_FALSE(record.ApplyNewData());
  // The record returns to the built-in levelSize 1, not to the 3 that was accepted before.
  ExpectBuiltInValues(record);
  EXPECT_EQ(record.GetHash(), defaultHash);
  EXPECT_FALSE(record.IsDifferentToDefault());
}

TEST_F(RemoteConfigDataTest, ATextOverTheSizeLimitIsRefusedAndDropsTheHeldOne) {
  LevelTuning record;
  record.InitRemoteConfig(&m_manager);
  m_service.Send("levels", R"({"levelSize":2})");
  // The 9 characters before the value and the 2 after it come on top of the limit, so this text is
  // 11 bytes too long.
  std::string big = R"({"name":")" + std::string(RemoteConfigData::MAX_REMOTE_TEXT_BYTES, 'x') + R"("})";
  engine::LogCapture capture;
  m_service.Send("levels", big);
  // The size is checked when the text arrives, so the error is logged before anyone calls
  // ApplyNewData.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "RemoteConfig data levels refused"));
  // The refused text was the newer one, so the held levelSize 2 is dropped too and cannot be
  // applied in its place.
  EXPECT_FALSE(record.HasFreshData());
  EXPECT_FALSE(record.ApplyNewData());
  ExpectBuiltInValues(record);

  std::string atLimit = R"({"name":")";
  // atLimit holds 9 characters here, so limit - 9 - 2 letters plus the closing 2 bring it to
  // exactly the limit, which is still accepted.
  atLimit += std::string(RemoteConfigData::MAX_REMOTE_TEXT_BYTES - atLimit.size() - 2, 'y') + R"("})";
  ASSERT_EQ(atLimit.size(), RemoteConfigData::MAX_REMOTE_TEXT_BYTES);
  m_service.Send("levels", atLimit);
  EXPECT_TRUE(record.ApplyNewData());
  EXPECT_EQ(record.name.size(), RemoteConfigData::MAX_REMOTE_TEXT_BYTES - 11);
}

// The first broadcast carries a bool and the second no argument at all. Neither is a text, so the
// record must hold nothing afterwards.
TEST_F(RemoteConfigDataTest, AnUpdateOfAnotherArgumentKindIsIgnored) {
  LevelTuning record;
  record.InitRemoteConfig(&m_manager);
  m_manager.BroadcastGameFeatureEvent(Events::RemoteConfigItemUpdatedEventName("levels"), nullptr, true);
  m_manager.BroadcastGameFeatureEvent(Events::RemoteConfigItemUpdatedEventName("levels"), nullptr);
  EXPECT_FALSE(record.HasFreshData());
}

// The subscription ends with the record. If it stayed behind, the last broadcast would call into a
// destroyed object.
TEST_F(RemoteConfigDataTest, ARecordStopsListeningWhenItGoesAway) {
  const std::string name = Events::RemoteConfigItemUpdatedEventName("levels");
  {
    LevelTuning record;
    record.InitRemoteConfig(&m_manager);
    record.InitRemoteConfig(&m_manager);  // a second call does not subscribe twice
    EXPECT_EQ(m_manager.ListenerCount(name), 1u);
  }
  EXPECT_EQ(m_manager.ListenerCount(name), 0u);
  m_service.Send("levels", R"({"levelSize":2})");  // reaches nobody
}

TEST(RemoteConfigDataHashTest, TheHashIs32BitFnv1a) {
  struct Case {
    const char* text;
    uint32_t hash;
  };
  // With no bytes to mix in, the empty text gives the algorithm's start value itself.
  for (Case c : {Case{"", 0x811c9dc5u}, Case{"a", 0xe40c292cu}, Case{"foobar", 0xbf9cf968u}})
    EXPECT_EQ(static_cast<uint32_t>(RemoteConfigData::TextHash(c.text)), c.hash) << c.text;
}

}  // namespace
