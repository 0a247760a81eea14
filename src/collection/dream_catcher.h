// The centrepiece of the home screen: a ring of glowing thread with one line of text in its middle
// and one zone node per level set around it. It shows the dream tally, hints, the quote of the day
// and the prize reminder, and plays the two zone shows: the new-zone sequence when the next level
// opens a zone, and the roulette over the open zones that lands on the next level's zone.
//
// The ring lives in the world (the game camera sees it, the bloom makes it glow); the text and the
// nodes' tap targets live on the UI root and follow the ring's projection every frame, so the UI's
// own order decides who gets a tap. Built by the "dreamCatcher" builder (dream_catcher_builder.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/easing.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "util/layers.h"

namespace engine {
class Camera;
class Canvas;
class CanvasGroup;
class SpriteRenderer;
class UiText;
}  // namespace engine
namespace Qel {
class OnboardingManager;
class StatsFeature;
namespace Entities {
class EntityManager;
}
}  // namespace Qel
class GameCamera;
class Inventory;
class LevelZoneNode;
class SongManager;
class Threader;

class DreamCatcher : public engine::Behaviour {
 public:
  enum class State : int32_t { NON_INTERACTIVE = 0, INTERACTIVE = 1 };

  static constexpr const char* RESOURCE = "dreamCatcher";
  static constexpr float Y_POS = 6.0f;                // world units: the ring's centre is (0, 6, 0)
  static constexpr float NODE_RADIUS = 6.7f;          // world units from the centre to each node
  static constexpr float NORMAL_TEXT_ALPHA = 0.025f;  // the text's resting opacity
  static constexpr const char* SMALL_SIZE = "<size=60%>";
  static constexpr const char* END_SIZE = "</size>";
  static constexpr const char* SMALL_GAP = "<size=30%>\n</size>";
  static constexpr const char* NOTES = "notes";    // the language that holds the quotes' sources
  static constexpr const char* QUOTES = "QUOTES";  // the quotes' term category

  static constexpr const char* ZONE_LOCK_EFFECT = "zoneLock";
  static constexpr const char* SOUND_APPEAR = "dreamCatcherAppear";
  static constexpr const char* SOUND_NEW_ZONE = "newZone";
  static constexpr const char* SOUND_NEW_ZONE_COLLECT = "newZoneCollect";
  static constexpr float WIDE_PARAGRAPH_SPACING = 60.0f;  // hundredths of the font size per line break

  // What the dream catcher reads of the game; observed, never owned; any may be null in tests.
  struct Context {
    Inventory* inventory = nullptr;
    Qel::OnboardingManager* onboarding = nullptr;
    SongManager* songs = nullptr;        // the notes of the roulette and the zone pulse
    GameCamera* camera = nullptr;        // places the text and tap targets on screen; null: the main camera
    Qel::StatsFeature* stats = nullptr;  // the "quote" statistic; null: the application's stats feature
    std::string userId;                  // hashed (32 bits) to seed the player's own quote order
    std::function<void(const std::string& setId, engine::Vec2 worldPos)> onTapZone;
    Qel::Entities::EntityManager* entities = nullptr;  // the "zoneLock" burst; null: no burst
    engine::Canvas* uiCanvas = nullptr;                // where the text and tap targets go; null: the UI root's screen
  };

  // The text and the tap targets on the UI, made by the builder when Init finds the UI surface.
  struct UiParts {
    engine::SceneObject* root = nullptr;  // a nested canvas stretched over the surface
    engine::Canvas* canvas = nullptr;
    engine::SceneObject* text = nullptr;  // the text's own canvas: its sorting layer is switched
    engine::Canvas* textCanvas = nullptr;
    engine::UiText* textLabel = nullptr;
    engine::CanvasGroup* textGroup = nullptr;  // carries the text's visible opacity
    engine::SceneObject* nodes = nullptr;      // parent of the nodes' tap targets
  };

