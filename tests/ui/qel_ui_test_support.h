// Shared by the UI root's tests: the toolkit's screen, camera and canvas with a QelUI on top whose
// application is a few flags the test sets, the UI builders registered, and frame stepping that
// runs input, the UI's touches and one engine frame of 1/60 s.
#pragma once

#include <string>

#include "engine/core/scene.h"

#include "engine/uikit/uikit_test_support.h"
#include "engine/core/resources.h"
#include "engine/uikit/ui_text.h"
#include "ui/qel_ui.h"
#include "ui/ui_builders.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_generic.h"
#include "ui/ui_dialog_manager.h"

namespace ui_test {

class QelUiFixture : public uikit_test::UiFixture {
 protected:
  static constexpr double FRAME = 1.0 / 60.0;

  void SetUp() override {
    UiFixture::SetUp();
    Qel::UiBuilders::Register();
    engine::SceneObject* o = engine::SceneObject::Create("Ui");
    ui = o->AddComponent<Qel::QelUI>();
    ui->m_screenCanvas = canvas;
    Qel::QelUI::AppHooks hooks;
    hooks.isLoaded = [this] { return loaded; };
    hooks.isInExitState = [this] { return inExitState; };
    hooks.quit = [this] { ++quits; };
    ui->SetAppHooks(hooks);
    ui->Init();
  }

  // The panels go before the root they registered with, as they do in the game (where they sit
  // below it); the toolkit fixture's canvas would otherwise outlive the root.
  void TearDown() override {
    if (canvas) engine::Destroy(canvas->GetSceneObject());
    m_engine.GetScene().ProcessDestroys();
    UiFixture::TearDown();
  }

  Qel::UIDialogManager& Dialogs() { return *ui->DialogManager(); }
  Qel::UIDialogGeneric* Current() { return dynamic_cast<Qel::UIDialogGeneric*>(Dialogs().CurrentDialog()); }
  std::string CurrentTitle() {
    Qel::UIDialogGeneric* d = Current();
    return d && d->m_title ? d->m_title->Text() : std::string();
  }

  void Frame() {
    InputFrame();
    m_engine.Frame(FRAME);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  void PressBack() {
    engine::Input::PressBack();
    Frame();
  }
  // Runs frames until the current dialog has finished showing (its buttons answer); false after a second.
  bool UntilShown() {
    for (int i = 0; i < 60; ++i) {
      Qel::UIDialogBase* d = Dialogs().CurrentDialog();
      if (d && d->m_button0 && d->m_button0->Interactable() && !d->HasPendingTransitions()) return true;
      Frame();
    }
    return false;
  }

  Qel::QelUI* ui = nullptr;
  bool loaded = true;
  bool inExitState = false;
  int quits = 0;
};

}  // namespace ui_test
