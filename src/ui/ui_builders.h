// The UI root's scene builders, registered with engine::Resources: "Ui/ui" (the root: a UI camera
// and the screen canvas, with the QelUI), "dialogGeneric" (the generic dialog) and "Ui/waitBlocker"
// (the waiting blocker). Their looks come from engine::UiStyle.
#pragma once

namespace Qel {

class UiBuilders {
 public:
  static constexpr const char* UI_ROOT = "Ui/ui";
  static constexpr const char* DIALOG_GENERIC = "dialogGeneric";
  static constexpr const char* WAIT_BLOCKER = "Ui/waitBlocker";
  static constexpr float UI_CAMERA_DEPTH = 100.0f;  // drawn after the world's cameras
  static constexpr float UI_ROOT_Z = -500.0f;       // world units: the UI root sits behind the world

  // Registers the three builders (again is harmless).
  static void Register();
};

}  // namespace Qel
