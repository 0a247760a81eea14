// The game's developer switches: the framework's debug options plus the game's own group. Read from
// JSON like the framework record; members missing from the text keep their defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/json_record.h"
#include "util/options/debug_options_qel.h"

struct DebugOptions : Qel::DebugOptionsQel {
  enum class MetronomeStyle : int32_t { NONE = 0, BEAT = 1, NOTE = 2, CHORD = 3 };

  struct GameSpecific {
    bool FastLevelComplete = false;
    std::string ForceLevel;  // a level id to play instead of the offered one; empty: none
    std::string ForceTheme;  // a background theme to show; empty: none
    bool ForceNormalOrientation = false;
    bool DisableOnboarding = false;
    bool SkipSkinSelect = false;
    std::string AlwaysTriggerPoint;  // an onboarding point to trigger every time; empty: none
    MetronomeStyle Metronome = MetronomeStyle::NONE;
    bool AlwaysShowNewPrize = false;
    std::string TestEffectId;  // an effect to try out; empty: none
    bool ForceNewLevel = false;

    // The background and the dream catcher hand these in once they exist; until then (and in
    // tests) both are empty and the operations do nothing. They are not part of the record's JSON.
    void SetSetThemeHook(std::function<void(const std::string& theme)> hook) { m_setThemeHook = std::move(hook); }
    void SetIncrementQuoteHook(std::function<void()> hook) { m_incrementQuoteHook = std::move(hook); }

    // Applies ForceTheme to the background.
    void SetTheme() const;
    // Shows the next quote on the home screen's dream catcher.
    void IncrementQuote() const;

    ENGINE_JSON_RECORD(GameSpecific, FastLevelComplete, ForceLevel, ForceTheme, ForceNormalOrientation,
                       DisableOnboarding, SkipSkinSelect, AlwaysTriggerPoint, Metronome, AlwaysShowNewPrize,
                       TestEffectId, ForceNewLevel)

   private:
    std::function<void(const std::string& theme)> m_setThemeHook;
    std::function<void()> m_incrementQuoteHook;
  };

  GameSpecific gameSpecific;

  ENGINE_JSON_RECORD(DebugOptions, m_ads, m_rating, m_cloudSave, m_consent, m_dynamicLinks, m_gameServices,
                     m_notifications, m_onboarding, m_core, m_testControl, m_remoteConfig, m_sound, m_time, m_dialog,
                     gameSpecific)
};
