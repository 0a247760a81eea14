// The economy's tunable numbers (remote key "economy_testing"): the energy cap and refill time, what
// a play and a prize turn cost. New remote values wait until the economy is asked to apply them.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/json_record.h"
#include "app/remote_config_data.h"

class RemoteConfigEconomy : public Qel::RemoteConfigData {
 public:
  static constexpr const char* REMOTE_CONFIG_KEY = "economy_testing";

  std::string RemoteConfigKey() const override { return REMOTE_CONFIG_KEY; }
  // Held until the home screen asks the economy to apply it, so the energy never jumps mid-play.
  bool AutoApply() const override { return false; }
  // Any set of numbers is accepted; the economy guards its own arithmetic.
  bool Validate() const override { return true; }
  nlohmann::ordered_json ToJson() const override { return Qel::RemoteConfigJson::Write(*this); }
  void FromJson(const nlohmann::ordered_json& j) override { Qel::RemoteConfigJson::Overlay(j, *this); }

  // "e:" + maxEnergy + "." + energyTime + "." + energyPerAd + "." + dreamCost + "." + rememberCost,
  // shown on the options screen.
  std::string GetInfoString() const;

  int32_t maxEnergy = 5;     // energy units the time refill fills up to
  int32_t energyTime = 30;   // minutes per energy unit refilled
  int32_t energyPerAd = 1;   // energy per rewarded advert; only shown in the info string
  int32_t dreamCost = 1;     // energy to play while some level is still locked
  int32_t rememberCost = 1;  // energy to replay an owned level, and to play once every level is owned
  int32_t prizeCost = 30;    // coins for one turn of the prize machine
  // Energy above the cap (negative: below it) just before new values are applied. Not stored and
  // never part of a remote text.
  int32_t m_extraEnergy = 0;

  ENGINE_JSON_RECORD(RemoteConfigEconomy, maxEnergy, energyTime, energyPerAd, dreamCost, rememberCost, prizeCost)
};
