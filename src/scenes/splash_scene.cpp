/*
 * Builds the logo, title and subtitle, then animates them while a permission holds back the switch
 * to the main menu. SetLinks blocks that permission and keeps the signaller, the model queues the
 * switch behind it, and ReleaseSwitch lets it go when the camera shake completes or when there is
 * no camera to shake. Build leaves the elements at their resting places; OnViewReady reads those
 * places first, moves the elements to their starting state and tweens them back.
 */
#include "scenes/splash_scene.hpp"

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "engine/core/application.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "framework/world/camera_view.hpp"
#include "localization/localization_system.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_layout.hpp"
#include "scenes/scene_manager.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::ui::Tweens;

namespace {
// Layout of the splash (reference units, from the centre).
constexpr engine::Vector2 LOGO_POSITION{0, 170};
// Taken as boxes around their centres, the three elements stack without overlap: the logo covers y
// 80 to 260, the title -45 to 65 and the subtitle -95 to -45. Title and subtitle share the edge at
// -45, so changing one height or position means checking the other.
constexpr engine::Vector2 LOGO_SIZE{180, 180};
constexpr engine::Vector2 TITLE_POSITION{0, 10};
constexpr engine::Vector2 TITLE_SIZE{460, 110};
constexpr int TITLE_FONT = 84;
constexpr engine::Vector2 SUBTITLE_POSITION{0, -70};
constexpr engine::Vector2 SUBTITLE_SIZE{460, 50};
constexpr int SUBTITLE_FONT = 28;
}  // namespace

void SplashSceneModel::OnModelReady() {
  std::weak_ptr<BaseModel> weak = WeakSelf();
  // The queued action holds the model weakly, so waiting for the permission does not keep the
  // model alive, and a destroyed model switches nothing.
  GetMethodPermitter()->ExecuteWhenPermitted(GO_TO_MENU_SCENE_PERMISSION, [weak] {
    auto self = std::dynamic_pointer_cast<SplashSceneModel>(weak.lock());
    if (self && !self->IsDestroyed() && self->GetSceneManagerModel())
      self->GetSceneManagerModel()->SwitchScene(SceneGlobals::MAIN_MENU);
  });
}

void SplashSceneView::Build(engine::Scene& scene) {
  SceneLayout layout = SceneLayout::Build(scene, {.topBar = false});
  SceneObject& content = *layout.content;
  Parts parts;
  SceneObject& logo = kit::Element(content, "Logo", {0.5f, 0.5f}, LOGO_POSITION, LOGO_SIZE);
  // If the emblem is not found, parts.logo stays empty and OnViewReady skips the fade; the rest of
  // the splash still runs.
  if (auto picture = engine::render::PictureLibrary::Of(scene.App()).Find(kit::EMBLEM)) {
    auto& image = logo.AddComponent<engine::ui::Image>(picture);
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    parts.logo = &image;
  }
  SceneObject& title = kit::Element(content, "LogoTitle", {0.5f, 0.5f}, TITLE_POSITION, TITLE_SIZE);
  // The game's name is the same in every language.
  title.AddComponent<engine::ui::Text>("Sumfire", TITLE_FONT, kit::GOLD).SetRaycastTarget(false);
  SceneObject& subtitle =
      kit::Element(content, "LogoSubTitle", {0.5f, 0.5f}, SUBTITLE_POSITION, SUBTITLE_SIZE);
  kit::KeyLabel(subtitle, "LogoSubTitleText", "splash_subtitle", SUBTITLE_FONT, kit::CREAM);
  parts.title = title.GetComponent<engine::ui::RectTransform>();
  parts.subtitle = subtitle.GetComponent<engine::ui::RectTransform>();
  // Comes after the elements are built because the view receives its references through parts.
  layout.FinishScene<SplashSceneView>(scene, parts);
}

void SplashSceneView::Register(engine::Application& app) {
  app.Scenes().Register(SceneGlobals::SPLASH, [](engine::Scene& scene) { Build(scene); });
}

std::shared_ptr<SplashSceneModel> SplashSceneView::CreateSceneModel() {
  return MakeModel<SplashSceneModel>(CameraOrthographicSize(), SceneOptions());
}