  // How the pieces look, from the asset.
  struct Look {
    engine::Vec2 textBox{8.4f, 6.0f};  // world units at the ring
    float textSize = 0.62f;            // world units per em at the ring
    float tapSize = 2.4f;              // world units: each node's square tap target
    // Opacity times this is the text's visible alpha (capped at 1): the resting 0.025 reads as
    // full text, and the flash's 1 lights the glow behind it instead.
    float textGain = 40.0f;
    engine::Rgba glowColor{0.6f, 0.5f, 1.2f, 1.0f};  // the glow behind the text at opacity 1 (HDR)
  };

  // The authored pieces, wired by the builder.
  struct Parts {
    engine::SceneObject* nodeCenter = nullptr;  // the ring's centre; parent of the nodes
    Threader* thread = nullptr;
    engine::SpriteRenderer* textGlow = nullptr;  // world-space glow behind the text
    // Copies the zone node template under `parent`, its tap target under `uiParent` (may be null).
    std::function<LevelZoneNode*(engine::SceneObject* parent, engine::SceneObject* uiParent)> nodeTemplate;
    std::function<UiParts(engine::SceneObject* uiParent)> uiTemplate;
    Look look;
  };

  DreamCatcher();
  ~DreamCatcher() override;

  void SetParts(Parts parts);
  void SetContext(Context c);
  const Context& GetContext() const { return m_context; }

  void Init();
  void SetState(State s);
  State GetState() const { return m_state; }
  void Hide(float transTime);
  void Show(float transTime, State state, bool clearText);
  bool IsShown() const;
  void UpdateDreamCatcher() {}
  LevelZoneNode* GetNode(const std::string& setId) const;
  const std::vector<LevelZoneNode*>& Nodes() const { return m_nodes; }

  void SetText(const std::string& text, bool bringToHintLayer, bool showEffects, bool fadeThread, bool wideSpace);
  void FadeText();
  void ShowQuote();
  void SetZone(const std::string& setId);
  void PrepareFirstUnlock();
  engine::Sequence CoDoNewZoneSeq(std::string zoneId);
  engine::Sequence CoChooseZone(std::string setId);
  // The open-node indices the roulette visits, drawn from the engine's shared generator.
  static std::vector<int> GenerateOrder(int chosenNode, int numOpenNodes);
  // The player's fixed order of `numQuotes` quotes: 0 … numQuotes − 1 shuffled by the user id's hash.
  static std::vector<int> QuoteOrder(const std::string& userId, int numQuotes);
  Threader* Thread() const { return m_parts.thread; }

  // For tests and the bot: the text as shown, its opacity, whether it is visible, the sorting
  // layer it draws on, and the screen point of a node's tap target (none for an unknown zone).
  std::string Text() const;
  float TextAlpha() const { return m_textAlpha; }
  bool IsTextShown() const;
  int TextSortingLayer() const;
  std::optional<engine::Vec2> NodeScreenPoint(const std::string& setId) const;
  const UiParts& GetUiParts() const { return m_ui; }

  // Puts the text and the tap targets over the ring as the camera sees it now (also every frame).
  void UpdateUiPlacement();

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void ApplyState(State s);
  void HideText();
  void SetTextAlpha(float alpha);
  void TweenTextAlpha(float from, float to, float seconds, float delay, engine::Ease ease);
  void KillTextTweens();
  void CreateUi();
  void CreateNodes();
  engine::Canvas* UiSurface() const;
  engine::Camera* WorldCamera() const;
  Qel::StatsFeature* Stats() const;
  bool IsSetOpen(const std::string& setId) const;
  float CompletionOf(const std::string& setId) const;
  int SetIndex(const std::string& setId) const;
  void PulseThread(const std::string& setId) const;
  void SpawnZoneLock(const LevelZoneNode& node) const;

  Parts m_parts;
  Context m_context;
  UiParts m_ui;
  engine::ObjectRef<> m_uiRoot;  // made by Init; goes with the dream catcher
  std::vector<LevelZoneNode*> m_nodes;
  State m_state = State::NON_INTERACTIVE;
  engine::SequenceHandle m_pendingState;  // Show's delayed SetState
  std::string m_text;                     // as shown, localised
  bool m_textShown = false;
  int m_textLayer = static_cast<int>(Qel::Layers::SortingLayerIds::Ui);
  float m_textAlpha = 0.0f;
  float m_placedTextSize = 0.0f;
  bool m_inited = false;
};
