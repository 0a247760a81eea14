// What the in-game and pause screens' buttons ask of the level being played. The playing state
// answers; with none set the buttons do nothing.
#pragma once

namespace Qel {

class UIButton;

class IPlayingButtons {
 public:
  virtual ~IPlayingButtons() = default;
  virtual void OnTapPause() = 0;
  // `button` is the one that resumed play (the pause screen's continue button).
  virtual void OnTapUnpause(UIButton* button) = 0;
  virtual void OnTapBack() = 0;
  virtual void OnTapNext() = 0;
};

}  // namespace Qel
