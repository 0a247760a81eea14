// The home screen: the big round start button ("Dream") with the chance of a new dream under it,
// the prize button showing the machine's main prize and five markers for its small prizes, with
// the turn's cost under it, and the small shop, options and feedback buttons. What the buttons do
// belongs to the home state; it hands its actions in through SetHandlers.
#pragma once

#include <array>
#include <functional>

#include "engine/core/event.h"
#include "ui/screens/ui_screen.h"

namespace engine {
class SceneObject;
class UiImage;
class UiText;
}  // namespace engine

namespace Qel {

class StatsFeature;
class TimeManager;
class UIAlphaPulse;
class UIHintButton;

class UiHome : public UiScreen {
 public:
  static constexpr const char* ASSET = "Ui/uiHome";
  static constexpr int SORTING_ORDER = 5;
  static constexpr int SUB_PRIZE_COUNT = 5;  // the machine's secondary slots
  static constexpr const char* NEGATIVE = "-";
  static constexpr const char* MYSTERY_ICON = "ItemIcons/mysteryItem";
  static constexpr const char* FALLBACK_PRIZE_ICON = "Sprites/gift";
  static constexpr int FEEDBACK_MIN_LEVELS = 5;  // the feedback button shows above this many levels completed

  // What the buttons do; any may be empty.
  struct Handlers {
    std::function<void()> start, shop, prize, options, feedback;
  };

  UIHintButton* m_startButton = nullptr;
  UIHintButton* m_prizeButton = nullptr;
  UIHintButton* m_shopButton = nullptr;
  engine::UiText* m_costPrize = nullptr;
  engine::SceneObject* m_shopAndOptionsContainer = nullptr;
  engine::UiText* m_playText = nullptr;
  engine::UiText* m_chanceText = nullptr;
  engine::UiImage* m_startButtonRenderer = nullptr;
  engine::SceneObject* m_hint = nullptr;
  engine::UiImage* m_mainPrize = nullptr;
  std::array<engine::SceneObject*, SUB_PRIZE_COUNT> m_subPrizesEmpty{};
  std::array<engine::SceneObject*, SUB_PRIZE_COUNT> m_subPrizesEnergy{};
  engine::SceneObject* m_feedbackButton = nullptr;
  UIAlphaPulse* m_prizePulse = nullptr;
  // Where "levelsCompleted" is read; null: the application's stats feature.
  StatsFeature* m_stats = nullptr;

  UIHintButton* StartButton() const { return m_startButton; }
  UIHintButton* PrizeButton() const { return m_prizeButton; }
  UIHintButton* ShopButton() const { return m_shopButton; }

  void InitScreen() override;
  void Show(Callback onComplete = nullptr) override;
  void Hide(Callback onComplete = nullptr) override;

  void SetHandlers(Handlers handlers) { m_handlers = std::move(handlers); }
  // The shop and options buttons show only once something handles them.
  bool ShopAvailable() const { return static_cast<bool>(m_handlers.shop) || static_cast<bool>(m_handlers.options); }
  void SetChanceText();
  void SetupPrizeButton();
  // Once a second while shown: the prize cost, hidden while there is no main prize.
  void OnSecond();
  void OnboardingShowOptionsAndShop();
  void OnboardingShowPrize();
  // Switches the prize button's pulsing glow on or off.
  void ShowPrizeAttract(bool attract);

  void OnTapStart();
  void OnTapShop();
  void OnTapPrize();
  void OnTapOptions();
  void OnTapFeedback();
  void OnTapCollection() {}

  static void RegisterBuilder();

  void OnDestroy() override;

 private:
  static void SetShown(engine::SceneObject* object, bool shown);
  static void SetShown(engine::UiText* text, bool shown);
  static void Call(const std::function<void()>& handler);
  StatsFeature* Stats() const;
  void RegisterTick();
  void UnregisterTick();
  void HideEnergyMarkers();

  Handlers m_handlers;
  TimeManager* m_tickSource = nullptr;
  engine::EventHandlerId m_tick = 0;
};

}  // namespace Qel
