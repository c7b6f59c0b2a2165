/*
 * Builds the menu's objects in code and then keeps them in step with the model. Build creates the
 * pieces, registers each with the column's two arrangements and gathers references to them in
 * Parts; SetLinks uses those to connect clicks to model actions, link the child views and show the
 * first state. After that, a closing of the last popup refreshes the share button at once and the
 * achievements badge a little later. OnViewDestroy drops the subscriptions and stops the tweens,
 * since several of them capture the view.
 */
#include "ui/menu/main_menu_view.hpp"

#include "data/assets/game_assets.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/effects.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "engine/ui/widgets.hpp"
#include "formulas/display/formulas_display.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mono_base_view.hpp"
#include "localization/localization_system.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_layout.hpp"
#include "ui/customization/achievements_popup.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/progress/progress_popup.hpp"
#include "ui/quests/quest_popup_view.hpp"
#include "ui/results/levels_progress_model.hpp"
#include "ui/results/levels_progress_view.hpp"
#include "ui/widgets/badge.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using engine::ui::Tweens;

namespace {

// In the scene's column: the title and the milestone bar from its top (just below the top
// bar), the buttons from its middle.
constexpr Vector2 TITLE_POSITION{0, -64};
constexpr Vector2 TITLE_SIZE{480, 100};
constexpr int TITLE_FONT = 76;
constexpr Vector2 PROGRESS_POSITION{0, -154};
constexpr Vector2 PROGRESS_SIZE{400, 44};
constexpr Vector2 MAIN_BUTTON{320, 84};
constexpr int MAIN_FONT = 34;
// Measured from the column's middle, upwards positive. Four rows stand at 128, 24, -80 and -184,
// so the last one ends at -226; the small row at -292 begins at -256, which leaves 30 units
// between them.
constexpr float FIRST_BUTTON_Y = 128;
constexpr float BUTTON_STEP = 104;
constexpr Vector2 SMALL_BUTTON{200, 72};
constexpr float SMALL_BUTTON_Y = -292;
// The wide arrangement: the title, the milestone bar and the share row centred on the left
// half, the main buttons on the right half.
constexpr Vector2 WIDE_SIZE{960, 440};
// A quarter of the 960 width to either side of the middle is the centre of each half.
constexpr float WIDE_LEFT_X = -240;
constexpr float WIDE_RIGHT_X = 240;
constexpr Vector2 WIDE_TITLE_POSITION{WIDE_LEFT_X, -105};
constexpr Vector2 WIDE_PROGRESS_POSITION{WIDE_LEFT_X, -197};
// Four rows at 156, 52, -52 and -156 are centred on the middle; with buttons 84 high they reach
// 198 up and down, inside the 220 of the wide form.
constexpr float WIDE_FIRST_BUTTON_Y = 156;
constexpr float WIDE_SMALL_BUTTON_Y = -85;
constexpr Vector2 BADGE_SIZE{40, 40};
constexpr engine::Color BADGE_COLOR{0.93f, 0.25f, 0.3f, 1};
constexpr engine::Color RAIN_COLOR{0.55f, 0.75f, 1.0f, 0.35f};

engine::ui::Button& MenuButton(SceneObject& parent, const std::string& name, kit::ButtonKind kind,
                               const std::string& key, Vector2 position, Vector2 size = MAIN_BUTTON,
                               int font = MAIN_FONT) {
  auto& button = kit::MakeButton(parent, name, kind,
                                 localization::Localization::Instance().Localize(key), font, size);
  // MakeButton leaves the button at its parent's centre, so the position is an offset from there.
  // The rectangle is used unchecked because kit::Element has added it.
  button.Object().GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(position);
  return button;
}

// A red dot at the button's top right corner showing a number or an exclamation mark.
ui::Badge& MakeBadge(SceneObject& button, Vector2 buttonSize) {
  // The dot's centre lies 8 units inside the corner on both axes. On a 320 x 84 button that is
  // {152, 34}, and the 40 unit dot sticks out by 12 at the top and the right.
  SceneObject& badge = kit::Element(button, "Badge", {0.5f, 0.5f},
                                    {buttonSize.x / 2 - 8, buttonSize.y / 2 - 8}, BADGE_SIZE);
  // Neither the disc nor the marks on it take clicks, so the corner beneath the badge still
  // presses the button.
  kit::AddImage(badge, kit::BUTTON_ROUND, BADGE_COLOR).SetRaycastTarget(false);
  SceneObject& mark = kit::Stretched(badge, "Exclamation");
  auto& markText = mark.AddComponent<engine::ui::Text>("!", 26, kit::WHITE);
  markText.SetBold(true);
  markText.SetRaycastTarget(false);
  auto& number = kit::Label(badge, "Number", localization::LocalizedString(), 22, kit::WHITE);
  ui::Badge::Setup setup;
  setup.exclamationMark = &mark;
  setup.numberDisplay = &number;
  return badge.AddComponent<ui::Badge>(setup);
}

void BuildFormulaRain(SceneObject& parent) {
  SceneObject& rain = kit::Stretched(parent, "FormulasDisplay", 40);
  SceneObject& prototype = kit::Element(rain, "FormulaText", {0.5f, 0.5f}, {}, {220, 40});
  // FormulasDisplay receives this text as its prototype, so the formulas' font size and colour are
  // chosen here.
  auto& text = prototype.AddComponent<engine::ui::Text>("7*3=21", 24, RAIN_COLOR);
  text.SetRaycastTarget(false);
  text.SetWrap(false);
  auto& display = rain.AddComponent<formulas::FormulasDisplay>();
  display.SetAmountPooled(8);
  display.SetFormulaTextPrototype(&text);
  // Behind everything of the screen, the top bar included.
  rain.SetAsFirstSibling();
}

}  // namespace

