/*
 * Puts the campaign scene together in code and registers it under its scene name. Build lays out
 * the backdrop and camera, then the play canvas with its bars, answer field and cinematics; each
 * helper builds one of these and returns its view. The views are gathered in
 * GameplayStateView::Parts, and the resulting state view goes to the scene's view. Later, SetLinks
 * attaches that state view to the GameplayState of the model's state machine.
 */
#include "gameplay/campaign_scene/game_scene.hpp"

#include <string>

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/render/world.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "formulas/input/math_input_field_layout.hpp"
#include "framework/world/camera_view.hpp"
#include "gameplay/campaign_scene/challenger_cinematic_scene.hpp"
#include "gameplay/campaign_scene/gameplay_state.hpp"
#include "gameplay/campaign_scene/gameplay_state_view.hpp"
#include "gameplay/campaign_scene/intro_cinematic_scene.hpp"
#include "gameplay/campaign_scene/level_progress_ui_view.hpp"
#include "gameplay/combat/bullet_slots.hpp"
#include "gameplay/combat/combat_sprites.hpp"
#include "gameplay/combat/combat_templates.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_layout.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/quests/quest_popup_view.hpp"
#include "ui/results/result_popup_views.hpp"
#include "ui/widgets/localized_text_display.hpp"
#include "versus/duel/vs_progress.hpp"

namespace sumfire::gameplay {

namespace kit = ui::kit;
using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::RectTransform;

namespace {

constexpr Vector2 PLAY_CANVAS_REFERENCE = MathGameView::PLAY_CANVAS_REFERENCE;

// Layout units of the play canvas (1350 x 2400).
constexpr float kBackdropHeight = 16.0f;  // world units: covers the duel's wider view
constexpr Vector2 kBulletSlotSize{110, 110};
constexpr float kBulletSlotSpacing = 16;
// Measured from the right edge, so a negative x moves the bar inwards. The bullets arrow in
// BuildIntro is placed from this value too and moves along with it.
constexpr Vector2 kBulletBarPosition{-80, 40};
constexpr Vector2 kKillBarPosition{60, 40};
constexpr Vector2 kKillBarSize{48, 620};
// The duel's bar stands where the kill bar is (folded away during the duel), turned so that
// the player's share grows upwards from the player's side.
constexpr Vector2 kVsBarPosition{60, 40};
constexpr Vector2 kVsBarSize{900, 56};
constexpr int kIntroTextFont = 78;
constexpr int kHintFont = 64;
constexpr int kTitleFont = 80;
constexpr int kNameFont = 84;
constexpr Color kOrange{1.0f, 0.6f, 0.2f, 1};
constexpr Color kDim{0.043f, 0.063f, 0.188f, 0.86f};

CanvasGroup& Group(SceneObject& object) {
  return object.AddComponent<CanvasGroup>();
}

BulletSlotsUIView& BuildBulletBar(engine::Scene& scene, SceneObject& parent) {
  auto& pictures = engine::render::PictureLibrary::Of(scene.App());
  // The slot is a template, not a child of the bar; the view gets its display as the pattern for
  // the slots it shows.
  SceneObject& slot = scene.CreateTemplate("BulletSlot");
  slot.AddComponent<RectTransform>(Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f}, Vector2{},
                                   kBulletSlotSize);
  slot.AddComponent<Image>(pictures.Load(CombatSprites::BULLET_SLOT_EMPTY));
  // The full picture is a child stretched over the empty one, so it covers the slot whenever it is
  // shown.
  SceneObject& bullet = slot.CreateChild("Bullet");
  bullet.AddComponent<RectTransform>().Stretch();
  bullet.AddComponent<Image>(pictures.Load(CombatSprites::BULLET_SLOT_FULL));
  auto& display = slot.AddComponent<BulletSlotDisplay>();
  display.BulletItemImage = bullet;

  // The height is 5 * (110 + 16) = 630, enough for five slots and the four gaps between them,
  // which need 614. The layout centres the slots in it.
  SceneObject& bar =
      kit::Element(parent, "BulletSlots", {1, 0.5f}, kBulletBarPosition,
                   {kBulletSlotSize.x, 5 * (kBulletSlotSize.y + kBulletSlotSpacing)});
  auto& layout = bar.AddComponent<engine::ui::LayoutGroup>(engine::ui::LayoutGroup::Axis::Vertical,
                                                           kBulletSlotSpacing);
  layout.SetAlignment(0.5f, 0.5f);
  auto& view = bar.AddComponent<BulletSlotsUIView>();
  view.SlotDisplayTemplate = display;
  return view;
}

LevelProgressUIView& BuildKillBar(SceneObject& parent) {
  SceneObject& bar =
      kit::Element(parent, "LevelProgress", {0, 0.5f}, kKillBarPosition, kKillBarSize);
  kit::AddImage(bar, "UI/Kit/bar_vertical_track");
  SceneObject& fill = bar.CreateChild("Fill");
  // Anchored to all four sides, the fill covers the whole track. Its pivot is at the middle of the
  // lower edge, so scaling it in height keeps its foot in place and the bar grows upwards.
  fill.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{1, 1}, Vector2{}, Vector2{},
                                   Vector2{0.5f, 0.0f});
  kit::AddImage(fill, "UI/Kit/bar_vertical_fill", kOrange);
  return bar.AddComponent<LevelProgressUIView>(engine::ObjectRef<SceneObject>(fill));
}

