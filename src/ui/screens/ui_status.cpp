/*
 * Keeps three currency meters and an energy line in step with the inventory and the clock.
 * InitScreen puts the meters straight at the current balances; CoUpdateCurrency counts them to
 * later ones, awaiting one sequence per meter. Show joins the application's once-a-second tick,
 * and Hide or OnDestroy leaves it. The m_highlighted flag links the two halves: while the energy
 * meter is lifted, OnSecond leaves the line's text alone.
 */
#include "ui/screens/ui_status.h"

#include <cstdio>

#include "app/time_manager.h"
#include "economy/currency_codes.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "engine/core/scene_object.h"
#include "engine/core/tween.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_text.h"
#include "lifecycle/game_qel.h"
#include "ui/screens/running_mark.h"
#include "ui/screens/screen_services.h"
#include "util/localisation/localisation.h"
#include "util/localisation/term_defines.h"
#include "util/sound/sound.h"

namespace Qel {

namespace {

engine::RectTransform* RectOf(engine::UiText* text) {
  return text ? text->GetSceneObject()->GetComponent<engine::RectTransform>() : nullptr;
}

// A missing inventory reads as 0; the callers check for one first, so the meters are not set to
// that 0.
int Balance(const char* code) {
  const ::Inventory* inventory = ScreenServices::Get().inventory;
  return inventory ? inventory->GetCurrency(code) : 0;
}

}  // namespace

void UiStatus::InitScreen() {
  UiScreen::InitScreen();
  for (UITallyTextSornel* meter : {m_meterEnergy, m_meterPremium, m_meterSoft})
    if (meter) meter->Init(UITallyText::NumberFormat{});
  // Taken before anything here moves the line, so each highlight is offset from the same resting
  // place and repeats do not drift.
  if (engine::RectTransform* rect = RectOf(m_energyStatus)) m_enegyStatusPos = rect->AnchoredPosition();
  m_highlighted = false;
  UpdateCurrency();
}

void UiStatus::UpdateCurrency() {
  if (!ScreenServices::Get().inventory) return;
  if (m_meterEnergy) m_meterEnergy->SetTargetValueImmediate(Balance(CurrencyCodes::ENERGY));
  if (m_meterPremium) m_meterPremium->SetTargetValueImmediate(Balance(CurrencyCodes::PREMIUM));
  if (m_meterSoft) m_meterSoft->SetTargetValueImmediate(Balance(CurrencyCodes::SOFT));
}

void UiStatus::SetSoftCurrency(int v) {
  if (m_meterSoft) m_meterSoft->SetTargetValueImmediate(v);
}

void UiStatus::Show(Callback onComplete) {
  UiScreen::Show(std::move(onComplete));
  RegisterTick();
  // Needed before OnSecond, which compares with and shows this text; the direct call then fills
  // the line without waiting a second.
  m_locTermMax = Localisation::Localise(TermDefines::MAX_ENERGY);
  SetStatusShown(true);
  OnSecond();
}

void UiStatus::Hide(Callback onComplete) {
  UiScreen::Hide(std::move(onComplete));
  UnregisterTick();
}

void UiStatus::OnDestroy() {
  // The tick callback captures this object, so it must be gone before the object is.
  UnregisterTick();
  UiScreen::OnDestroy();
}

const ITimeManager* UiStatus::Clock() const {
  // A set m_clock changes only the time that is read; the tick still comes from the application's
  // manager.
  if (m_clock) return m_clock;
  return GameQel::GetTimeManager();
}

void UiStatus::RegisterTick() {
  // A second Show without a Hide would otherwise leave two registrations, with only the newer id
  // remembered.
  UnregisterTick();
  m_tickSource = GameQel::GetTimeManager();
  if (m_tickSource) m_tick = m_tickSource->RegisterOnSecond([this] { OnSecond(); });
}

void UiStatus::UnregisterTick() {
  // Only from the clock it joined, and only while that clock is still the application's.
  if (m_tickSource && m_tickSource == GameQel::GetTimeManager()) m_tickSource->UnregisterOnSecond(m_tick);
  m_tickSource = nullptr;
  m_tick = 0;
}

std::string UiStatus::FormatMinutesSeconds(std::chrono::milliseconds span) {
  // For example 3,725,000 ms is 3725 s, or 62 minutes and 5 seconds, and reads "02:05"; part
  // seconds are dropped, so 59,999 ms reads "00:59".
  const long long totalSeconds = span.count() > 0 ? span.count() / 1000 : 0;
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(totalSeconds / 60 % 60),
                static_cast<int>(totalSeconds % 60));
  return text;
}

void UiStatus::OnSecond() {
  if (m_highlighted || !m_energyStatus) return;
  const ::EconomyManager* economy = ScreenServices::Get().economy;
  const ITimeManager* clock = Clock();
  if (!economy || !clock) return;
  const std::optional<std::chrono::milliseconds> wait = economy->GetTimeTillNextEnergy(clock->NowAntiTamper());
  if (wait) {
    // m_locTermWait is a key, localised here on each tick, while m_locTermMax already holds
    // localised text.
    m_energyStatus->SetText(Localisation::LocaliseWithInsertions(m_locTermWait, FormatMinutesSeconds(*wait)));
  } else if (m_energyStatus->Text() != m_locTermMax) {
    m_energyStatus->SetText(m_locTermMax);
  }
}

const std::string& UiStatus::EnergyStatusText() const {
  static const std::string none;
  return m_energyStatus ? m_energyStatus->Text() : none;
}

void UiStatus::SetStatusShown(bool shown) {
  if (m_energyStatus) m_energyStatus->GetSceneObject()->SetActive(shown);
}

