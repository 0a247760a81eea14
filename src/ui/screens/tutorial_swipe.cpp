#include "ui/screens/tutorial_swipe.h"

#include "engine/core/easing.h"
#include "engine/core/scene_object.h"
#include "engine/core/tween.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"

namespace Qel {

namespace {

constexpr float TAP_POP_SCALE = 0.6f;  // the tap mark grows from this to full size as it shows

engine::TweenHandle FadeImage(engine::UiImage* image, float from, float to, float seconds) {
  image->SetAlpha(from);
  return engine::Tweens()
      .Value(image->GetSceneObject(), from, to, seconds, [image](float a) { image->SetAlpha(a); })
      .SetIgnoreTimeScale();
}

engine::Vec3 Uniform(float scale) { return {scale, scale, 1.0f}; }

}  // namespace

void TutorialSwipe::Init(engine::UiImage* hand, engine::UiImage* tap) {
  m_tutorialHand = hand;
  m_tutorialTap = tap;
  Stop();
  if (IsActiveAndEnabled()) Start();
}

void TutorialSwipe::OnEnable() { Start(); }

void TutorialSwipe::OnDisable() { Stop(); }

void TutorialSwipe::Start() {
  if (!m_tutorialHand || !m_tutorialTap) return;
  m_sequence.Stop();
  m_sequence = engine::StartSequence(GetSceneObject(), CoSwipe());
}

// Back to the look before a round: no tap mark, an invisible hand, nothing moving.
void TutorialSwipe::Stop() {
  m_sequence.Stop();
  if (m_tutorialHand) {
    engine::Tweens().Kill(m_tutorialHand->GetSceneObject());
    m_tutorialHand->SetAlpha(0.0f);
  }
  if (m_tutorialTap) {
    engine::Tweens().Kill(m_tutorialTap->GetSceneObject());
    m_tutorialTap->GetSceneObject()->SetActive(false);
  }
}

engine::Sequence TutorialSwipe::CoSwipe() {
  engine::SceneObject* hand = m_tutorialHand->GetSceneObject();
  engine::SceneObject* tap = m_tutorialTap->GetSceneObject();
  auto* rect = hand->GetComponent<engine::RectTransform>();
  engine::Transform& transform = hand->GetTransform();
  engine::TweenEngine& tweens = engine::Tweens();
  while (true) {
    // The hand comes in large and tilted, then settles onto the glass.
    tweens.Kill(hand);
    FadeImage(m_tutorialHand, 0.0f, 1.0f, FADE_TIME);
    transform.SetLocalScale(Uniform(START_SCALE));
    transform.SetLocalEulerAngles({0.0f, 0.0f, START_ANGLE});
    rect->SetAnchoredPosition(START);
    tweens.Scale(hand, Uniform(1.0f), PRESS_TIME).SetEase(engine::Ease::InCubic).SetIgnoreTimeScale();
    co_await engine::WaitForSecondsRealtime(PRESS_TIME);

    // It presses where the ring shows and sweeps across, straightening as it goes.
    tweens.Value(hand, START, END, SWEEP_TIME, [rect](engine::Vec2 p) { rect->SetAnchoredPosition(p); })
        .SetEase(engine::Ease::InOutQuint)
        .SetIgnoreTimeScale();
    tweens.RotateLocal(hand, {0.0f, 0.0f, 0.0f}, SWEEP_TIME).SetEase(engine::Ease::InOutQuint).SetIgnoreTimeScale();
    tap->SetActive(true);
    tap->GetTransform().SetLocalScale(Uniform(TAP_POP_SCALE));
    tweens.Scale(tap, Uniform(1.0f), PRESS_TIME).SetEase(engine::Ease::OutCubic).SetIgnoreTimeScale();
    co_await engine::WaitForSecondsRealtime(HOLD_TIME);

    // It lifts off and fades before the next round.
    tap->SetActive(false);
    FadeImage(m_tutorialHand, 1.0f, 0.0f, FADE_TIME);
    tweens.Scale(hand, Uniform(START_SCALE), FADE_TIME).SetEase(engine::Ease::InCubic).SetIgnoreTimeScale();
    co_await engine::WaitForSecondsRealtime(REST_TIME);
  }
}

}  // namespace Qel
