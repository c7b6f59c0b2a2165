#include "ui/platform/store_globals.hpp"

#include "engine/core/application.hpp"
#include "engine/core/clipboard.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "localization/localization_system.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

namespace kit = ui::kit;

namespace {

// Above the popups, below the scene overlay.
constexpr int TOAST_CANVAS_SORT = 60;

// A short note at the bottom of the screen that goes away by itself.
void ShowToast(engine::Application& app, const std::string& key) {
  engine::Scene* scene = app.ActiveScene();
  if (scene == nullptr) return;
  engine::SceneObject& canvas = scene->CreateObject("ShareToast");
  kit::MakeCanvas(canvas, TOAST_CANVAS_SORT);
  engine::SceneObject& panel = kit::Element(canvas, "Toast", {0.5f, 0}, {0, 150}, {420, 64});
  kit::AddImage(panel, kit::PANEL, kit::NIGHT_700).SetRaycastTarget(false);
  kit::KeyLabel(panel, "ToastText", key, kit::BODY_FONT, kit::CREAM);
  engine::ObjectRef<engine::SceneObject> toast = &canvas;
  app.CallLater(
      StoreGlobals::TOAST_SECONDS,
      [toast] {
        if (auto* object = toast.Get()) object->Destroy();
      },
      engine::Lifetime::Of(canvas));
}

}  // namespace

std::string StoreGlobals::ShareText() {
  auto& loc = localization::Localization::Instance();
  return loc.Localize(SHARE_MESSAGE_KEY).GetTranslation() + "\n" + GOOGLE_PLAY_STORE_LINK;
}

void StoreGlobals::ShareGame(engine::Application& app, std::function<void()> completionCallback) {
  if (engine::Clipboard::Of(app).SetText(ShareText()))
    ShowToast(app, SHARE_COPIED_KEY);
  else
    engine::Log::Warning("[Share]: the clipboard refused the share text");
  // The callback only means that the share was offered, as on a phone's share sheet.
  app.CallLater(SHARE_WAIT_SECONDS, [callback = std::move(completionCallback)] {
    if (callback) callback();
  });
}

}  // namespace sumfire