// Parts that must fade as one lie under a common object with a CanvasGroup, and the cinematic gets
// those groups. The component is added last, because it takes the finished set of parts.
IntroCinematicScene& BuildIntro(SceneObject& parent) {
  SceneObject& root = kit::Stretched(parent, "IntroCinematic");
  IntroCinematicScene::Parts parts;
  SceneObject& background = kit::Stretched(root, "Background");
  kit::AddImage(background, "", kDim);  // holds taps back while the welcome is read
  parts.background = Group(background);

  SceneObject& welcome = kit::Element(root, "Welcome", {0.5f, 0.5f}, {0, 260}, {1100, 1200});
  parts.welcomeImage = Group(welcome);
  SceneObject& picture = kit::Element(welcome, "WelcomePicture", {0.5f, 1}, {0, -380}, {720, 720});
  auto& welcomePicture = kit::AddImage(picture, "Sprites/Tutorial/welcome");
  welcomePicture.SetPreserveAspect(true);
  // The pictures and arrows ignore taps, so they never stand in the way of what lies beneath them.
  welcomePicture.SetRaycastTarget(false);
  SceneObject& textHolder = kit::Element(welcome, "IntroText", {0.5f, 0}, {0, 200}, {1100, 380});
  parts.introTextDisplay = kit::KeyLabel(textHolder, "Text", "intro_tutorial_text", kIntroTextFont);

  // The arrow is anchored to the bottom like the field, so adding the field's height keeps it 130
  // units above that offset even if the height is changed.
  const float fieldTop = MathInputFieldLayout::FIELD_HEIGHT;
  SceneObject& answers =
      kit::Element(root, "ArrowAnswers", {0.5f, 0}, {-420, fieldTop + 130}, {200, 200});
  auto& answersArrow = kit::AddImage(answers, "Sprites/Tutorial/arrow_answers");
  answersArrow.SetPreserveAspect(true);
  answersArrow.SetRaycastTarget(false);
  // Beside the ship, which sits just above the buttons; the hint goes above the ship.
  SceneObject& hint = kit::Element(answers, "Hint", {0.5f, 1}, {420, 380}, {1250, 150});
  kit::KeyLabel(hint, "Text", "intro_tutorial_hint", kHintFont);
  parts.arrowAnswers = Group(answers);

  // Placed to the left of the slots at the bar's own height: x is -80 - 110 - 150 = -340 and y is
  // 40.
  SceneObject& bullets = kit::Element(
      root, "ArrowBullets", {1, 0.5f},
      {kBulletBarPosition.x - kBulletSlotSize.x - 150, kBulletBarPosition.y}, {220, 220});
  auto& bulletsArrow = kit::AddImage(bullets, "Sprites/Tutorial/arrow_bullets");
  bulletsArrow.SetPreserveAspect(true);
  bulletsArrow.SetRaycastTarget(false);
  // The picture points left; the slots are at the right edge, so it is turned round (its bob to
  // the left becomes a poke towards the slots).
  bullets.GetTransform().SetLocalScale({-1, 1, 1});
  parts.arrowBullets = Group(bullets);
  return root.AddComponent<IntroCinematicScene>(parts);
}