void SplashSceneView::SetLinks(SplashSceneModel& sceneModel) {
  // The signaller stored here is what ReleaseSwitch later calls to lift the block.
  sceneModel.GetMethodPermitter()->BlockPermission(SplashSceneModel::GO_TO_MENU_SCENE_PERMISSION,
                                                   _nextSceneSwitchPermissionGiver);
}

void SplashSceneView::ReleaseSwitch() {
  if (!_nextSceneSwitchPermissionGiver) return;
  // The signaller is moved out and the member cleared before the call, so a second or nested
  // ReleaseSwitch finds nothing and returns.
  auto release = std::move(_nextSceneSwitchPermissionGiver);
  _nextSceneSwitchPermissionGiver = nullptr;
  release();
}

void SplashSceneView::OnViewReady() {
  engine::ui::RectTransform* title = _parts.title.Get();
  engine::ui::RectTransform* subtitle = _parts.subtitle.Get();
  engine::ui::Image* logo = _parts.logo.Get();
  // Off the right edge of the canvas: the texts slide in from there.
  float offscreen = kit::REFERENCE.x;
  // The reference width stands in when the title has no canvas. Both texts use this one value, so
  // the subtitle also starts from the width found through the title.
  if (title != nullptr)
    if (auto* canvas = title->GetCanvas()) offscreen = canvas->Size().x;
  if (title != nullptr) {
    _posLogoTitle = title->AnchoredPosition();
    // Half the canvas plus half the text puts the left edge of a centred text on the canvas's
    // right edge. With a canvas 1000 wide and the title 460 wide, x is 500 + 230 = 730 and the
    // left edge lies at 730 - 230 = 500.
    title->SetAnchoredPosition({offscreen / 2 + title->Size().x / 2, _posLogoTitle.y});
    Tweens::AnchorPosX(*title, _posLogoTitle.x, SLIDE_DURATION)
        ->SetDelay(TITLE_DELAY)
        .SetEase(engine::tween::Ease::OutBack);
  }
  if (subtitle != nullptr) {
    _posLogoSubTitle = subtitle->AnchoredPosition();
    subtitle->SetAnchoredPosition({offscreen / 2 + subtitle->Size().x / 2, _posLogoSubTitle.y});
    Tweens::AnchorPosX(*subtitle, _posLogoSubTitle.x, SLIDE_DURATION)
        ->SetDelay(SUBTITLE_DELAY)
        .SetEase(engine::tween::Ease::OutBack);
  }
  if (logo != nullptr) {
    // The alpha is read before it is zeroed, since it is the target of the fade; read afterwards,
    // the logo would fade from 0 to 0.
    _logoImageAlpha = logo->Alpha();
    logo->SetAlpha(0);
    Tweens::Fade(*logo, _logoImageAlpha, LOGO_FADE)->SetDelay(LOGO_DELAY);
  }
  // A weak reference, because the chime plays later and the audio model may be gone by then. It
  // stays empty when there is no scene model, and the chime is skipped.
  std::weak_ptr<AudioManagerModel> audio;
  if (auto* model = GetSceneModel()) audio = model->GetAudioManagerModel();
  Tweens::Call(
      engine::Application::Of(*this), CHIME_DELAY,
      [audio] {
        if (auto a = audio.lock())
          a->PlaySoloAudio(SPLASH_CHIME, AudioGlobals::EFFECTS_STATION_NO_PITCH);
      },
      this, [ref = engine::ObjectRef<SplashSceneView>(this)] { return static_cast<bool>(ref); });

  engine::Camera* camera = GetCameraView() != nullptr ? GetCameraView()->Camera() : nullptr;
  // Without a camera there is no shake whose completion could release the switch, so it is
  // released now and the splash does not hang.
  if (camera == nullptr) {
    ReleaseSwitch();
    return;
  }
  Tweens::ShakeCamera(*camera, SHAKE_DURATION, SHAKE_STRENGTH, SHAKE_VIBRATO, SHAKE_RANDOMNESS)
      ->SetDelay(SHAKE_DELAY)
      .OnComplete([this] { ReleaseSwitch(); });
}

void SplashSceneView::OnViewDestroy() {
  SceneRootView::OnViewDestroy();
  // Ends the delayed chime, which was started with this view as its target.
  Tweens::Kill(this);
  _nextSceneSwitchPermissionGiver = nullptr;
}

}  // namespace sumfire
