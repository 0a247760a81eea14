// The alpha pulse: its cycle's timings on real time, the alpha it gives in each part, the floor it
// keeps, and fading out (on a text, or on an image alone) until it switches its object off.
#include "ui/screens/ui_alpha_pulse.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"

namespace {

using Qel::UIAlphaPulse;
using State = UIAlphaPulse::State;

class UIAlphaPulseTest : public ::testing::Test {
 protected:
  // A pulse on an object with a text (and an image beside it when asked), or an image alone.
  UIAlphaPulse* Make(bool withText, bool withImage) {
    object = engine::SceneObject::Create("pulse");
    if (withText) text = object->AddComponent<engine::UiText>();
    if (withImage) image = object->AddComponent<engine::UiImage>();
    return object->AddComponent<UIAlphaPulse>();
  }
  void TearDown() override { engine::Time::SetTimeScale(1.0f); }
  engine::UiGraphic* Shown() const { return text ? static_cast<engine::UiGraphic*>(text) : image; }

  engine::Engine m_engine;
  engine::SceneObject* object = nullptr;
  engine::UiText* text = nullptr;
  engine::UiImage* image = nullptr;
};

// Seconds spent in each state, in order, measured over real frames of 1/240 s with the game paused.
TEST_F(UIAlphaPulseTest, ACycleIsHalfASecondUpThreeQuartersOnHalfDownAndATenthOff) {
  UIAlphaPulse* pulse = Make(true, false);
  engine::Time::SetTimeScale(0.0f);
  constexpr double FRAME = 1.0 / 240.0;
  std::vector<State> states{pulse->GetState()};
  std::vector<double> spans{0.0};
  float lowest = 1.0f, highest = 0.0f;
  for (int i = 0; i < static_cast<int>(2.5 / FRAME); ++i) {
    m_engine.Frame(FRAME);
    lowest = std::min(lowest, text->Alpha());
    highest = std::max(highest, text->Alpha());
    spans.back() += FRAME;
    if (pulse->GetState() != states.back()) {
      states.push_back(pulse->GetState());
      spans.push_back(0.0);
    }
  }
  ASSERT_GE(states.size(), 6u);
  const std::vector<State> order{State::OFF, State::RAMP_UP, State::ON, State::RAMP_DOWN, State::OFF, State::RAMP_UP};
  EXPECT_EQ(std::vector<State>(states.begin(), states.begin() + 6), order);
  const double expected[] = {0.1, 0.5, 0.75, 0.5, 0.1};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(spans[static_cast<size_t>(i)], expected[i], FRAME + 1e-6) << "state " << i;
  EXPECT_GE(lowest, pulse->m_minAlpha - 1e-6f) << "never under the floor once running";
  EXPECT_FLOAT_EQ(highest, pulse->m_maxAlpha);
}

TEST_F(UIAlphaPulseTest, TheRampsRunLinearlyBetweenTheFloorAndTheTop) {
  UIAlphaPulse* pulse = Make(true, false);
  constexpr double FRAME = 1.0 / 32.0;  // timer steps of 1/16, exact in binary
  for (int i = 0; i < 4; ++i) m_engine.Frame(FRAME);
  ASSERT_EQ(pulse->GetState(), State::RAMP_UP);
  for (int i = 0; i < 8; ++i) m_engine.Frame(FRAME);  // half way up
  EXPECT_FLOAT_EQ(text->Alpha(), 0.05f + 0.5f * 0.95f);
  for (int i = 0; i < 8 + 24 + 4; ++i) m_engine.Frame(FRAME);  // the top, the hold, a quarter down
  ASSERT_EQ(pulse->GetState(), State::RAMP_DOWN);
  EXPECT_FLOAT_EQ(text->Alpha(), 0.05f + 0.75f * 0.95f);
}

TEST_F(UIAlphaPulseTest, ActivationStartsFromNothingAndDeactivationRestsOnTheFloor) {
  UIAlphaPulse* pulse = Make(true, true);
  EXPECT_FLOAT_EQ(text->Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(image->Alpha(), 0.0f);
  m_engine.Frame(0.01);
  EXPECT_FLOAT_EQ(text->Alpha(), pulse->m_minAlpha);
  object->SetActive(false);
  EXPECT_FLOAT_EQ(text->Alpha(), pulse->m_minAlpha);
  object->SetActive(true);
  EXPECT_FLOAT_EQ(text->Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(pulse->Timer(), 0.0f);
}

TEST_F(UIAlphaPulseTest, SetActsOnTheTextWhenThereIsOneElseOnTheImage) {
  UIAlphaPulse* both = Make(true, true);
  image->SetAlpha(0.3f);
  both->Set(2.0f);  // clamped
  EXPECT_FLOAT_EQ(text->Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(image->Alpha(), 0.3f);
  text = nullptr;
  UIAlphaPulse* alone = Make(false, true);
  alone->m_minAlpha = 0.2f;
  alone->Set(0.5f);
  EXPECT_FLOAT_EQ(image->Alpha(), 0.2f + 0.5f * 0.8f);
}

class UIAlphaPulseFadeTest : public UIAlphaPulseTest, public ::testing::WithParamInterface<bool> {};

// From full alpha the fade drains 2 x speed = 4 per second: half after 1/8 s, gone after 1/4 s.
TEST_P(UIAlphaPulseFadeTest, FadingOutDrainsTheAlphaThenSwitchesTheObjectOff) {
  const bool withText = GetParam();
  UIAlphaPulse* pulse = Make(withText, !withText);
  pulse->Set(1.0f);
  pulse->FadeOut();
  ASSERT_EQ(pulse->GetState(), State::FADE_OUT);
  constexpr double FRAME = 1.0 / 64.0;
  for (int i = 0; i < 8; ++i) m_engine.Frame(FRAME);
  EXPECT_FLOAT_EQ(Shown()->Alpha(), 0.5f);
  EXPECT_TRUE(object->ActiveSelf());
  for (int i = 0; i < 7; ++i) m_engine.Frame(FRAME);
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_NEAR(Shown()->Alpha(), 1.0f / 16.0f, 1e-5f);
  m_engine.Frame(FRAME);
  EXPECT_FALSE(object->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(TextOrImageAlone, UIAlphaPulseFadeTest, ::testing::Bool());

TEST_F(UIAlphaPulseTest, APulseThatFadedOutPulsesAgainWhenShownAgain) {
  UIAlphaPulse* pulse = Make(true, false);
  pulse->FadeOut();
  for (int i = 0; i < 30 && object->ActiveSelf(); ++i) m_engine.Frame(1.0 / 60.0);
  ASSERT_FALSE(object->ActiveSelf());
  object->SetActive(true);
  EXPECT_EQ(pulse->GetState(), State::OFF);
  for (int i = 0; i < 60; ++i) m_engine.Frame(1.0 / 60.0);
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_GE(text->Alpha(), pulse->m_minAlpha);
}

}  // namespace