void UiStatus::MoveStatusTo(engine::Vec2 position) {
  engine::RectTransform* rect = RectOf(m_energyStatus);
  engine::TweenEngine* tweens = engine::TweenEngine::Current();
  if (!rect) return;
  if (!tweens) {
    rect->SetAnchoredPosition(position);
    return;
  }
  tweens
      ->Value(m_energyStatus->GetSceneObject(), rect->AnchoredPosition(), position, HIGHLIGHT_SECONDS,
              [rect](engine::Vec2 p) { rect->SetAnchoredPosition(p); })
      .SetEase(engine::Ease::InOutCubic)
      .SetIgnoreTimeScale();
}

void UiStatus::HighlightEnergy(bool highlight, bool showStatus) {
  if (highlight == m_highlighted) return;
  engine::TweenEngine* tweens = engine::TweenEngine::Current();
  engine::SceneObject* meter = m_meterEnergy ? m_meterEnergy->GetSceneObject() : nullptr;
  engine::SceneObject* status = m_energyStatus ? m_energyStatus->GetSceneObject() : nullptr;
  // An unfinished scale or move from the last call would otherwise fight the new one over the same
  // object.
  if (tweens) {
    if (meter) tweens->Kill(meter);
    if (status) tweens->Kill(status);
  }
  const float scale = highlight ? HIGHLIGHT_SCALE : 1.0f;
  if (meter && tweens) {
    tweens->Scale(meter, {scale, scale, 1.0f}, HIGHLIGHT_SECONDS)
        .SetEase(engine::Ease::InOutCubic)
        .SetIgnoreTimeScale();
  } else if (meter) {
    meter->GetTransform().SetLocalScale({scale, scale, 1.0f});
  }
  if (highlight) {
    // With the builder's layout the line rests at y -110, so the 50 unit drop takes it to -160.
    if (showStatus) MoveStatusTo(m_enegyStatusPos - engine::Vec2{0.0f, STATUS_DROP});
    else SetStatusShown(false);
  } else {
    // showStatus is not read on this branch: the line slides back in 0.4 s and, if it was hidden,
    // appears after 2 s.
    MoveStatusTo(m_enegyStatusPos);
    if (status && tweens)
      tweens->DelayedCall(status, STATUS_RETURN_DELAY, [this] { SetStatusShown(true); }).SetIgnoreTimeScale();
    else SetStatusShown(true);
  }
  Sound::Play(HIGHLIGHT_SOUND, HIGHLIGHT_SOUND_VOLUME);
  m_highlighted = highlight;
}

bool UiStatus::IsTallying() const {
  // Covers the pauses between meters, when a run is under way but no meter is counting.
  if (*m_updatesRunning > 0) return true;
  for (const UITallyTextSornel* meter : {m_meterEnergy, m_meterPremium, m_meterSoft})
    if (meter && meter->IsTallying()) return true;
  return false;
}

engine::Sequence UiStatus::CoTallyMeter(UITallyTextSornel* meter, int amount) {
  if (!meter) co_return;
  meter->SetTargetValue(amount, std::nullopt, nullptr, true);
  // An unchanged amount ends here, without the pause that follows a count.
  if (!meter->NeedsToTally()) co_return;
  meter->StartTally();
  while (meter->IsTallying()) co_await engine::NextFrame();
  co_await engine::WaitForSecondsRealtime(BETWEEN_TALLIES_SECONDS);
}

engine::Sequence UiStatus::CoTallyEnergy(int amount, bool highlightEnergy) {
  if (!m_meterEnergy) co_return;
  m_meterEnergy->SetTargetValue(amount, std::nullopt, nullptr, true);
  if (!m_meterEnergy->NeedsToTally()) co_return;
  if (highlightEnergy) {
    HighlightEnergy(true, false);
    // The 0.5 s wait outlasts the 0.4 s lift, so counting starts with the meter at full size.
    co_await engine::WaitForSecondsRealtime(BETWEEN_TALLIES_SECONDS);
  }
  m_meterEnergy->StartTally();
  while (m_meterEnergy->IsTallying()) co_await engine::NextFrame();
  if (highlightEnergy) {
    co_await engine::WaitForSecondsRealtime(BETWEEN_TALLIES_SECONDS);
    HighlightEnergy(false, true);
    co_await engine::WaitForSecondsRealtime(BETWEEN_TALLIES_SECONDS);
  }
}

engine::Sequence UiStatus::CoUpdateCurrency(bool hideOnComplete, bool highlightEnergy) {
  // Lives in the coroutine's frame, so the mark spans every wait below and goes when the run ends.
  const RunningMark running(m_updatesRunning);
  if (!IsShowing()) Show();
  if (ScreenServices::Get().inventory) {
    // Each balance is read when its meter's turn comes, so a change made during an earlier count
    // is included.
    co_await CoTallyMeter(m_meterPremium, Balance(CurrencyCodes::PREMIUM));
    co_await CoTallyMeter(m_meterSoft, Balance(CurrencyCodes::SOFT));
    co_await CoTallyEnergy(Balance(CurrencyCodes::ENERGY), highlightEnergy);
  }
  if (!hideOnComplete) co_return;
  const bool still =
      !(m_meterEnergy && m_meterEnergy->NeedsToTally()) && !(m_meterPremium && m_meterPremium->NeedsToTally());
  if (still) Hide();
  else engine::StartSequence(GetSceneObject(), CoWaitForTally([this] { Hide(); }));
}

engine::Sequence UiStatus::CoWaitForTally(std::function<void()> onComplete) {
  while ((m_meterEnergy && m_meterEnergy->IsTallying()) || (m_meterPremium && m_meterPremium->IsTallying()))
    co_await engine::NextFrame();
  co_await engine::WaitForSecondsRealtime(AFTER_TALLY_HIDE_DELAY);
  if (onComplete) onComplete();
}

}  // namespace Qel
