/*
 * Puts a title and a play button on screen and carries a click through to a scene switch. Build
 * makes the widgets and hands the button to the view; OnViewReady then joins the click to the
 * model's Play, which asks the scene manager for the campaign scene. The click handler holds the
 * model weakly, so a late click cannot keep a finished scene alive.
 */
#include "scenes/menu_stand_in_scene.hpp"

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "localization/localization_system.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_layout.hpp"
#include "scenes/scene_manager.hpp"
#include "ui/kit/ui_kit.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;

namespace {
constexpr engine::Vector2 TITLE_POSITION{0, 180};
constexpr engine::Vector2 TITLE_SIZE{460, 110};
constexpr int TITLE_FONT = 72;
constexpr engine::Vector2 PLAY_POSITION{0, -40};
constexpr engine::Vector2 PLAY_SIZE{280, 96};
constexpr int PLAY_FONT = 40;
}  // namespace

void MenuStandInModel::Play() {
  // A click may arrive during or after teardown, when there is no scene manager left to ask.
  if (IsDestroyed() || !GetSceneManagerModel()) return;
  GetSceneManagerModel()->SwitchScene(SceneGlobals::GAME);
}

void MenuStandInView::Build(engine::Scene& scene) {
  SceneLayout layout = SceneLayout::Build(scene);
  SceneObject& content = *layout.content;
  SceneObject& title = kit::Element(content, "Title", {0.5f, 0.5f}, TITLE_POSITION, TITLE_SIZE);
  // The title takes no pointer hits, so it cannot block input meant for something beneath it.
  title.AddComponent<engine::ui::Text>("Sumfire", TITLE_FONT, kit::GOLD).SetRaycastTarget(false);
  auto& play = kit::MakeButton(content, "PlayButton", kit::ButtonKind::Positive,
                               localization::Localization::Instance().Localize("menu_play"),
                               PLAY_FONT, PLAY_SIZE);
  play.Object().GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(PLAY_POSITION);
  // Checked once, while the scene is built: a campaign scene registered later shows the button
  // only when this menu is built again.
  play.Object().SetActive(scene.App().Scenes().Has(SceneGlobals::GAME));
  layout.FinishScene<MenuStandInView>(scene, &play);
}

std::shared_ptr<MenuStandInModel> MenuStandInView::CreateSceneModel() {
  return MakeModel<MenuStandInModel>(CameraOrthographicSize());
}

void MenuStandInView::OnViewReady() {
  std::weak_ptr<MenuStandInModel> weak = SceneModel();
  if (auto* button = _playButton.Get())
    _playClick = button->OnClick().Subscribe([weak] {
      if (auto model = weak.lock()) model->Play();
    });
  if (auto* model = GetSceneModel())
    if (const auto& audio = model->GetAudioManagerModel())
      audio->PlayAudio(AudioGlobals::MUSIC_MENU_LOOP, AudioGlobals::MUSIC_STATION);
}

void MenuStandInView::OnViewDestroy() {
  SceneRootView::OnViewDestroy();
  // The button is a separate object, so the subscription is ended here and not left to the
  // button's own destruction.
  _playClick.Reset();
}

void RegisterMenuStandInScene(engine::Application& app) {
  // The builder captures nothing, so it can run again for each load of the menu.
  app.Scenes().Register(SceneGlobals::MAIN_MENU,
                        [](engine::Scene& scene) { MenuStandInView::Build(scene); });
}

}  // namespace sumfire
