// The icon of one currency: its code and the name of its sprite asset.
#pragma once

#include <string>

#include "engine/core/json_record.h"

struct CurrencySpriteDefine {
  std::string currencyCode;  // "pr", "en" or "st"
  std::string sprite;        // sprite asset name, e.g. "CurrencyIcons/gem"

  const std::string& CurrencyCode() const { return currencyCode; }
  const std::string& Sprite() const { return sprite; }
  ENGINE_JSON_RECORD(CurrencySpriteDefine, currencyCode, sprite)
};
