// A number that counts from an old amount to a new one in ticks — slow, fast, slow — with a click
// per tick, then pops its icon and text and flashes its backing. The status bar's meters are
// UITallyTextSornel, which ends a falling tally with its own sound.
//
// The text, icon and backing are whatever the screen gives it: the text through a setter, the icon
// and text objects for the end pop, the backing through a colour setter.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "ui/ui_tally_props.h"

namespace engine {
class SceneObject;
}

class UITallyText : public engine::Behaviour {
 public:
  enum class State { NONE = 0, TALLYING = 1, END_DELAY = 2 };
  // How the number is written: "N" with no decimals gives 1,234.
  struct NumberFormat {
    bool groupThousands = true;
  };
  static constexpr float PRE_TALLY_DELAY = 0.5f;
  // Plays a tick sound (name, volume); the game's sound facade unless a test sets another.
  using SoundPlayer = std::function<void(const std::string&, float)>;
  static void SetSoundPlayer(SoundPlayer player) { s_playSound = std::move(player); }

  // ---- authored
  engine::SceneObject* m_icon = nullptr;
  bool m_dontScaleIcon = false;
  bool m_dontScaleText = false;
  engine::SceneObject* m_textObject = nullptr;     // the text's object, for the end pop
  std::function<void(const std::string&)> m_text;  // writes the text
  std::string m_prefix;
  std::function<void(engine::Rgba)> m_backing;     // sets the backing's colour; empty: no backing
  engine::Rgba m_backingColorHighlight = engine::Rgba::White();
  bool m_autoTally = false;
  int m_autoTallyMinimumForEffects = 0;
  UITallyProps m_defaultProps;

  void Init(NumberFormat format) { m_format = format; }
  void SetTargetValue(int targetValue, std::optional<int> startValue = std::nullopt,
                      std::function<void()> onComplete = nullptr, bool ignoreTimeScale = false);
  void SetTargetValueImmediate(int targetValue) { SetTargetValue(targetValue, targetValue, nullptr, false); }
  void StartTally(std::function<void()> onComplete = nullptr);
  void SkipToCompletion();
  void Complete();
  void SetTallyProps(const UITallyProps& props) { m_tallyProps = props; }
  void SetOriginalBackingColor(engine::Rgba color) { m_originalBackingColor = color; }

  bool NeedsToTally() const { return m_targetValue != m_startValue; }
  bool IsTallying() const { return m_state == State::TALLYING; }
  int GetCurrentValue() const { return m_currentValue; }
  float GetProgress() const;
  State GetState() const { return m_state; }
  int TicksTotal() const { return m_ticksTotal; }
  const std::string& ShownText() const { return m_shown; }
  engine::SceneObject* CoinVisual() const { return m_textObject; }
  // Starts the tally when one is needed, then waits until it is over (and one frame more).
  engine::Sequence WaitForTally();

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 protected:
  // The sound of the last tick.
  virtual const std::string& LastTickSound(const UITallyProps& props) const { return props.m_soundComplete; }
  int TickDirection() const { return m_tickDirection; }

 private:
  bool UpdateText(int v);
  void Tick();
  void FinalUpdate();
  void SetBackingColor(float v);
  void FadeBacking(float from, float to, float seconds);
  void Pop(engine::SceneObject* object, engine::Vec3 base);
  const UITallyProps& Props() const { return m_tallyProps ? *m_tallyProps : m_defaultProps; }
  static std::string Format(int v, NumberFormat format);

  int m_startValue = 0;
  int m_currentValue = -1;
  int m_targetValue = -1;
  float m_tallyTimer = 1.0f;
  engine::Vec3 m_iconScaleBase = engine::Vec3::One();
  engine::Vec3 m_scaleBase = engine::Vec3::One();
  bool m_ignoreTimeScale = false;
  engine::Rgba m_originalBackingColor = engine::Rgba::Clear();
  std::function<void()> OnComplete;
  State m_state = State::NONE;
  NumberFormat m_format;
  std::optional<UITallyProps> m_tallyProps;
  int m_tickCount = 0;
  int m_ticksTotal = 0;
  float m_tickTime = 0.0f;
  int m_ticksDownRamp = 0;
  int m_ticksUpRamp = 0;
  int m_tickDirection = 1;
  std::string m_shown;
  static inline SoundPlayer s_playSound;
};

// The game's meters: a falling tally ends with its own sound.
class UITallyTextSornel : public UITallyText {
 protected:
  const std::string& LastTickSound(const UITallyProps& props) const override {
    return TickDirection() > 0 ? props.m_soundComplete : props.m_soundCompleteDown;
  }
};
