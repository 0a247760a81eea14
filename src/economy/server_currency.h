// One currency balance, kept in three parts so that a remote authority could confirm it later: the
// last confirmed balance, local changes not yet reported, and changes reported but not confirmed.
// This game has no such authority, so every change stays local and the balance is their sum.
// Stored under the currency's own code ("pr", "en", "st") as {"serverBal", "localBal", "syncBal"}.
#pragma once

#include <string>

#include "engine/core/json_record.h"

namespace Qel {

class IGameSave;

// One report entry for the remote authority; nothing creates it yet.
struct ServerCurrencyTransaction {
  std::string type;
  std::string delta;
  ENGINE_JSON_RECORD(ServerCurrencyTransaction, type, delta)
};

class ServerCurrency {
 public:
  using Transaction = ServerCurrencyTransaction;

  // Where a change came from; the inventory always passes "session" and the label is not recorded.
  static constexpr const char* TRANSACTION_SOURCE_SESSION = "session";
  static constexpr const char* TRANSACTION_SOURCE_PACHINKO = "pachinko";
  static constexpr const char* TRANSACTION_SOURCE_PACHINKO_FEE = "pachinkoFee";
  static constexpr const char* TRANSACTION_SOURCE_LUCKY_SLING = "luckySling";
  static constexpr const char* TRANSACTION_SOURCE_GIFT = "gift";
  static constexpr const char* TRANSACTION_SOURCE_PURCHASE = "purchase";
  static constexpr const char* TRANSACTION_SOURCE_DAILY_STAR = "dailyStar";
  static constexpr const char* TRANSACTION_SOURCE_DAILY_BONUS = "bonus";
  static constexpr const char* TRANSACTION_SOURCE_MIGRATED = "migrated";

  ServerCurrency() = default;
  // `gameSave` null: the application's save store.
  explicit ServerCurrency(std::string code, IGameSave* gameSave = nullptr);

  // The record stored under `code`, with its code set. Nothing stored gives a new record holding
  // `initialAmount` as its confirmed balance; so does a text that does not read, which is first
  // kept under a side key with the error logged (IGameSave::ReadStored). Parts whose sum is below 0
  // or beyond the int range are folded into one clamped confirmed balance, with a warning.
  static ServerCurrency Load(const std::string& code, int initialAmount, IGameSave* gameSave = nullptr);
  // Writes the record's JSON under its code; nothing is flushed here.
  void Save() const;

  // A report to the remote authority is under way (shared by all currencies; never set here).
  static bool IsSyncing() { return s_isSyncing; }
  static void SetIsSyncing(bool syncing) { s_isSyncing = syncing; }

  const std::string& Code() const { return m_code; }
  // The sum of the three parts, never below 0 (a hidden deficit is filled first by later additions).
  int Balance() const;
  void ModifyBalance(int delta, const std::string& source);
  void SetInitialAmount(int amount) { serverBal = amount; }
  // target += source, then source = 0.
  static void TransferBalance(int& source, int& target);
  bool HasUnsynced() const { return localBal != 0; }
  int GetUnsynced() const { return localBal; }
  // The amount to report: the local changes, which move to the reported part.
  int OnBalanceSyncRequest();
  // Takes the authority's balance; a reported part that it did not apply moves back to local.
  void OnInitialSync(int currentServerBalance, bool clearUnsynced);

  int ServerBal() const { return serverBal; }
  int LocalBal() const { return localBal; }
  int SyncBal() const { return syncBal; }

  ENGINE_JSON_RECORD(ServerCurrency, serverBal, localBal, syncBal)

 private:
  void RefuseUnsaneSum();

  static bool s_isSyncing;
  std::string m_code;             // not stored: set from the key when loading
  int serverBal = 0;              // last confirmed balance; on first start the initial amount
  int localBal = 0;               // local changes not yet reported; may be negative
  int syncBal = 0;                // reported, not yet confirmed
  IGameSave* m_gameSave = nullptr;  // not stored: null for the application's store
};

}  // namespace Qel
