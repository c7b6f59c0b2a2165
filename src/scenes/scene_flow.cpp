/*
 * Fills the popup template registry with one builder per shared popup ID, then registers the
 * splash scene with the application. The two steps are separate functions, so the templates can be
 * registered without any scene.
 */
#include "scenes/scene_flow.hpp"

#include "scenes/splash_scene.hpp"
#include "ui/popups/generic_popup_view.hpp"
#include "ui/popups/popup_view_templates.hpp"
#include "ui/powerups/power_ups_usage_popup_model.hpp"
#include "ui/powerups/power_ups_usage_popup_view.hpp"
#include "ui/settings/settings_popup_model.hpp"
#include "ui/settings/settings_popup_view.hpp"

namespace sumfire {

void RegisterCommonPopupTemplates() {
  // The cast to GamePopupView* gives all three lambdas the same return type, whichever concrete
  // view they build.
  PopupViewTemplates::Register(GenericPopupModel::POPUP_ID, [](engine::SceneObject& parent) {
    return static_cast<GamePopupView*>(GenericPopupView::BuildTemplate(parent));
  });
  PopupViewTemplates::Register(SettingsPopupModel::POPUP_ID, [](engine::SceneObject& parent) {
    return static_cast<GamePopupView*>(SettingsPopupView::BuildTemplate(parent));
  });
  PopupViewTemplates::Register(PowerUpsUsagePopupModel::POPUP_ID, [](engine::SceneObject& parent) {
    return static_cast<GamePopupView*>(PowerUpsUsagePopupView::BuildTemplate(parent));
  });
}

void RegisterSceneFlow(engine::Application& app) {
  RegisterCommonPopupTemplates();
  SplashSceneView::Register(app);
}

}  // namespace sumfire
