// The level-size test of remote configuration (key "levels"): which size of level a new player is
// offered first. Held until the game applies it (entering home, tapping start, before the next
// level); a non-zero size makes the economy work out the unlock order again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/json_record.h"
#include "app/remote_config_data.h"

class RemoteConfigLevel : public Qel::RemoteConfigData {
 public:
  static constexpr const char* REMOTE_CONFIG_KEY = "levels";
  enum class LevelSizeTestVariants : int { DEFAULT = 0, SMALL = 1, MEDIUM = 2, LARGE = 3 };

  std::string RemoteConfigKey() const override { return REMOTE_CONFIG_KEY; }
  bool AutoApply() const override { return false; }
  bool Validate() const override { return levelSize >= 0 && levelSize <= 3; }
  nlohmann::ordered_json ToJson() const override { return Qel::RemoteConfigJson::Write(*this); }
  void FromJson(const nlohmann::ordered_json& j) override { Qel::RemoteConfigJson::Overlay(j, *this); }
  void OnAfterNewDataApplied() override;

  LevelSizeTestVariants LevelSizeTest() const { return static_cast<LevelSizeTestVariants>(levelSize); }
  // "l:" + levelSize, shown on the options screen.
  std::string GetInfoString() const { return "l:" + std::to_string(levelSize); }
  // Called after new data with a non-zero size was applied (the game recomputes the unlock order).
  std::function<void()> onLevelSizeChanged;

  int32_t levelSize = 0;

  ENGINE_JSON_RECORD(RemoteConfigLevel, levelSize)
};
