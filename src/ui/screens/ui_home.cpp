/*
 * Fills the home screen from the game's services each time it is shown and keeps the prize cost
 * current while it stays up. Show sets the chance text, prize icons and button visibility, then
 * registers a once-a-second tick; Hide and OnDestroy take that tick away again. Services and
 * widgets are checked for null before use, and a missing service mostly leaves its part of the
 * screen as it was. Taps carry no logic here: they are passed to the handlers given from outside.
 */
#include "ui/screens/ui_home.h"

#include <memory>
#include <optional>
#include <string>

#include "app/time_manager.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "economy/inventory_item_extensions.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/shader_names.h"
#include "engine/render/texture_library.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "lifecycle/game_qel.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"
#include "ui/screens/item_icons.h"
#include "ui/screens/screen_services.h"
#include "ui/screens/ui_alpha_pulse.h"
#include "ui/screens/ui_hint_button.h"
#include "util/localisation/localisation.h"
#include "util/localisation/term_defines.h"

namespace Qel {

namespace {

// The picture for a prize entry: its authored icon, else the skin's generated orb, else the gift.
std::string PrizeIcon(const CatalogItemDefinition* item) {
  if (!item) return UiHome::FALLBACK_PRIZE_ICON;
  if (std::optional<std::string> icon = InventoryItemExtensions::LoadItemIcon(item)) return *icon;
  const std::string orb = ItemIcons::IconSpriteOf(item);
  return orb.empty() ? UiHome::FALLBACK_PRIZE_ICON : orb;
}

}  // namespace

void UiHome::SetShown(engine::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void UiHome::SetShown(engine::UiText* text, bool shown) {
  if (text) text->GetSceneObject()->SetActive(shown);
}

// Calling an empty std::function throws, so a tap whose handler was not given does nothing.
void UiHome::Call(const std::function<void()>& handler) {
  if (handler) handler();
}

StatsFeature* UiHome::Stats() const { return m_stats ? m_stats : GameQel::Stats(); }

void UiHome::InitScreen() {
  UiScreen::InitScreen();
  // Its own material, so what is done to the start button's look stays on the start button.
  if (m_startButtonRenderer) {
    // Copies the present material, or makes a plain sprite one when there is none. Changing the
    // shared material directly would alter everything else drawn with it.
    const std::shared_ptr<engine::Material>& shared = m_startButtonRenderer->GetMaterial();
    m_startButtonRenderer->SetMaterial(shared
                                           ? std::make_shared<engine::Material>(*shared)
                                           : std::make_shared<engine::Material>(std::string(engine::shaders::SPRITE)));
  }
  HideEnergyMarkers();
  if (m_playText) m_playText->SetText(Localisation::Localise(TermDefines::DREAM));
}

void UiHome::Show(Callback onComplete) {
  UiScreen::Show(std::move(onComplete));
  SetChanceText();
  SetupPrizeButton();
  if (const OnboardingManager* onboarding = ScreenServices::Get().onboarding) {
    // Needs both a handler for the shop or options and the new zone introduction already
    // triggered. Without the onboarding service the container keeps its present visibility.
    SetShown(m_shopAndOptionsContainer,
             ShopAvailable() && onboarding->HasTriggered(OnboardingTriggers::NEW_ZONE_INTRO));
    // Also shown when the prizes step is due but has not yet run, so the button is there for that
    // step to point at.
    if (m_prizeButton)
      SetShown(m_prizeButton->GetSceneObject(), onboarding->HasTriggered(OnboardingTriggers::PRIZES) ||
                                                    onboarding->ShouldTrigger(OnboardingTriggers::PRIZES));
  }
  // The comparison is strict: 5 completed levels keep the button hidden, 6 show it.
  if (const StatsFeature* stats = Stats())
    SetShown(m_feedbackButton, stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED) > FEEDBACK_MIN_LEVELS);
  RegisterTick();
  // Fills in the cost at once instead of leaving it stale until the first tick.
  OnSecond();
}

void UiHome::Hide(Callback onComplete) {
  UiScreen::Hide(std::move(onComplete));
  UnregisterTick();
  HideEnergyMarkers();
}

void UiHome::OnDestroy() {
  // The tick's callback holds this screen's pointer, so it must be gone before the screen is.
  UnregisterTick();
  UiScreen::OnDestroy();
}

void UiHome::RegisterTick() {
  // Drops an earlier registration first, so showing the screen twice running leaves one tick, not
  // two.
  UnregisterTick();
  m_tickSource = GameQel::GetTimeManager();
  if (m_tickSource) m_tick = m_tickSource->RegisterOnSecond([this] { OnSecond(); });
}

void UiHome::UnregisterTick() {
  // The remembered manager is only compared, not called, unless it is still the game's current
  // one; a replaced manager may no longer exist.
  if (m_tickSource && m_tickSource == GameQel::GetTimeManager()) m_tickSource->UnregisterOnSecond(m_tick);
  m_tickSource = nullptr;
  m_tick = 0;
}

void UiHome::HideEnergyMarkers() {
  for (engine::SceneObject* marker : m_subPrizesEnergy) SetShown(marker, false);
}

void UiHome::SetChanceText() {
  const ScreenServices& services = ScreenServices::Get();
  // Tested before the economy, so the "all found" message appears even without an economy service.
  if (services.inventory && services.inventory->GetNumLevelsToUnlock() <= 0) {
    SetShown(m_chanceText, true);
    if (m_chanceText) m_chanceText->SetText(Localisation::Localise(TermDefines::ALL_DREAMS_FOUND));
    SetShown(m_hint, false);
    return;
  }
  if (!services.economy) return;
  const int chance = services.economy->EstimatePercentageChanceOfNewLevel();
  // Text and hint exclude each other: at 100 the hint replaces the text, while 99 still shows the
  // text with its number.
  if (chance >= 100) {
    SetShown(m_chanceText, false);
    SetShown(m_hint, true);
    return;
  }
  SetShown(m_chanceText, true);
  if (m_chanceText) m_chanceText->SetText(Localisation::LocaliseWithInsertions(TermDefines::NEW_DREAM_CHANCE, chance));
  SetShown(m_hint, false);
}

void UiHome::SetupPrizeButton() {
  const ::EconomyManager* economy = ScreenServices::Get().economy;
  if (!economy) return;
  if (m_mainPrize) {
    // A main prize awaiting acknowledgement appears as the mystery icon, so its real picture is
    // not given away early.
    std::string icon = economy->IsPrimaryPrizeNeedingAcknowledge()
                           ? std::string(MYSTERY_ICON)
                           : PrizeIcon(economy->GetPrizeBySlot(PrizeSlot::PRIMARY));
    // An icon name may have no texture behind it; the gift stands in then.
    if (!engine::TextureLibrary::Has(icon)) icon = FALLBACK_PRIZE_ICON;
    m_mainPrize->SetSprite(icon);
  }
  // Small prizes use slot values 1 to 5 but the arrays count from 0, so slot 3 drives index 2.
  // Each pair shows one marker: energy when the slot is filled, empty otherwise.
  for (int i = 1; i <= SUB_PRIZE_COUNT; ++i) {
    const bool held = economy->GetPrizeBySlot(static_cast<PrizeSlot>(i)) != nullptr;
    SetShown(m_subPrizesEnergy[static_cast<size_t>(i - 1)], held);
    SetShown(m_subPrizesEmpty[static_cast<size_t>(i - 1)], !held);
  }
}

void UiHome::OnSecond() {
  const ::EconomyManager* economy = ScreenServices::Get().economy;
  if (!economy || !m_costPrize) return;
  const bool hasPrize = economy->GetPrizeBySlot(PrizeSlot::PRIMARY) != nullptr;
  SetShown(m_costPrize, hasPrize);
  // The cost is read afresh on each tick, so a change shows within about a second.
  if (hasPrize) m_costPrize->SetText(std::to_string(economy->CostPrizeMachine()));
}

void UiHome::OnboardingShowOptionsAndShop() {
  if (!ShopAvailable()) return;
  SetShown(m_shopAndOptionsContainer, true);
  if (m_shopButton) m_shopButton->ShowHint(0);
}

void UiHome::OnboardingShowPrize() {
  if (m_prizeButton) SetShown(m_prizeButton->GetSceneObject(), true);
}

void UiHome::ShowPrizeAttract(bool attract) {
  // Switching off hides the glow immediately, without the gradual drain of the pulse's FadeOut.
  if (m_prizePulse) SetShown(m_prizePulse->GetSceneObject(), attract);
}

void UiHome::OnTapStart() { Call(m_handlers.start); }
void UiHome::OnTapShop() { Call(m_handlers.shop); }
void UiHome::OnTapPrize() { Call(m_handlers.prize); }
void UiHome::OnTapOptions() { Call(m_handlers.options); }
void UiHome::OnTapFeedback() { Call(m_handlers.feedback); }

}  // namespace Qel
