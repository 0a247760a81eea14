// The UI root's scene builders, registered with engine::Resources: "Ui/ui" (the root: a UI camera
// and the screen canvas, with the QelUI), "dialogGeneric" (the generic dialog), "Ui/waitBlocker"
// (the waiting blocker) and the game's own dialogs. Their looks come from engine::UiStyle; every
// dialog shares the generic one's dimmed backdrop and glowing panel.
#pragma once

#include <functional>

namespace engine {
class SceneObject;
}

namespace Qel {

class QelUI;

class UiBuilders {
 public:
  static constexpr const char* UI_ROOT = "Ui/ui";
  static constexpr const char* DIALOG_GENERIC = "dialogGeneric";
  static constexpr const char* WAIT_BLOCKER = "Ui/waitBlocker";
  static constexpr const char* DIALOG_CONVERSION = "Ui/uiDialogConversion";
  static constexpr const char* DIALOG_RESTORE_ENERGY = "Ui/uiDialogRestoreEnergy";
  static constexpr const char* DIALOG_PRIZE_ENTRY = "Ui/uiDialogPrizeEntry";
  static constexpr const char* DIALOG_NOTIFICATIONS = "Ui/uiDialogNotifications";
  static constexpr const char* DIALOG_WHATS_NEW = "Ui/uiDialogWhatsNew";
  static constexpr int WHATS_NEW_ITEM_COUNT = 3;

  static constexpr float UI_CAMERA_DEPTH = 100.0f;  // drawn after the world's cameras
  static constexpr float UI_ROOT_Z = -500.0f;       // world units: the UI root sits behind the world

  // Registers the builders, and the textures of the inventory's currency icons (again is harmless).
  static void Register();
  // The root's scene — the UI camera and the screen canvas — with the root component that
  // `addRoot` puts on it (a QelUI, or the game's own root derived from it).
  static engine::SceneObject* BuildRoot(engine::SceneObject* parent,
                                        const std::function<QelUI*(engine::SceneObject*)>& addRoot);
};

}  // namespace Qel
