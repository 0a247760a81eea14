// Who the player is ("userInfo"): a random id made on the first start, the first and last played
// version numbers, and the highest what's-new notice acknowledged.
#pragma once

#include <string>

#include "app/state_save_container.h"

namespace Qel {

struct UserInfoUserInfoData : StateSaveBase {
  std::string guid;            // the user id, a version-4 UUID; empty: the user has never played
  int firstPlayedVersion = 0;  // version number of the first start
  int lastPlayedVersion = 0;   // version number of the latest start
  int lastViewedWhatsNew = 0;  // highest what's-new version acknowledged
  ENGINE_JSON_RECORD(UserInfoUserInfoData, guid, firstPlayedVersion, lastPlayedVersion, lastViewedWhatsNew)
};

class UserInfo : public StateSaveContainer<UserInfoUserInfoData> {
 public:
  using UserInfoData = UserInfoUserInfoData;

  static constexpr int NEVER_PLAYED = -1;

  UserInfo(std::string saveKey, IGameSave* gameSave);

  // Loads the record; on a first start makes the id and takes `currentVersion` as the first
  // version and as already seen in what's new. Then `currentVersion` becomes the last played
  // version. Nothing is written here: the record goes out with the next application save.
  // A stored text that does not read (kept aside by the load) is not a first start when an id can
  // still be read from it (Salvage): that id is kept, with a warning. Only when none can be is a
  // new id made, and that is logged as an error.
  void Init(int currentVersion);

  // What can still be read of a stored text: when it parses as an object, its string "guid" and
  // its int version members; otherwise (or when that gives no guid) the first run shaped like a
  // UUID (8-4-4-4-12 hexadecimal digits) anywhere in the text, as it stands. An empty guid when
  // there is none; members that do not read keep their defaults.
  static UserInfoData Salvage(const std::string& text);

  bool IsFirstPlay() const { return m_prevLastPlayedVersion == NEVER_PLAYED; }
  // The version differs from the one of the previous start (also true on a first start).
  bool IsVersionJustUpdated() const { return m_prevLastPlayedVersion != m_state.lastPlayedVersion; }
  // Not a first start, and the user has not acknowledged a what's-new of `versionCutOff` or later.
  bool ShouldShowWhatsNew(int versionCutOff) const;
  // Raises lastViewedWhatsNew to `version` (never lowers it) and saves the record.
  void AcknowledgeWhatsNewShown(int version);

  const std::string& GetUserId() const { return m_state.guid; }
  int GetFirstVersion() const { return m_state.firstPlayedVersion; }
  // Replaces the record in memory; it is written with the next save.
  void ChangeUser(const UserInfoData& data) { m_state = data; }

  const std::string& GUID() const { return m_state.guid; }
  int FirstPlayedVersion() const { return m_state.firstPlayedVersion; }
  int LastPlayedVersion() const { return m_state.lastPlayedVersion; }
  int LastViewedWhatsNew() const { return m_state.lastViewedWhatsNew; }

 private:
  void RecoverId(const std::string& stored);

  int m_prevLastPlayedVersion = NEVER_PLAYED;  // last played version stored before this start
};

}  // namespace Qel
