/*
 * Shows the player's owned skins as a row of buttons and equips the one pressed. Each Show
 * rebuilds the row from the current inventory: seen items appear at once, while unseen ones are
 * revealed in turn by delayed calls that also mark them seen. Presses and reveals hold item ids
 * and look the item up again when they run.
 */
#include "ui/screens/ui_item_bar.h"

#include <optional>

#include "economy/inventory.h"
#include "economy/inventory_item_extensions.h"
#include "economy/owned_item.h"
#include "engine/core/scene_object.h"
#include "engine/core/tween.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "ui/screens/item_icons.h"
#include "ui/screens/screen_services.h"
#include "ui/ui_button.h"

namespace Qel {

void UiItemBar::Init() {
  if (m_elementInitialised) return;
  m_elementInitialised = true;
  UIElement::Init();
}

void UiItemBar::Init(PlayerEquippables type) {
  Init();
  m_equippableType = type;
  // The template only lends its layout to the real buttons, so it is kept out of sight.
  if (m_buttonTemplate) m_buttonTemplate->GetSceneObject()->SetActive(false);
}

void UiItemBar::Show() {
  GetSceneObject()->SetActive(true);
  UpdateItems();
}

std::string UiItemBar::ItemIcon(const CatalogItemDefinition* item) {
  if (!item) return "Sprites/gift";
  // The item's own icon wins, then its orb sprite, and the gift stands in when both are missing.
  if (std::optional<std::string> icon = InventoryItemExtensions::LoadItemIcon(item)) return *icon;
  const std::string orb = ItemIcons::IconSpriteOf(item);
  return orb.empty() ? "Sprites/gift" : orb;
}

void UiItemBar::UpdateItems() {
  for (UIButton* button : m_currentButtons)
    if (button) engine::Destroy(button->GetSceneObject());
  m_currentButtons.clear();
  engine::TweenEngine* tweens = engine::TweenEngine::Current();
  // Reveals are targeted at the bar itself, so this drops those pending for the old row; their
  // items stay unseen and are scheduled again below.
  if (tweens) tweens->Kill(GetSceneObject());
  ::Inventory* inventory = ScreenServices::Get().inventory;
  if (!inventory || !m_makeButton) return;

  Inventory::CatalogItemSpan skins;
  inventory->GetPlayerSkinItems(skins);
  const std::vector<const CatalogItemDefinition*> entries(skins.begin(), skins.end());  // the span is shared scratch
  int revealed = 0;
  for (const CatalogItemDefinition* entry : entries) {
    OwnedItem* owned = entry ? inventory->GetOwnedItemById(entry->Id) : nullptr;
    if (!owned) continue;
    // The index counts buttons made, not entries, so skipped entries leave no gap. Hidden buttons
    // take their place now, so the row does not shift when they appear.
    UIButton* button = MakeButton(*owned, static_cast<int>(m_currentButtons.size()));
    if (!button) continue;
    m_currentButtons.push_back(button);
    if (owned->GetAckLevel() >= AcknowledgeLevel::SEEN) continue;
    // Not seen yet: it joins the row later, and is seen from then on.
    button->GetSceneObject()->SetActive(false);
    // Only unseen items are counted: for seen, unseen, unseen, the delays are REVEAL_FIRST_DELAY
    // and then one REVEAL_INTERVAL more.
    const float delay = REVEAL_FIRST_DELAY + REVEAL_INTERVAL * static_cast<float>(revealed++);
    engine::ObjectRef<engine::SceneObject> shown(button->GetSceneObject());
    const std::string id = owned->Id;
    if (!tweens) continue;
    tweens
        ->DelayedCall(GetSceneObject(), delay,
                      [shown, id] {
                        // The button may be gone by now, hence the check; the item is acknowledged
                        // either way.
                        if (engine::SceneObject* o = shown.Get()) o->SetActive(true);
                        if (::Inventory* inv = ScreenServices::Get().inventory)
                          if (OwnedItem* item = inv->GetOwnedItemById(id)) item->Acknowledge(AcknowledgeLevel::SEEN);
                      })
        .SetIgnoreTimeScale();
  }
}

UIButton* UiItemBar::MakeButton(const OwnedItem& item, int index) {
  UIButton* button = m_makeButton(GetSceneObject());
  if (!button) return nullptr;
  engine::SceneObject* object = button->GetSceneObject();
  object->SetActive(true);
  if (m_buttonTemplate) {
    const auto* from = m_buttonTemplate->GetSceneObject()->GetComponent<engine::RectTransform>();
    if (auto* rect = object->GetComponent<engine::RectTransform>(); rect && from) {
      rect->SetAnchors(from->AnchorMin(), from->AnchorMax());
      rect->SetPivot(from->Pivot());
      rect->SetSizeDelta(from->SizeDelta());
      // A template 100 wide puts index 2 at 2 * (100 + BUTTON_SPACING) to the right of the
      // template's own position.
      const float step = from->Size().x + BUTTON_SPACING;
      rect->SetAnchoredPosition(from->AnchoredPosition() + engine::Vec2{step * static_cast<float>(index), 0.0f});
    }
  }
  if (engine::SceneObject* iconObject = object->Find(BUTTON_ICON_NAME))
    if (auto* icon = iconObject->GetComponent<engine::UiImage>()) icon->SetSprite(ItemIcon(item.GetCatalogItem()));
  const std::string id = item.Id;
  button->OnClick().push_back([this, id] { Equip(id); });
  return button;
}

void UiItemBar::Equip(const std::string& itemId) const {
  ::Inventory* inventory = ScreenServices::Get().inventory;
  OwnedItem* item = inventory ? inventory->GetOwnedItemById(itemId) : nullptr;
  // An item no longer owned changes nothing. The theme callback runs after equipping, and only on
  // a THEME bar that has one set.
  if (!item) return;
  inventory->EquipOwnedItem(item);
  if (m_equippableType == PlayerEquippables::THEME && m_applyTheme) m_applyTheme(item);
}

}  // namespace Qel
