// The economy's remote-configured numbers.
#include "economy/remote_config_economy.h"

// Packs five of the tunables into one dot-separated line; defaults give "e:5.30.1.1.1", and
// prizeCost is left out.
std::string RemoteConfigEconomy::GetInfoString() const {
  return "e:" + std::to_string(maxEnergy) + "." + std::to_string(energyTime) + "." + std::to_string(energyPerAd) + "." +
         std::to_string(dreamCost) + "." + std::to_string(rememberCost);
}