void MainMenuView::Build(engine::Scene& scene) {
  SceneLayout layout = SceneLayout::Build(scene);
  BuildFormulaRain(*layout.content);
  SceneObject& content = *layout.column;
  Parts parts;
  // A piece of the column has to be added here with both positions; one left out would keep its
  // tall position when the column turns wide.
  auto& arrangement = content.AddComponent<kit::ColumnArrangement>(WIDE_SIZE);

  SceneObject& title = kit::Element(content, "Title", {0.5f, 1}, TITLE_POSITION, TITLE_SIZE);
  arrangement.Add(title, TITLE_POSITION, WIDE_TITLE_POSITION);
  auto& titleText = title.AddComponent<engine::ui::Text>("Sumfire", TITLE_FONT, kit::GOLD);
  titleText.SetBold(true);
  titleText.SetRaycastTarget(false);
  titleText.SetRichText(false);
  parts.titleText = &titleText;
  parts.levelsProgressView = &LevelsProgressView::Build(content, PROGRESS_POSITION, PROGRESS_SIZE);
  arrangement.Add(parts.levelsProgressView.Get()->Object(), PROGRESS_POSITION,
                  WIDE_PROGRESS_POSITION);

  int row = 0;
  // The row counter is captured by reference, so the order of the calls is the order from top to
  // bottom. The second call, for example, gets 128 - 104 = 24 in the tall form and 156 - 104 = 52
  // in the wide one.
  auto mainButton = [&](const std::string& name, kit::ButtonKind kind,
                        const std::string& key) -> engine::ui::Button& {
    const Vector2 tall{0, FIRST_BUTTON_Y - row * BUTTON_STEP};
    const Vector2 wide{WIDE_RIGHT_X, WIDE_FIRST_BUTTON_Y - row * BUTTON_STEP};
    ++row;
    auto& button = MenuButton(content, name, kind, key, tall);
    arrangement.Add(button.Object(), tall, wide);
    return button;
  };
  parts.playButton = &mainButton("PlayButton", kit::ButtonKind::Positive, "menu_play");
  parts.vsModeButton = &mainButton("VersusButton", kit::ButtonKind::Neutral, "menu_versus");
  parts.customizationButton = &mainButton("ShipsButton", kit::ButtonKind::Neutral, "menu_ships");
  auto& achievements =
      mainButton("AchievementsButton", kit::ButtonKind::Neutral, "menu_achievements");
  parts.achievementsButton = &achievements;
  parts.achievementsButtonBadge = &MakeBadge(achievements.Object(), MAIN_BUTTON);

  // This gives 200 / 2 + 12 = 112, so the two buttons span -212 to -12 and 12 to 212, with a gap
  // of 24 between them.
  const float smallX = SMALL_BUTTON.x / 2 + 12;  // the share and platform buttons either side
  auto& share = MenuButton(content, "ShareButton", kit::ButtonKind::Buy, "menu_share",
                           {-smallX, SMALL_BUTTON_Y}, SMALL_BUTTON, 28);
  arrangement.Add(share.Object(), {-smallX, SMALL_BUTTON_Y},
                  {WIDE_LEFT_X - smallX, WIDE_SMALL_BUTTON_Y});
  parts.shareButton = &share;
  parts.shareRewardBadge = &MakeBadge(share.Object(), SMALL_BUTTON);
  // Anchored to the button's bottom edge with its centre 22 below, the 36 high strip hangs from 4
  // to 40 units under the button. Inside it the icon takes 4 to 36 across and the amount 38 to
  // 134.
  SceneObject& preview =
      kit::Element(share.Object(), "RewardPreview", {0.5f, 0}, {0, -22}, {140, 36});
  SceneObject& icon = kit::Element(preview, "Icon", {0, 0.5f}, {20, 0}, {32, 32});
  // The empty path gives the plain white picture, which stays until RefreshShareButton finds the
  // reward's sprite.
  auto& iconImage = kit::AddImage(icon, "");
  iconImage.SetPreserveAspect(true);
  iconImage.SetRaycastTarget(false);
  SceneObject& amount = kit::Element(preview, "Amount", {0, 0.5f}, {86, 0}, {96, 32});
  parts.shareRewardPreviewText =
      &kit::Label(amount, "Text", localization::LocalizedString(), 24, kit::GOLD);
  parts.shareRewardPreview = &preview;
  parts.shareRewardPreviewIcon = &iconImage;
  // Only an empty holder at this point. SetLinks fills it or hides it, but it is registered with
  // the arrangement either way.
  parts.platformButtonHolder = &kit::Element(content, "PlatformButton", {0.5f, 0.5f},
                                             {smallX, SMALL_BUTTON_Y}, SMALL_BUTTON);
  arrangement.Add(*parts.platformButtonHolder.Get(), {smallX, SMALL_BUTTON_Y},
                  {WIDE_LEFT_X + smallX, WIDE_SMALL_BUTTON_Y});
  // A scene that this build of the game does not have keeps its button hidden.
  const auto& scenes = scene.App().Scenes();
  // Hiding comes after the rows are given out, so a hidden button keeps its place and the others
  // do not move up.
  parts.playButton.Get()->Object().SetActive(scenes.Has(SceneGlobals::GAME));
  parts.vsModeButton.Get()->Object().SetActive(scenes.Has(SceneGlobals::VS_GAME));
  parts.customizationButton.Get()->Object().SetActive(
      scenes.Has(SceneGlobals::CHARACTER_CUSTOMIZATION));
  // Comes last because SetLinks works from these references, so parts has to be complete here.
  layout.FinishScene<MainMenuView>(scene, parts);
}

