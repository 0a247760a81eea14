// Currency balances: loading with a first-start amount, the three-part balance and the sync steps.
#include "economy/server_currency.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "lifecycle/game_qel.h"
#include "app/game_save.h"
#include "app/logging.h"

namespace Qel {
namespace {

IGameSave* StoreOr(IGameSave* save) { return save ? save : GameQel::Save(); }

// Sums in 64 bits and saturates, so that extreme stored values cannot overflow.
int SaturatedSum(int64_t sum) {
  return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

bool ServerCurrency::s_isSyncing = false;

ServerCurrency::ServerCurrency(std::string code, IGameSave* gameSave) : m_code(std::move(code)), m_gameSave(gameSave) {}

ServerCurrency ServerCurrency::Load(const std::string& code, int initialAmount, IGameSave* gameSave) {
  ServerCurrency fresh(code, gameSave);
  fresh.serverBal = initialAmount;
  IGameSave* save = StoreOr(gameSave);
  if (!save) {
    Logging::LogError("No save store for currency \"" + code + "\"; starting at its initial amount");
    return fresh;
  }
  const std::string text = save->GetStringValue(code);
  if (text.empty()) return fresh;
  try {
    ServerCurrency loaded = nlohmann::ordered_json::parse(text).get<ServerCurrency>();
    loaded.m_code = code;
    loaded.m_gameSave = gameSave;
    return loaded;
  } catch (const std::exception& e) {
    Logging::LogError("Saved currency \"" + code + "\" could not be read (" + e.what() + "); starting again at " +
                      std::to_string(initialAmount));
    return fresh;
  }
}

void ServerCurrency::Save() const {
  IGameSave* save = StoreOr(m_gameSave);
  if (!save || m_code.empty()) return;
  save->SetJsonStringValue(m_code, *this);
}

int ServerCurrency::Balance() const {
  return std::max(SaturatedSum(int64_t{serverBal} + localBal + syncBal), 0);
}

void ServerCurrency::ModifyBalance(int delta, const std::string&) { localBal = SaturatedSum(int64_t{localBal} + delta); }

void ServerCurrency::TransferBalance(int& source, int& target) {
  target = SaturatedSum(int64_t{target} + source);
  source = 0;
}

int ServerCurrency::OnBalanceSyncRequest() {
  const int toReport = localBal;
  TransferBalance(localBal, syncBal);
  return toReport;
}

void ServerCurrency::OnInitialSync(int currentServerBalance, bool clearUnsynced) {
  if (clearUnsynced) {
    localBal = 0;
    syncBal = 0;
  } else if (syncBal != 0) {
    if (int64_t{currentServerBalance} - serverBal == syncBal) {
      Logging::LogError("ServerCurrency OnInitialSync, Had vestigial sync balance, but matches server balance.");
    } else {
      Logging::LogError("ServerCurrency OnInitialSync, Had vestigial sync balance, moving to local.");
      TransferBalance(syncBal, localBal);
    }
    syncBal = 0;
  }
  serverBal = currentServerBalance;
}

}  // namespace Qel
