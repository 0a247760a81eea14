// The look of the game's UI in one record: soft glowing panels on a dark dreamscape, rounded
// buttons that dip and dim a little when pressed, and two text weights. Screens and dialogs take
// their sizes and colours from here so they stay alike. Sizes are canvas units (the 720 x 1280
// reference), colours straight alpha.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct UiStyle {
  // Panels: a deep violet veil with a faint light rim.
  Rgba panelColor{0.10f, 0.08f, 0.22f, 0.86f};
  Rgba panelGlowColor{0.55f, 0.50f, 1.00f, 0.35f};
  float panelCornerRadius = 36.0f;
  float panelGlowWidth = 10.0f;  // how far the glow reaches past a panel's edge
  float panelPadding = 40.0f;

  // Buttons.
  Rgba buttonColor{0.36f, 0.30f, 0.78f, 1.0f};
  Rgba buttonAccentColor{1.00f, 0.78f, 0.34f, 1.0f};  // the one button a screen wants pressed
  Rgba buttonDisabledColor{0.30f, 0.30f, 0.38f, 0.7f};
  float buttonHeight = 112.0f;
  float buttonCornerRadius = 56.0f;  // half the height: pill-shaped
  float buttonPressedScale = 0.94f;  // the press feedback: a small dip...
  float buttonPressedDarken = 0.80f;  // ...and rgb multiplied by this
  float buttonPressTime = 0.08f;      // seconds
  float iconSize = 72.0f;

  // Text: a regular and a bold weight.
  Rgba textColor{0.95f, 0.94f, 1.00f, 1.0f};
  Rgba textDimColor{0.70f, 0.68f, 0.85f, 1.0f};
  Rgba textAccentColor{1.00f, 0.86f, 0.45f, 1.0f};
  bool titleBold = true;
  bool bodyBold = false;
  float titleFontSize = 72.0f;
  float bodyFontSize = 40.0f;
  float smallFontSize = 30.0f;
  float tallyFontSize = 48.0f;

  // Dialogs sit over the screen dimmed by this.
  Rgba dialogBackdropColor{0.02f, 0.01f, 0.06f, 0.65f};
  float dialogWidth = 600.0f;
  float dialogFadeTime = 0.2f;  // seconds

  // The skin selector's cells.
  float selectorCellWidth = 220.0f;
  float selectorCellSpacing = 24.0f;

  static const UiStyle& Default() {
    static const UiStyle style;
    return style;
  }
};

}  // namespace engine
