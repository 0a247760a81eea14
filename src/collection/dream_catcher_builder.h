// Builds the dream catcher from its authored tuning, the asset "dreamCatcher": the thread ring, the
// zone node template (gem, empty marker, completion bar, tap target), the glow behind the text,
// and the text's own surface on the UI root.
#pragma once

#include "collection/threader.h"
#include "engine/core/json_math.h"
#include "engine/core/json_record.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

// The dream catcher as authored. Sizes are world units at the ring unless they say otherwise.
struct DreamCatcherSettings {
  Threader::Settings thread;
  float nodeScale = 1.0f;  // the zone nodes' local scale
  float gemSize = 1.5f;
  float gemHaloSize = 2.6f;  // the soft light under each gem, in world units
  engine::Rgba gemHaloColor{0.35f, 0.3f, 0.6f, 0.35f};
  float emptySize = 1.0f;
  engine::Rgba emptyColor{0.55f, 0.5f, 0.85f, 0.6f};
  engine::Vec2 completionBarSize{1.4f, 0.12f};
  float completionBarOffset = -1.15f;  // below the gem's centre
  engine::Rgba completionBackColor{0.2f, 0.18f, 0.35f, 0.8f};
  engine::Rgba completionFillColor{1.2f, 1.1f, 1.8f, 1.0f};
  float tapSize = 2.4f;
  engine::Vec2 textBox{8.4f, 6.0f};
  float textSize = 0.62f;  // per em
  float textGain = 40.0f;
  engine::Rgba textColor{0.93f, 0.9f, 1.0f, 1.0f};  // on the UI, after tone mapping: 0..1
  float textGlowSize = 9.0f;
  engine::Rgba textGlowColor{0.6f, 0.5f, 1.2f, 1.0f};

  ENGINE_JSON_RECORD(DreamCatcherSettings, thread, nodeScale, gemSize, gemHaloSize, gemHaloColor, emptySize, emptyColor,
                     completionBarSize, completionBarOffset, completionBackColor, completionFillColor, tapSize, textBox,
                     textSize, textGain, textColor, textGlowSize, textGlowColor)
};

class DreamCatcherBuilder {
 public:
  // Drawing order of the ring's world sprites on the "Level" sorting layer, back to front.
  static constexpr int GLOW_ORDER = 0;
  static constexpr int THREAD_ORDER = 2;
  static constexpr int NODE_ORDER = 10;
  // The dream catcher's UI surface sits under every screen of the "Ui" layer (the home screen is at 5).
  static constexpr int UI_SORTING_ORDER = 0;
  static constexpr int HINT_TEXT_ORDER = 1;  // over the hint fader, which is at 0 of "UiHints"

  // Registers the builder of the resource "dreamCatcher".
  static void RegisterBuilder();
  // The tuning read from the asset; the built-in one (with a logged error) when it is missing.
  static DreamCatcherSettings LoadSettings();
  static engine::SceneObject* Build(engine::SceneObject* parent);
  static engine::SceneObject* Build(engine::SceneObject* parent, const DreamCatcherSettings& settings);
};
