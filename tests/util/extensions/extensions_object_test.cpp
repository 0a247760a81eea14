// JSON text of records, the logged component lookup, reference tests and enumeration bits.
#include "util/extensions/extensions_enum.h"
#include "util/extensions/extensions_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

using Qel::ExtensionsObject;

// Checks the JSON text of a record, the component lookup that logs when it finds nothing, the null
// tests and the flag tests on enumerations. The record and the two behaviours exist only as
// material for these tests. The lookup test reads the log through captures, so the scope of each
// capture decides which errors it counts.
struct SupportRecord {
  std::string user = "";
  int version = 0;
};
// Generates the JSON conversions, with the member names as keys. It must stand in the record's own
// namespace, where argument-dependent lookup finds them.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SupportRecord, user, version)

struct Marker : engine::Behaviour {};
// Not added to the holder, so looking for it has to fail.
struct Other : engine::Behaviour {};

TEST(ExtensionsObjectTest, JsonIsCompactUnlessPretty) {
  SupportRecord record{"p\xC3\xA9", 3};
  EXPECT_EQ(ExtensionsObject::ToJson(record), "{\"user\":\"p\xC3\xA9\",\"version\":3}");
  EXPECT_EQ(ExtensionsObject::ToJson(record, true), "{\n    \"user\": \"p\xC3\xA9\",\n    \"version\": 3\n}");
  // 0xFF is not valid UTF-8. It comes out as the replacement character, EF BF BD, where the
  // library's default is to throw.
  SupportRecord broken{"\xFF", 1};
  EXPECT_EQ(ExtensionsObject::ToJson(broken), "{\"user\":\"\xEF\xBF\xBD\",\"version\":1}");
}

TEST(ExtensionsObjectTest, SafeGetComponentFindsOrLogs) {
  engine::Engine e;
  engine::SceneObject* o = engine::SceneObject::Create("holder");
  Marker* marker = o->AddComponent<Marker>();
  {
    // The inner scope ends this capture before the failing lookups below start their own.
    engine::LogCapture capture;
    EXPECT_EQ(ExtensionsObject::SafeGetComponent<Marker>(o), marker);
    // A component also works as the starting point, and the search covers its scene object.
    EXPECT_EQ(ExtensionsObject::SafeGetComponent<Marker>(static_cast<engine::Component*>(marker)), marker);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
  }
  engine::LogCapture capture;
  EXPECT_EQ(ExtensionsObject::SafeGetComponent<Other>(o), nullptr);
  // A null object is logged like a missing component, which makes the second of the two errors.
  EXPECT_EQ(ExtensionsObject::SafeGetComponent<Other>(static_cast<engine::SceneObject*>(nullptr)), nullptr);
  ASSERT_EQ(capture.Count(engine::LogLevel::Error), 2);
  EXPECT_EQ(capture.Lines()[0].message, "Expected to find component of type Other but found none");
}

TEST(ExtensionsObjectTest, NullTests) {
  int value = 1;
  int* missing = nullptr;
  EXPECT_TRUE(ExtensionsObject::IsNull(missing));
  EXPECT_TRUE(ExtensionsObject::NotNull(&value));
  EXPECT_TRUE(ExtensionsObject::NotNull(std::make_unique<int>(2)));
  // An empty smart pointer counts as null, just like a raw one.
  EXPECT_FALSE(ExtensionsObject::NotNull(std::shared_ptr<int>()));
}

enum class Flags { None = 0, A = 1, B = 2, AB = 3, C = 4 };

TEST(ExtensionsEnumTest, IntegersAndBits) {
  using Qel::ExtensionsEnum;
  EXPECT_EQ(ExtensionsEnum::ToInt(Flags::C), 4);
  struct Case {
    Flags source, flag;
    bool has;
  };
  // All bits of the flag must be present: A alone lacks the B in AB. None has no bits to miss, so
  // it passes.
  const Case cases[] = {{Flags::AB, Flags::B, true}, {Flags::AB, Flags::C, false}, {Flags::A, Flags::AB, false},
                        {Flags::C, Flags::None, true}};
  for (const Case& c : cases) EXPECT_EQ(ExtensionsEnum::HasBits(c.source, c.flag), c.has);
}

}  // namespace
