// Currency balances: loading with a first-start amount, the three-part balance and the sync steps.
#include "economy/server_currency.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "app/corrupt_record.h"
#include "app/game_save.h"
#include "app/logging.h"
#include "lifecycle/game_qel.h"

namespace Qel {
namespace {

// Loads, changes and saves one currency record, keeping its parts apart so that a sync can tell
// reported changes from new ones. A change goes into localBal, OnBalanceSyncRequest moves it to
// syncBal, and OnInitialSync settles syncBal against the incoming balance. Sums are made in 64
// bits and saturate. Changes stay in memory until Save is called.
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
  const std::string fallback = "starting again at " + std::to_string(initialAmount);
  std::optional<ServerCurrency> loaded = save->ReadStored<ServerCurrency>(code, {"currency", fallback});
  if (!loaded) return fresh;
  loaded->m_code = code;
  loaded->m_gameSave = gameSave;
  loaded->RefuseUnsaneSum();
  return *loaded;
}

// With no remote authority the balance is the plain sum of the parts, so a sum below 0 or beyond
// the int range is folded into the confirmed part, clamped: the balance reads the same as before
// (Balance clamps the same way) and no hidden deficit or overflow survives a restart.
void ServerCurrency::RefuseUnsaneSum() {
  const int64_t sum = int64_t{serverBal} + localBal + syncBal;
  const int sane = static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max()));
  if (sum == sane) return;
  CorruptRecord::LogUnsaneValue(m_code, "serverBal + localBal + syncBal",
                                std::to_string(serverBal) + " + " + std::to_string(localBal) + " + " +
                                    std::to_string(syncBal) + " = " + std::to_string(sum),
                                sum < 0 ? "is a negative balance" : "is beyond the largest balance",
                                std::to_string(sane));
  serverBal = sane;
  localBal = 0;
  syncBal = 0;
}

void ServerCurrency::Save() const {
  IGameSave* save = StoreOr(m_gameSave);
  if (!save || m_code.empty()) return;
  save->SetJsonStringValue(m_code, *this);
}

int ServerCurrency::Balance() const {
  // Widening the first operand makes the whole sum 64-bit. With parts 5, -8 and 0 this gives 0,
  // and adding 4 then gives 1, not 4.
  return std::max(SaturatedSum(int64_t{serverBal} + localBal + syncBal), 0);
}

// No check against the balance: a delta larger than the balance is still recorded in full.
void ServerCurrency::ModifyBalance(int delta, const std::string&) { localBal = SaturatedSum(int64_t{localBal} + delta); }

void ServerCurrency::TransferBalance(int& source, int& target) {
  target = SaturatedSum(int64_t{target} + source);
  source = 0;
}

int ServerCurrency::OnBalanceSyncRequest() {
  // Read before the transfer, which sets localBal to 0. A second request before a sync returns
  // only newer changes, while syncBal keeps adding up.
  const int toReport = localBal;
  TransferBalance(localBal, syncBal);
  return toReport;
}

void ServerCurrency::OnInitialSync(int currentServerBalance, bool clearUnsynced) {
  if (clearUnsynced) {
    localBal = 0;
    syncBal = 0;
  } else if (syncBal != 0) {
    // Needs the old serverBal, so it is replaced last. With 10 confirmed and 5 reported, an
    // incoming 15 already contains the 5, which is dropped; an incoming 10 does not, so the 5
    // returns to localBal and the balance stays 15.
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
