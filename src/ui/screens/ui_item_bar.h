// A row of buttons, one per skin the player owns, that equips the skin tapped. New skins (not yet
// seen) join the row one at a time, a second apart, and count as seen as they appear. The row's
// buttons are copies of a hidden template button; each shows the skin's icon on its child "icon".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/player_equippables.h"
#include "ui/ui_element.h"

namespace engine {
class SceneObject;
}

namespace Qel {

class CatalogItemDefinition;
class OwnedItem;
class UIButton;

class UiItemBar : public UIElement {
 public:
  static constexpr const char* BUTTON_ICON_NAME = "icon";
  static constexpr float REVEAL_FIRST_DELAY = 1.0f;  // seconds before the first new item shows
  static constexpr float REVEAL_INTERVAL = 1.0f;     // seconds between new items
  static constexpr float BUTTON_SPACING = 16.0f;     // canvas units between buttons

  // Makes one copy of the template under `parent`; it must have a child named "icon" with an
  // image. The engine cannot clone objects, so the builder that made the template gives this.
  using ButtonMaker = std::function<UIButton*(engine::SceneObject* parent)>;

  UIButton* m_buttonTemplate = nullptr;
  std::vector<UIButton*> m_currentButtons;
  PlayerEquippables m_equippableType = PlayerEquippables::SKIN;
  ButtonMaker m_makeButton;
  // Applies an equipped item as the theme; called for a THEME bar. Empty: nothing more is done.
  std::function<void(OwnedItem*)> m_applyTheme;

  using UIElement::Init;
  // The element's creation step (once), the type, and the template hidden.
  void Init(PlayerEquippables type);
  void Init() override;
  // Activates the bar and builds its row.
  void Show();
  // Drops the row and any reveal still to come, then makes a button per owned skin.
  void UpdateItems();

  // The picture of an item: its authored icon, else a skin's generated one, else the gift.
  static std::string ItemIcon(const CatalogItemDefinition* item);

 private:
  UIButton* MakeButton(const OwnedItem& item, int index);
  void Equip(const std::string& itemId) const;

  bool m_elementInitialised = false;
};

}  // namespace Qel
