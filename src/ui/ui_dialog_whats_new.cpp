/*
 * Reveals a list of items one by one from a coroutine that SetUpDialog starts. OnTap only raises a
 * flag, which the coroutine reads once a frame to cut the current wait short.
 */
#include "ui/ui_dialog_whats_new.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/uikit/canvas_group.h"
#include "ui/ui_button.h"
#include "util/sound/sound.h"

namespace Qel {

void UIDialogWhatsNew::SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) {
  UIDialogBase::SetUpDialog(setup);
  m_shownItems = 0;
  // A repeated set-up must end the earlier run first, or two coroutines would advance the same
  // items and counter.
  m_sequence.Stop();
  m_sequence = engine::StartSequence(this, CoShowItems());
  if (m_button0) m_button0->GetSceneObject()->SetActive(false);
  for (engine::CanvasGroup* item : m_items)
    if (item) item->SetAlpha(0.0f);
}

// Frame time here is the UI's unscaled time, so the list also runs while play is paused.
engine::Sequence UIDialogWhatsNew::CoShowItems() {
  co_await engine::WaitForSecondsRealtime(START_DELAY);
  for (engine::CanvasGroup* item : m_items) {
    if (!item) continue;
    // Cleared for each item, so a tap made during the start delay does not skip the first item's
    // wait.
    m_tapped = false;
    ++m_shownItems;
    if (engine::TweenEngine* tweens = engine::TweenEngine::Current())
      tweens->Value(item->GetSceneObject(), 0.0f, 1.0f, ITEM_FADE_TIME, [item](float a) { item->SetAlpha(a); })
          .SetIgnoreTimeScale();
    else
      item->SetAlpha(1.0f);
    Sound::Play(APPEAR_SOUND, 1.0f);
    float waited = 0.0f;
    // The last item is waited for as well, so the button comes up to 2 s after it.
    while (!m_tapped && waited < ITEM_WAIT_TIME) {
      co_await engine::NextFrame();
      waited += engine::Time::UnscaledDeltaTime();
    }
  }
  if (m_button0) m_button0->GetSceneObject()->SetActive(true);
  Sound::Play(DONE_SOUND, 1.0f);
}

}  // namespace Qel
