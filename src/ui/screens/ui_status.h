// The status bar: energy, gems and coins along the top of the screen, each a meter that counts to
// a new amount rather than jumping, and under the energy meter a line saying when the next unit
// of energy comes (or that energy is full), refreshed once a second while the bar is shown. The
// energy meter can be lifted out (scaled up) while energy is spent or bought. Everything here runs
// on real time, so it keeps counting while play is paused.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "ui/screens/ui_screen.h"
#include "ui/ui_tally_text.h"

namespace engine {
class SceneObject;
class UiText;
}  // namespace engine

namespace Qel {

class ITimeManager;
class TimeManager;

class UiStatus : public UiScreen {
 public:
  static constexpr const char* ASSET = "Ui/uiStatus";
  static constexpr int SORTING_ORDER = 20;  // over the home and in-game screens
  static constexpr const char* TIME_FORMAT_SPECIFIER = "mm\\:ss";
  static constexpr float HIGHLIGHT_SCALE = 2.0f;
  static constexpr float HIGHLIGHT_SECONDS = 0.4f;
  static constexpr float STATUS_DROP = 50.0f;         // canvas units the status text drops
  static constexpr float STATUS_RETURN_DELAY = 2.0f;  // seconds before it shows again
  static constexpr float BETWEEN_TALLIES_SECONDS = 0.5f;
  static constexpr float AFTER_TALLY_HIDE_DELAY = 1.4f;  // seconds
  static constexpr const char* HIGHLIGHT_SOUND = "fastSlide";
  static constexpr float HIGHLIGHT_SOUND_VOLUME = 0.5f;

  UITallyTextSornel* m_meterEnergy = nullptr;
  UITallyTextSornel* m_meterPremium = nullptr;
  UITallyTextSornel* m_meterSoft = nullptr;
  engine::UiText* m_energyStatus = nullptr;
  engine::Vec2 m_enegyStatusPos;  // the status text's resting anchored position
  std::string m_locTermMax;       // "GAME/MAX_ENERGY" localised, taken when the bar is shown
  std::string m_locTermWait = "GAME/WAIT_PREFIX";
  bool m_highlighted = false;
  // Where "now" comes from; null: the application's time manager.
  const ITimeManager* m_clock = nullptr;

  void InitScreen() override;
  void Show(Callback onComplete = nullptr) override;
  void Hide(Callback onComplete = nullptr) override;

  // Every meter at once to the inventory's amounts.
  void UpdateCurrency();
  void SetSoftCurrency(int v);
  // Counts gems, then coins, then energy to the inventory's amounts, one after the other; with
  // `highlightEnergy` the energy meter is lifted out while it counts. With `hideOnComplete` the bar
  // hides at the end (once its meters are still).
  engine::Sequence CoUpdateCurrency(bool hideOnComplete, bool highlightEnergy);
  // Waits while the energy or gem meter counts, then 1.4 s, then calls `onComplete`.
  engine::Sequence CoWaitForTally(std::function<void()> onComplete);
  void HighlightEnergy(bool highlight, bool showStatus);
  // A meter is counting, or a CoUpdateCurrency is under way.
  bool IsTallying() const;
  // The once-a-second refresh of the energy status text.
  void OnSecond();

  const std::string& EnergyStatusText() const;
  // "mm:ss" of a span's minutes and seconds; hours are left out, negative spans read 00:00.
  static std::string FormatMinutesSeconds(std::chrono::milliseconds span);

  static void RegisterBuilder();

  void OnDestroy() override;

 private:
  // One meter counted to `amount`, waiting for it and a little after.
  engine::Sequence CoTallyMeter(UITallyTextSornel* meter, int amount);
  engine::Sequence CoTallyEnergy(int amount, bool highlightEnergy);
  const ITimeManager* Clock() const;
  void RegisterTick();
  void UnregisterTick();
  void MoveStatusTo(engine::Vec2 position);
  void SetStatusShown(bool shown);

  // Counts the CoUpdateCurrency runs under way. Shared with each run, so a run that outlives the
  // screen never writes into it.
  std::shared_ptr<int> m_updatesRunning = std::make_shared<int>(0);
  TimeManager* m_tickSource = nullptr;
  engine::EventHandlerId m_tick = 0;
};

}  // namespace Qel