std::shared_ptr<MainMenuModel> MainMenuView::CreateSceneModel() {
  return MakeModel<MainMenuModel>(CameraOrthographicSize(), SceneOptions());
}

void MainMenuView::SetLinks(MainMenuModel& sceneModel) {
  if (auto* progress = sceneModel.GetLevelsProgressModel())
    if (auto* view = _parts.levelsProgressView.Get()) Controller::Link(*progress, *view);

  std::weak_ptr<MainMenuModel> weak = SceneModel();
  // Makes a click handler from a model method without arguments. The model is held weakly, so a
  // click that comes after it is gone does nothing. The share button subscribes separately because
  // its action also takes a callback.
  auto on = [weak](void (MainMenuModel::*action)()) {
    return [weak, action] {
      if (auto model = weak.lock()) ((*model).*action)();
    };
  };
  if (auto* b = _parts.playButton.Get())
    _playClick = b->OnClick().Subscribe(on(&MainMenuModel::Play));
  if (auto* b = _parts.vsModeButton.Get())
    _vsClick = b->OnClick().Subscribe(on(&MainMenuModel::VsPlay));
  if (auto* b = _parts.customizationButton.Get())
    _customizeClick = b->OnClick().Subscribe(on(&MainMenuModel::Customize));
  if (auto* b = _parts.achievementsButton.Get())
    _achievementsClick = b->OnClick().Subscribe(on(&MainMenuModel::OpenAchievements));
  if (auto* b = _parts.shareButton.Get()) {
    b->Object().SetActive(sceneModel.CanShare());
    _shareClick = b->OnClick().Subscribe([this, weak] {
      if (auto model = weak.lock())
        model->ShareGameOnSocialNetwork([this] { RefreshShareButton(); });
    });
  }

  if (SceneObject* holder = _parts.platformButtonHolder.Get()) {
    // The holder is shown only if there is a platform model, a view factory is installed and that
    // factory returns a view; any of these missing leaves it hidden.
    bool shown = false;
    const auto& services = MainMenuModel::InstalledServices();
    if (sceneModel.PlatformButtonModel() && services.platformButtonView)
      if (MonoBaseView* view = services.platformButtonView(*holder)) {
        Controller::Link(*sceneModel.PlatformButtonModel(), *view);
        shown = true;
      }
    holder->SetActive(shown);
  }

  // No popup has closed yet at this point, so the first state is drawn by hand.
  RefreshShareButton();
  RefreshAchievementsBadge();
  AnimateTitle();

  // The delayed call is given this view as its owner, which lets OnViewDestroy cancel it with
  // Tweens::Kill(this); otherwise it could run on a destroyed view.
  _lastPopupClosed = sceneModel.LastPopupClosedEvent().Subscribe([this](BasePopupModel*) {
    RefreshShareButton();
    // After the closing popup's own teardown has booked its claim.
    Tweens::Call(
        *App(), BADGE_REFRESH_DELAY, [this] { RefreshAchievementsBadge(); }, this);
  });
}

