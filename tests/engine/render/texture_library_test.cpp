// Textures by name: the default names, caching, the logged-once placeholder for unknown names,
// registering and replacing generators, failing generators, Clear, and many threads asking at once.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/procedural_images.h"
#include "engine/render/texture_library.h"

namespace {

using engine::FilterMode;
using engine::Image;
using engine::LogCapture;
using engine::LogLevel;
using engine::ProceduralImages;
using engine::TextureLibrary;
using engine::WrapMode;

// TextureLibrary is reached through static calls, so its names, cached textures and reported
// errors outlive a single test. Clearing on both sides keeps a test from seeing what an earlier
// one left and from leaving anything to the next.
class TextureLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { TextureLibrary::Clear(); }
  void TearDown() override { TextureLibrary::Clear(); }
};

// v & (v - 1) drops the lowest set bit, so it is zero when a single bit was set: 64 & 63 is 0,
// while 96 & 95 is 64. Zero would pass that check too, hence the v > 0 test first.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

TEST_F(TextureLibraryTest, EveryDefaultNameMakesItsOwnPowerOfTwoTexture) {
  const std::vector<std::string> defaults = {
      "Sprites/circle", "Sprites/glow", "Sprites/ring",  "Sprites/disc",        "Sprites/square",
      "Sprites/roundedRect", "Sprites/gem", "Sprites/arrow", "Sprites/lock",  "Sprites/star",
      "Sprites/check", "Sprites/cross", "Sprites/pause", "Sprites/play",        "Sprites/home",
      "Sprites/gear",  "Sprites/bag",   "Sprites/gift",  "Sprites/chat",        "Sprites/hand",
      "Icons/gems",    "Icons/energy",  "Icons/coins",   "Icons/lock",          "Icons/star",
      "Textures/white", "Textures/noise"};
  // Starts before the first Get, so that errors logged while a default is being drawn are counted
  // at the end.
  LogCapture log;
  // With the Has check in the loop, the equal count ties the list to the library both ways: a
  // default added there needs an entry here.
  EXPECT_EQ(TextureLibrary::Names().size(), defaults.size());
  for (const std::string& name : defaults) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(TextureLibrary::Has(name));
    auto tex = TextureLibrary::Get(name);
    // ASSERT rather than EXPECT, since the lines below dereference the pointer.
    ASSERT_NE(tex, nullptr);
    // A failed generator yields the placeholder and not null, so the null check alone would miss
    // it.
    EXPECT_NE(tex, TextureLibrary::Placeholder());
    EXPECT_EQ(tex->Name(), name);
    ASSERT_NE(tex->Pixels(), nullptr);
    EXPECT_EQ(tex->Width(), tex->Pixels()->width);
    EXPECT_TRUE(IsPowerOfTwo(tex->Width()) && IsPowerOfTwo(tex->Height()));
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(TextureLibraryTest, DefaultsHaveTheirLooksAndSampling) {
  EXPECT_EQ(TextureLibrary::Get("Textures/noise")->Wrap(), WrapMode::Repeat);
  EXPECT_EQ(TextureLibrary::Get("Sprites/circle")->Wrap(), WrapMode::Clamp);
  // Compares every byte with a fresh drawing, so changing either argument of the default circle
  // means changing it here too.
  EXPECT_EQ(TextureLibrary::Get("Sprites/circle")->Pixels()->pixels, ProceduralImages::SoftCircle(128, 0.05f).pixels);
  const Image* white = TextureLibrary::Get("Textures/white")->Pixels();
  // The expected vector takes its length from the image, so this checks that each byte is 255 and
  // says nothing about the size.
  EXPECT_EQ(white->pixels, std::vector<uint8_t>(white->pixels.size(), 255));
  const Image* coin = TextureLibrary::Get("Icons/coins")->Pixels();
  // The bytes are promoted to int before the addition, so + 50 cannot wrap round.
  EXPECT_GT(coin->At(64, 64)[0], coin->At(64, 64)[2] + 50);  // gold, not white
}

TEST_F(TextureLibraryTest, ASecondRequestGetsTheSameTexture) {
  // Holding first keeps that texture alive, so an equal pointer below cannot be a new object at a
  // reused address.
  auto first = TextureLibrary::Get("Sprites/glow");
  EXPECT_EQ(TextureLibrary::Get("Sprites/glow"), first);
  EXPECT_NE(TextureLibrary::Get("Sprites/ring"), first);
}

TEST_F(TextureLibraryTest, AnUnknownNameLogsOnceAndGetsTheSharedChecker) {
  LogCapture log;
  auto a = TextureLibrary::Get("Sprites/nothing");
  auto again = TextureLibrary::Get("Sprites/nothing");
  auto b = TextureLibrary::Get("Themes/nowhere");
  // Being asked for does not add a name: Has stays false after two requests.
  EXPECT_FALSE(TextureLibrary::Has("Sprites/nothing"));
  EXPECT_EQ(a, again);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, TextureLibrary::Placeholder());
  // Three misses over two names give two errors. ASSERT, because the next lines index both
  // entries.
  ASSERT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_EQ(log.Lines()[0].message, "TextureLibrary: no texture named \"Sprites/nothing\"");
  EXPECT_EQ(log.Lines()[1].message, "TextureLibrary: no texture named \"Themes/nowhere\"");

  const Image* checker = a->Pixels();
  ASSERT_NE(checker, nullptr);
  const uint8_t* first = checker->At(0, 0);
  const uint8_t* next = checker->At(8, 0);
  // Copying the four bytes into vectors compares the colours; comparing the pointers would compare
  // addresses. The pixels are opaque magenta and opaque black.
  EXPECT_EQ(std::vector<uint8_t>(first, first + 4), (std::vector<uint8_t>{255, 0, 255, 255}));
  EXPECT_EQ(std::vector<uint8_t>(next, next + 4), (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(a->Filter(), FilterMode::Point);
}

TEST_F(TextureLibraryTest, ARegisteredGeneratorRunsOnceWithItsSampling) {
  int calls = 0;
  // The generator holds a reference to the local counter, so it must not run after the test body
  // returns; the Clear in TearDown drops it.
  TextureLibrary::Register(
      "Themes/forest/tile",
      [&calls] {
        ++calls;
        return ProceduralImages::Noise(32, 4, 9u);
      },
      FilterMode::Point, WrapMode::Repeat);
  EXPECT_TRUE(TextureLibrary::Has("Themes/forest/tile"));
  EXPECT_EQ(calls, 0);  // drawn on first request only
  auto tex = TextureLibrary::Get("Themes/forest/tile");
  EXPECT_EQ(TextureLibrary::Get("Themes/forest/tile"), tex);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(tex->Width(), 32);
  EXPECT_EQ(tex->Filter(), FilterMode::Point);
  EXPECT_EQ(tex->Wrap(), WrapMode::Repeat);
}

TEST_F(TextureLibraryTest, RegisteringAgainReplacesTheGeneratorAndAMissingNameCanBeAddedLater) {
  {
    LogCapture log;
    TextureLibrary::Get("Themes/late");
    // The miss just before must not stick to the name: the next Get has to run this generator.
    TextureLibrary::Register("Themes/late", [] { return ProceduralImages::Square(8); });
    auto old = TextureLibrary::Get("Themes/late");
    EXPECT_EQ(old->Width(), 8);
    // The 8-pixel texture is already cached, so registering has to discard it as well as the
    // generator, or the next Get would still return width 8.
    TextureLibrary::Register("Themes/late", [] { return ProceduralImages::Square(16); });
    auto fresh = TextureLibrary::Get("Themes/late");
    EXPECT_EQ(fresh->Width(), 16);
    EXPECT_EQ(old->Width(), 8);  // handed-out textures keep their pixels
    // The one error comes from the request made before the name existed.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
}

TEST_F(TextureLibraryTest, BadRegistrationsAndFailingGeneratorsAreLoggedAndFallBack) {
  LogCapture log;
  TextureLibrary::Register("", [] { return ProceduralImages::Square(4); });
  TextureLibrary::Register("Themes/none", nullptr);
  EXPECT_FALSE(TextureLibrary::Has("Themes/none"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "TextureLibrary: cannot register \"\": the name is empty"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "TextureLibrary: cannot register \"Themes/none\": it has no generator"));

  TextureLibrary::Register("Themes/empty", [] { return Image(); });
  TextureLibrary::Register("Themes/throws", []() -> Image { throw std::runtime_error("out of paint"); });
  // An empty image and a thrown exception end the same way: Get handles both itself and returns
  // the placeholder, so callers need no try block.
  EXPECT_EQ(TextureLibrary::Get("Themes/empty"), TextureLibrary::Placeholder());
  EXPECT_EQ(TextureLibrary::Get("Themes/throws"), TextureLibrary::Placeholder());
  TextureLibrary::Get("Themes/throws");  // the failure is remembered, not retried
  EXPECT_TRUE(log.Contains(LogLevel::Error, "TextureLibrary: generator of \"Themes/empty\" made an empty"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "generator of \"Themes/throws\" failed: out of paint"));
  // Two refused registrations, one empty image and one exception. The repeated request for the
  // throwing name adds nothing.
  EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

TEST_F(TextureLibraryTest, ClearForgetsAddedNamesTexturesAndReportedErrors) {
  TextureLibrary::Register("Themes/extra", [] { return ProceduralImages::Square(4); });
  auto circle = TextureLibrary::Get("Sprites/circle");
  // Uses up the once-per-name report, so the error counted after Clear shows that the record of
  // reported names was emptied too.
  TextureLibrary::Get("Sprites/unknown");
  TextureLibrary::Clear();
  EXPECT_FALSE(TextureLibrary::Has("Themes/extra"));
  EXPECT_TRUE(TextureLibrary::Has("Sprites/circle"));
  // circle still owns the old texture, so the different pointer means a new one was made.
  EXPECT_NE(TextureLibrary::Get("Sprites/circle"), circle);
  LogCapture log;
  TextureLibrary::Get("Sprites/unknown");
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(TextureLibraryTest, ManyThreadsAskingAtOnceShareOneGeneratedTexture) {
  // Atomic because a library that let two threads generate at once would otherwise turn the
  // failure into a data race on the counter.
  std::atomic<int> calls{0};
  TextureLibrary::Register("Themes/shared", [&calls] {
    ++calls;
    return ProceduralImages::Noise(64, 4, 2u);
  });
  constexpr int kThreads = 8;
  // Sized up front and written by index: each thread touches its own slot, so the vectors need no
  // lock.
  std::vector<std::shared_ptr<engine::Texture>> got(kThreads);
  std::vector<std::shared_ptr<engine::Texture>> gems(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([i, &got, &gems] {
      got[i] = TextureLibrary::Get("Themes/shared");
      gems[i] = TextureLibrary::Get("Sprites/gem");
    });
  }
  // Joining comes before any read of the results, and before the locals captured by reference go
  // out of scope.
  for (auto& t : threads) t.join();
  EXPECT_EQ(calls.load(), 1);
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(got[i], got[0]);
    EXPECT_EQ(gems[i], gems[0]);
  }
  // Equal pointers would also result if every thread had been given the placeholder.
  EXPECT_NE(got[0], TextureLibrary::Placeholder());
}

}  // namespace