// The pictures and the name start empty, since the challenger is known only when PlayAnimation is
// called. What is set here is the resting layout, which PlayAnimation reads or animates back to.
ChallengerCinematicScene& BuildChallenger(SceneObject& parent) {
  SceneObject& root = kit::Stretched(parent, "ChallengerCinematic");
  ChallengerCinematicScene::Parts parts;
  kit::AddImage(kit::Stretched(root, "Background"), "", kDim);
  SceneObject& banner = kit::Element(root, "Banner", {0.5f, 0.5f}, {0, 360}, {1350, 450});
  kit::AddImage(banner, "Sprites/Challengers/banner");
  parts.bannerImage = banner;
  // The title is a child of the banner, so the banner's change of width carries it along, and it
  // cannot be seen while the banner's x scale is 0.
  SceneObject& title = kit::Element(banner, "Title", {0.5f, 0.5f}, {0, 10}, {900, 200});
  parts.titleDisplayText =
      kit::KeyLabel(title, "Text", ChallengerCinematicScene::TITLE_KEY, kTitleFont);

  // The portrait hangs from the right edge by its left side: at rest it is centred, pushed by
  // the ship's width it is out of sight.
  constexpr Vector2 portraitSize{400, 400};
  // The x offset is -(1350 + 400) / 2 = -875. The right edge lies 675 from the centre, so the
  // portrait's left side rests at -200 and its right side at 200. PlayAnimation takes this
  // position as home, and a positive x puts the whole portrait beyond the edge.
  SceneObject& portrait = root.CreateChild("Portrait");
  parts.fullImagePanel = portrait.AddComponent<RectTransform>(
      Vector2{1, 0.5f}, Vector2{1, 0.5f},
      Vector2{-(PLAY_CANVAS_REFERENCE.x + portraitSize.x) / 2, -120}, portraitSize,
      Vector2{0, 0.5f});
  // The gun first: the body covers its foot, as on the ship.
  SceneObject& gun = kit::Element(portrait, "Gun", {0.5f, 0.5f}, {0, 112}, {64, 96});
  parts.gunImage = kit::AddImage(gun, "");
  SceneObject& body = kit::Element(portrait, "Body", {0.5f, 0.5f}, {}, {128, 128});
  parts.bodyImage = kit::AddImage(body, "");
  // Enlarged by scale and not by size, because ShowSprite later sets the size from the picture;
  // the scale stays. A body 128 wide appears 204.8 wide.
  body.GetTransform().SetLocalScale({1.6f, 1.6f, 1.0f});
  // The name hangs on the root and not on the portrait, so it fades in place while the ship
  // slides.
  SceneObject& name = kit::Element(root, "NameHolder", {0.5f, 0.5f}, {0, -440}, {1200, 160});
  parts.nameHolder = Group(name);
  SceneObject& nameText = kit::Stretched(name, "Name");
  auto& text = nameText.AddComponent<engine::ui::Text>("", kNameFont, Color::White());
  text.SetRaycastTarget(false);
  parts.nameDisplayText = text;
  return root.AddComponent<ChallengerCinematicScene>(parts);
}

}  // namespace

// The order of the calls on the play canvas matters: later children are drawn over earlier ones,
// so the two cinematics come last and cover the bars and the answer field. The state view is made
// after all of them, as it takes their references, and FinishScene comes at the end because it
// needs the state view.
void MathGameView::Build(engine::Scene& scene) {
  // The stars drift in play; the backdrop covers the duel's wider view.
  // The scene camera's size is the largest the level may show (the duel's); the level sets
  // its own size when it starts.
  SceneLayout layout =
      SceneLayout::Build(scene, {.cameraSize = MAX_CAMERA_SIZE,
                                 .starsDrift = true,
                                 .backdropHeight = kBackdropHeight,
                                 .backdropCentreY = GameplayState::LEVEL_CAMERA_CENTER_Y});
  CombatTemplates::AddFactories(scene, CombatTemplates::Build(scene));
  SceneObject& play = SceneLayout::BuildPlayCanvas(scene, PLAY_CANVAS_REFERENCE);

  GameplayStateView::Parts parts;
  parts.levelProgressUIView = BuildKillBar(play);
  parts.vsProgressView = BuildVsProgressBar(play, kVsBarPosition, kVsBarSize);
  parts.bulletSlotsUIView = BuildBulletBar(scene, play);
  // Keys 1 to 4 (and typing the answer) work beside taps and clicks.
  const AnswerKeyScheme keys = AnswerKeyScheme::SingleField();
  parts.mathInputFieldView = MathInputFieldLayout::Build(play, &keys).view;
  parts.introCinematicScene = BuildIntro(play);
  parts.challengerCinematicScene = BuildChallenger(play);
  // The state view also gets the layout's camera view, which belongs to the scene and not to the
  // play canvas.
  parts.cameraView = layout.views.camera;
  auto& stateView = scene.CreateObject("GameplayStateView").AddComponent<GameplayStateView>(parts);
  layout.FinishScene<MathGameView>(scene, engine::ObjectRef<GameplayStateView>(stateView));
}

std::shared_ptr<MathGameModel> MathGameView::CreateSceneModel() {
  return MakeModel<MathGameModel>(CameraOrthographicSize(), SceneOptions());
}

void MathGameView::SetLinks(MathGameModel& sceneModel) {
  GameplayStateView* view = _gameplayStateView.Get();
  // Without a state view or a state machine there is nothing to connect, and the scene is left
  // unlinked.
  if (view == nullptr || sceneModel.GameStateMachine() == nullptr) return;
  // The view is bound to the GameplayState type, so it serves that state only; another state would
  // need its own call here.
  sceneModel.GameStateMachine()->SetupStateView<GameplayState>(
      view->SharedAs<IGameStateView<MathGameModel>>());
}

// Call this once at start-up, before the game scene is first asked for. Nothing is built here: the
// scene's objects are made when the registered function is run with a scene.
void RegisterGameScene(engine::Application& app) {
  // The popups a level ends with.
  RegisterResultPopupTemplates();
  QuestPopupView::RegisterTemplate();
  app.Scenes().Register(SceneGlobals::GAME,
                        [](engine::Scene& scene) { MathGameView::Build(scene); });
}

}  // namespace sumfire::gameplay
