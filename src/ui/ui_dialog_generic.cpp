/*
 * Checks that a generic dialog's asset exists, has the manager make the dialog, then fills its
 * texts and fits its buttons to the row. Button visibility follows from the texts, and the layout
 * reads it back from the active flags, so the texts must be handled before LayoutButtons runs.
 */
#include "ui/ui_dialog_generic.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include <vector>

#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_text.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_manager.h"
#include "util/localisation/localisation.h"

namespace Qel {

UIDialogBase* UIDialogSetupGeneric::CreateDialoge(UIDialogManager& manager) {
  // The set-up's own template wins; the manager's asset is the fallback when it is empty.
  const std::string& asset =
      m_genericDialougeTemplate.empty() ? manager.GenericDialogAsset() : m_genericDialougeTemplate;
  if (asset.empty() || !engine::Resources::HasBuilder(asset)) {
    engine::Log::Error("UIDialogManager: no generic dialog asset" + (asset.empty() ? std::string() : " \"" + asset + "\""));
    return nullptr;
  }
  return manager.MakeDialog<UIDialogGeneric>(asset, *this);
}

namespace {
void SetActive(engine::Component* c, bool active) {
  if (c) c->GetSceneObject()->SetActive(active);
}
}  // namespace

void UIDialogGeneric::SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) {
  UIDialogBase::SetUpDialog(setup);
  auto* generic = dynamic_cast<UIDialogSetupGeneric*>(setup.get());
  if (!generic) {
    engine::Log::Error("UIDialogGeneric: set up with a set-up that is not generic");
    return;
  }
  UIButton* buttons[3] = {m_button0, m_button1, m_button2};
  engine::UiText* labels[3] = {m_txtButton0, m_txtButton1, m_txtButton2};
  const std::string* texts[3] = {&generic->buttonYes, &generic->buttonNo, &generic->buttonOther};
  // All three start hidden, so that only those given a text below are turned on, whatever the
  // asset had active.
  for (UIButton* b : buttons) SetActive(b, false);

  const int flags = generic->localiseFlags;
  if (m_body) {
    SetActive(m_body, !generic->body.empty());
    m_body->SetText((flags & LocaliseFlags::MESSAGE) ? Localisation::Localise(generic->body) : generic->body);
  }
  for (int i = 0; i < 3; ++i) {
    const std::string& text = *texts[i];
    if (labels[i]) labels[i]->SetText((flags & LocaliseFlags::BUTTONS) ? Localisation::Localise(text) : text);
    if (!text.empty()) SetActive(buttons[i], true);
  }
  LayoutButtons();
}

// The shown buttons share the row evenly, in order, with a small gap.
void UIDialogGeneric::LayoutButtons() {
  // Measured once, before the first layout: LayoutButtonRow overwrites the button widths, and a
  // later reading could give one button's share instead of the whole row.
  if (m_buttonRowWidth <= 0.0f)
    for (UIButton* b : {m_button0, m_button1, m_button2})
      if (auto* rt = b ? b->GetSceneObject()->GetComponent<engine::RectTransform>() : nullptr) {
        m_buttonRowWidth = rt->SizeDelta().x;
        break;
      }
  LayoutButtonRow({m_button0, m_button1, m_button2}, m_buttonRowWidth);
}

void UIDialogGeneric::LayoutButtonRow(std::initializer_list<UIButton*> buttons, float rowWidth) {
  std::vector<engine::RectTransform*> shown;
  for (UIButton* b : buttons) {
    if (!b || !b->GetSceneObject()->ActiveSelf()) continue;
    if (auto* rt = b->GetSceneObject()->GetComponent<engine::RectTransform>()) shown.push_back(rt);
  }
  if (shown.empty() || rowWidth <= 0.0f) return;
  const float n = static_cast<float>(shown.size());
  // With a row of 624 and two buttons, each is (624 - 24) / 2 = 300 wide, centred at x = -312 +
  // 150 = -162 and at -162 + 324 = 162. A single button takes all 624 at x = 0.
  const float width = (rowWidth - BUTTON_GAP * (n - 1.0f)) / n;
  for (size_t i = 0; i < shown.size(); ++i) {
    const float x = -rowWidth * 0.5f + width * 0.5f + static_cast<float>(i) * (width + BUTTON_GAP);
    shown[i]->SetSizeDelta({width, shown[i]->SizeDelta().y});
    shown[i]->SetAnchoredPosition({x, shown[i]->AnchoredPosition().y});
  }
}

}  // namespace Qel
