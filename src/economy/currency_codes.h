// The two-letter codes of the game's currencies, as catalog prices and save keys spell them.
#pragma once

namespace Qel {

struct CurrencyCodes {
  static constexpr const char* PREMIUM = "pr";     // gems
  static constexpr const char* ENERGY = "en";      // energy, spent to play a level
  static constexpr const char* SOFT = "st";        // coins, spent on the prize machine
  static constexpr const char* REAL_MONEY = "rm";  // a price in real money; no balance exists for it
};

}  // namespace Qel
