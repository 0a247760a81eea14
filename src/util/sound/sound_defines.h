// The game's sound names, as the sound bank knows them, and the orb's landing and jumping sounds
// by the skin's sound kind.
#pragma once

#include <array>

#include "util/sound/sound_define.h"

class SoundDefines {
 public:
  static inline const Qel::SoundDefine BUTTON_DOWN{"buttonDown"};
  static inline const Qel::SoundDefine BUTTON_UP{"buttonUp"};
  static inline const Qel::SoundDefine BUTTON_CLICK{"buttonClick"};
  static inline const Qel::SoundDefine SHOW_PANEL{"showPanel"};
  static inline const Qel::SoundDefine HIDE_PANEL{"hidePanel"};

  static constexpr const char* BUMPER_DESTROY = "bumperDestroy";
  static constexpr const char* POP = "pop";
  static constexpr const char* FIREWORK_POP = "fireworkPop";
  static constexpr const char* REWARD_POPS = "rewardPops";
  static constexpr const char* BOUNCE = "bounce";
  static constexpr const char* FAST_SLIDE = "fastSlide";
  static constexpr const char* BUILD_UP = "buildUp";
  static constexpr const char* HEARTBEAT = "heartbeat";
  static constexpr const char* HEARTBEAT_FAST = "heartbeatFast";
  static constexpr const char* SKIN_SELECT = "skinSelect";
  static constexpr const char* NODE_SELECT = "nodeSelect";
  static constexpr const char* NODE_APPEAR = "nodeAppear";
  static constexpr const char* UI_APPEAR = "uiAppear";
  static constexpr const char* DREAM_CATCHER_APPEAR = "dreamCatcherAppear";
  static constexpr const char* DREAM_CATCHER_ACTIVATE = "dreamCatcherActivate";
  static constexpr const char* NEW_ZONE = "newZone";
  static constexpr const char* NEW_ZONE_COLLECT = "newZoneCollect";
  static constexpr const char* TRANSITION = "transition";
  static constexpr const char* PICKUP_COLLECT = "pickupCollect";
  static constexpr const char* PRIZE_LAUNCH = "prizeLaunch";
  static constexpr const char* SLOW_DOWN = "slowDown";
  static constexpr const char* PRIZE_HIT = "prizeHit";
  static constexpr const char* PRIZE_EXPLODE = "prizeExplode";
  static constexpr const char* PRIZE_TICK = "prizeTick";
  static constexpr const char* PRIZE_TICK_BACKGROUND = "prizeTickBackground";
  static constexpr const char* PRIZE_TICK_CLIMAX = "prizeTickClimax";
  static constexpr const char* CAMERA_ZOOM_WOOSH = "cameraZoomWoosh";

  // By the skin's landing kind: DEFAULT 0, FIRE 1, ELECTRIC 2.
  static constexpr std::array<const char*, 3> LANDING_SOUNDS = {"land", "landFire", "landElectric"};
  // By the skin's jumping kind: DEFAULT 0, WIND 1, ELECTRIC 2.
  static constexpr std::array<const char*, 3> JUMPING_SOUNDS = {"jump", "jumpFire", "jumpElectric"};

  // A kind outside the table (a skin from a newer build, a bad asset) gets the default sound.
  static const char* GetLandingSound(int kind) { return Lookup(LANDING_SOUNDS, kind); }
  static const char* GetJumpingSound(int kind) { return Lookup(JUMPING_SOUNDS, kind); }

 private:
  static const char* Lookup(const std::array<const char*, 3>& table, int kind) {
    return kind >= 0 && kind < static_cast<int>(table.size()) ? table[static_cast<size_t>(kind)] : table[0];
  }
};
