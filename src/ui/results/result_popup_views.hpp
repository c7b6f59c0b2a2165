/*
 * Declares the four popup views that present the result models to the player. Each view class
 * pairs a static BuildTemplate, which takes the parent object to build under, with lifecycle
 * overrides for being ready, opened and destroyed. Children are reached through ObjectRef members,
 * and the victory, defeat and reward views look at their model through a weak_ptr, so a view never
 * keeps a model alive. Clicks and model events are held as Subscription members, which ties them
 * to the view's own lifetime. RegisterResultPopupTemplates has to run before a scene asks for one
 * of these popups, as the preview scenes do.
 */
#pragma once
// The views of the level result popups: victory, defeat, reward and double reward. Each is
// built in code under its popup template (RegisterResultPopupTemplates).

#include <memory>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/widgets.hpp"
#include "progression/reward.hpp"
#include "ui/popups/game_popup_view.hpp"
#include "ui/results/levels_progress_view.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::engine {
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace sumfire::engine

namespace sumfire {

// Forward declarations are enough here because the header names the models at most as weak_ptr
// targets; code that locks such a pointer and calls the model needs the model's own header.
class VictoryPopupModel;
class DefeatPopupModel;
class RewardPopupModel;
class DoubleRewardPopupModel;

// Registers the templates of the four popups.
void RegisterResultPopupTemplates();

// Its two buttons match the model's GoToNextLevel and GoToMainMenu, which both start the reward
// show for as long as it has not been completed, so a press does not have to leave the popup.
class VictoryPopupView : public GamePopupView {
 public:
  static VictoryPopupView* BuildTemplate(engine::SceneObject& parent);
  VictoryPopupView() = default;
  // Copies the base part alone. The child references, the model pointer and the click
  // subscriptions start default-constructed in the copy, so a clone does not take over the
  // source's buttons or handlers. A new member that must survive cloning has to be copied here by
  // hand.
  VictoryPopupView(const VictoryPopupView& other) : GamePopupView(other) {}

  // The next-level button doubles as the popup's positive button, so both accessors return the
  // same object.
  engine::ui::Button* PositiveButton() const override { return _nextLevelButton.Get(); }
  engine::ui::Button* NextLevelButton() const { return _nextLevelButton.Get(); }
  engine::ui::Button* MainMenuButton() const { return _mainMenuButton.Get(); }
  LevelsProgressView* GetLevelsProgressView() const { return _levelsProgressView.Get(); }

 protected:
  void OnViewReady() override;
  void OnOpened() override;
  void OnViewDestroy() override;

 private:
  engine::ObjectRef<engine::ui::Button> _nextLevelButton;
  engine::ObjectRef<engine::ui::Button> _mainMenuButton;
  engine::ObjectRef<LevelsProgressView> _levelsProgressView;
  engine::ObjectRef<ui::LocalizedTextDisplay> _description;
  // Weak, so the popup model can be destroyed while the view is still around; lock it and check
  // the result before each use.
  std::weak_ptr<VictoryPopupModel> _model;
  engine::Subscription _nextClick, _menuClick;
};

// Offers three ways on: skip, retry and main menu. Retry is the positive button, not skip, which
// the model may refuse and which costs watching an ad.
class DefeatPopupView : public GamePopupView {
 public:
  static DefeatPopupView* BuildTemplate(engine::SceneObject& parent);
  DefeatPopupView() = default;
  // As in the victory view, just the base is copied and the members below begin empty.
  DefeatPopupView(const DefeatPopupView& other) : GamePopupView(other) {}

  engine::ui::Button* PositiveButton() const override { return _retryLevelButton.Get(); }
  engine::ui::Button* SkipLevelButton() const { return _skipLevelButton.Get(); }
  engine::ui::Button* RetryLevelButton() const { return _retryLevelButton.Get(); }
  engine::ui::Button* MainMenuButton() const { return _mainMenuButton.Get(); }

 protected:
  void OnViewReady() override;
  void OnOpened() override;
  void OnViewDestroy() override;

 private:
  engine::ObjectRef<engine::ui::Button> _skipLevelButton;
  engine::ObjectRef<engine::ui::Button> _retryLevelButton;
  engine::ObjectRef<engine::ui::Button> _mainMenuButton;
  engine::ObjectRef<LevelsProgressView> _levelsProgressView;
  std::weak_ptr<DefeatPopupModel> _model;
  engine::Subscription _skipClick, _retryClick, _menuClick;
};

// Shows a single reward whose content can change while the popup is open: the model raises its
// RewardUpdatedEvent after a successful doubling, and the claim button then needs a second press
// to close.
class RewardPopupView : public GamePopupView {
 public:
  static RewardPopupView* BuildTemplate(engine::SceneObject& parent);
  RewardPopupView() = default;
  // The colour below also returns to its white default in a copy, along with the empty references
  // and subscriptions.
  RewardPopupView(const RewardPopupView& other) : GamePopupView(other) {}

  engine::ui::Button* PositiveButton() const override { return _claimButton.Get(); }
  engine::ui::Button* ClaimButton() const { return _claimButton.Get(); }
  ui::LocalizedTextDisplay* NameText() const { return _rewardNameText.Get(); }
  ui::LocalizedTextDisplay* DescriptionText() const { return _descriptionText.Get(); }
  ui::LocalizedTextDisplay* DoubledText() const { return _doubledText.Get(); }

 protected:
  void OnViewReady() override;
  void OnOpened() override;
  void OnViewDestroy() override;

 private:
  // Takes the reward as an argument instead of reading it from the model, which fits the event,
  // whose payload is the reward itself.
  void ShowReward(const progression::Reward& reward);

  engine::ObjectRef<engine::ui::Button> _claimButton;
  engine::ObjectRef<ui::LocalizedTextDisplay> _rewardNameText;
  engine::ObjectRef<ui::LocalizedTextDisplay> _doubledText;
  engine::ObjectRef<ui::LocalizedTextDisplay> _descriptionText;
  engine::ObjectRef<engine::ui::Image> _rewardIconImage;
  // Opaque white until a real colour is stored.
  engine::Color _originalDescriptionColor{1, 1, 1, 1};
  std::weak_ptr<RewardPopupModel> _model;
  engine::Subscription _claimClick, _rewardUpdated;
};

// Unlike the other three views it keeps no model pointer and does not override OnOpened.
class DoubleRewardPopupView : public GamePopupView {
 public:
  static constexpr float PULSE_SECONDS = 0.5f;
  static DoubleRewardPopupView* BuildTemplate(engine::SceneObject& parent);
  DoubleRewardPopupView() = default;
  // Again a base-only copy: images, texts, button and click subscription are left at their
  // defaults.
  DoubleRewardPopupView(const DoubleRewardPopupView& other) : GamePopupView(other) {}

  engine::ui::Button* PositiveButton() const override { return _doubleButton.Get(); }
  engine::ui::Button* DoubleButton() const { return _doubleButton.Get(); }
  engine::ui::Text* OldValueText() const { return _oldRewardValueText.Get(); }
  engine::ui::Text* DoubledValueText() const { return _doubledRewardValueText.Get(); }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  engine::ObjectRef<engine::ui::Button> _doubleButton;
  engine::ObjectRef<engine::ui::Image> _oldRewardImage;
  engine::ObjectRef<engine::ui::Text> _oldRewardValueText;
  engine::ObjectRef<engine::ui::Image> _doubledRewardImage;
  engine::ObjectRef<engine::ui::Text> _doubledRewardValueText;
  engine::ObjectRef<engine::ui::Image> _doubleArrowImage;
  engine::Subscription _doubleClick;
};

}  // namespace sumfire
