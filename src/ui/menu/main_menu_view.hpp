#pragma once
// The main menu's view: the title, the milestone bar, the play, versus, ships and achievements
// buttons (the achievements button with the badge of unclaimed quests), the share button with
// its reward preview and badge, the platform button's holder, and the formula rain behind it
// all. Built in code by MainMenuView::Build; registered as "MenuScene".

#include <memory>

#include "engine/core/handle.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "scenes/base_scene_view.hpp"
#include "ui/menu/main_menu_model.hpp"
#include "ui/results/levels_progress_view.hpp"
#include "ui/widgets/badge.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::engine {
class Application;
class Scene;
}  // namespace sumfire::engine

namespace sumfire {

class MainMenuView : public BaseSceneView<MainMenuModel> {
 public:
  static constexpr float TITLE_TYPE_SECONDS = 0.4f;
  static constexpr float TITLE_START_SCALE = 0.8f;
  static constexpr float BADGE_REFRESH_DELAY = 0.01f;

  struct Parts {
    engine::ObjectRef<LevelsProgressView> levelsProgressView;
    engine::ObjectRef<engine::ui::Button> playButton, vsModeButton, customizationButton,
        achievementsButton, shareButton;
    engine::ObjectRef<ui::Badge> achievementsButtonBadge, shareRewardBadge;
    engine::ObjectRef<engine::SceneObject> shareRewardPreview;
    engine::ObjectRef<engine::ui::Image> shareRewardPreviewIcon;
    engine::ObjectRef<ui::LocalizedTextDisplay> shareRewardPreviewText;
    engine::ObjectRef<engine::ui::Text> titleText;
    engine::ObjectRef<engine::SceneObject> platformButtonHolder;
  };

  MainMenuView() = default;
  explicit MainMenuView(Parts parts) : _parts(std::move(parts)) {}
  MainMenuView(const MainMenuView& other) : BaseSceneView(other), _parts(other._parts) {}

  static void Build(engine::Scene& scene);
  const Parts& GetParts() const { return _parts; }

  void RefreshShareButton();
  void RefreshAchievementsBadge();

 protected:
  std::shared_ptr<MainMenuModel> CreateSceneModel() override;
  void SetLinks(MainMenuModel& sceneModel) override;
  void OnViewDestroy() override;

 private:
  void AnimateTitle();

  Parts _parts;
  engine::Subscription _playClick, _vsClick, _customizeClick, _achievementsClick, _shareClick;
  engine::Subscription _lastPopupClosed;
};

void RegisterMainMenuScene(engine::Application& app);

}  // namespace sumfire