void MainMenuView::AnimateTitle() {
  engine::ui::Text* title = _parts.titleText.Get();
  if (title == nullptr) return;
  SceneObject& object = title->Object();
  // The text and the scale are both read before they are overwritten, because the tweens need them
  // as their end values.
  const std::string text = title->GetText();
  title->SetText("");
  const Vector3 scale = object.GetTransform().LocalScale();
  object.GetTransform().SetLocalScale({TITLE_START_SCALE, TITLE_START_SCALE, 0});
  // The steps are appended, so they run one after another: the title is typed at its small
  // starting scale and only then grows, over 0.4 seconds.
  auto intro = Tweens::Sequence(object);
  intro->Append(Tweens::Type(*title, text, TITLE_TYPE_SECONDS));
  auto grow = Tweens::Scale(object, scale, 0.4f);
  grow->SetEase(engine::tween::Ease::OutQuart);
  intro->Append(grow);
  // The callback runs once typing and growing are over. The reference lets it notice that the
  // title has gone by then.
  engine::ObjectRef<SceneObject> ref = &object;
  intro->AppendCallback([ref] {
    SceneObject* target = ref.Get();
    if (target == nullptr) return;
    // A wobble every few seconds, for as long as the menu is open.
    auto wobble = Tweens::Sequence(*target);
    wobble->Append(Tweens::PunchRotation(*target, {3, 3, 3}, 1.0f, 5, 1.0f));
    wobble->AppendInterval(5.0f);
    // The five second interval is inside the loop, so the pause returns after every wobble. The
    // loop has no end of its own and is stopped by the KillObject call in OnViewDestroy.
    wobble->SetDelay(0.8f).SetLoops(-1, engine::tween::LoopType::Restart);
  });
}

void MainMenuView::RefreshShareButton() {
  MainMenuModel* model = GetSceneModel();
  // Share callbacks and popup closings can lead here after the model has been destroyed.
  if (model == nullptr || model->IsDestroyed()) return;
  const bool shared = model->HasSharedGame();
  // A count of 1 stands for the one reward still to be earned; 0 means nothing is waiting.
  if (auto* badge = _parts.shareRewardBadge.Get()) badge->UpdateBadge(shared ? 0 : 1, true, false);
  if (SceneObject* preview = _parts.shareRewardPreview.Get()) preview->SetActive(!shared);
  // The preview is hidden once the game is shared, so its amount and icon need no update.
  if (shared) return;
  const data::RewardData reward = model->ShareGameReward();
  if (auto* text = _parts.shareRewardPreviewText.Get())
    text->SetLocalizedString(localization::Localization::Instance().Localize(
        static_cast<std::int64_t>(reward.Quantity())));
  if (auto* icon = _parts.shareRewardPreviewIcon.Get()) {
    DataAssets::SpriteReference sprite;
    bool found = false;
    // This also runs from SetLinks, so a failing asset lookup is logged instead of stopping the
    // menu's setup. found then stays false and the icon keeps the picture it has. An empty id
    // skips the lookup altogether.
    try {
      found = !reward.DataID().empty() &&
              DataAssets::RewardAssets::Instance()->TryGetAsset(reward.DataID(), sprite);
    } catch (const std::exception& error) {
      engine::Log::Warning(error.what());
    }
    if (found)
      icon->SetPicture(engine::render::PictureLibrary::Of(icon->Object()).Load(sprite.Path));
  }
}

void MainMenuView::RefreshAchievementsBadge() {
  MainMenuModel* model = GetSceneModel();
  if (model == nullptr || model->IsDestroyed()) return;
  if (auto* badge = _parts.achievementsButtonBadge.Get())
    badge->UpdateBadge(model->GetUnclaimedQuestsAmount(), true, true);
}

void MainMenuView::OnViewDestroy() {
  // Released before the base teardown, so a popup closing during it cannot schedule another badge
  // refresh.
  _lastPopupClosed.Reset();
  SceneRootView::OnViewDestroy();
  Tweens::Kill(this);
  // The title's tweens belong to the title object and not to this view, so the kill above does not
  // reach them.
  if (auto* title = _parts.titleText.Get()) Tweens::KillObject(title->Object());
  _playClick.Reset();
  _vsClick.Reset();
  _customizeClick.Reset();
  _achievementsClick.Reset();
  _shareClick.Reset();
}

void RegisterMainMenuScene(engine::Application& app) {
  // The view templates are registered along with the scene, so the popups that the menu's model
  // requests have views to appear in.
  AchievementsPopupView::RegisterTemplate();
  ProgressPopupView::RegisterTemplate();
  QuestPopupView::RegisterTemplate();
  app.Scenes().Register(SceneGlobals::MAIN_MENU,
                        [](engine::Scene& scene) { MainMenuView::Build(scene); });
}

}  // namespace sumfire
