/*
 * Sets up the ship customization screen and keeps the ship on show in step with the equipped skin.
 * The model creates a PlayerModel from the stored skin and passes each later change reported by
 * the inventory on to it; the view listens to that player, not to the inventory, to rewrite the
 * ship's name. Build creates the objects and hands references to the two buttons and the name
 * label to the view, and SetLinks then connects them to the model. Button presses only reach model
 * methods, which answer by requesting popups. On teardown the subscriptions go before the things
 * their callbacks use.
 */
#include "ui/customization/character_customization_scene.hpp"

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "data/settings/data_settings.hpp"
#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/render/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/core/session_settings.hpp"
#include "framework/world/entity_model.hpp"
#include "gameplay/combat/combat_templates.hpp"
#include "gameplay/combat/player_model.hpp"
#include "localization/localization_system.hpp"
#include "progression/skin_utils.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_layout.hpp"
#include "scenes/scene_manager.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "ui/customization/skins_popup.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/generic_popup_model.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/quests/quest_popup_view.hpp"
#include "userdata/user_data.hpp"
#include "userdata/user_inventory_data.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;

namespace {
constexpr const char* STAGE_PICTURE = "UI/Scenes/preview_stage";
constexpr Vector2 STAGE_POSITION{0, -1.0f};  // world units, under the ship
constexpr float STAGE_WIDTH = 4.6f;          // world units
// In the scene's column: the title from its top (just below the top bar), the ship's name
// from its middle, the buttons from its bottom.
constexpr Vector2 TITLE_POSITION{0, -54};
constexpr Vector2 TITLE_SIZE{480, 60};
constexpr Vector2 SHIP_NAME_POSITION{0, 198};  // above the ship
constexpr Vector2 SHIP_NAME_SIZE{400, 50};
constexpr Vector2 BUTTON_SIZE{320, 84};
// Both button heights are measured up from the column's bottom edge. The centres are 230 - 124 =
// 106 apart and a button is 84 high, which leaves a gap of 22.
constexpr float CUSTOMIZE_BUTTON_Y = 230;
constexpr float BACK_BUTTON_Y = 124;
// On a wide window: the title and the ship's name as above, the buttons to the right of the
// stage.
constexpr Vector2 WIDE_SIZE{960, 440};
constexpr Vector2 WIDE_TITLE_POSITION{0, -40};
constexpr Vector2 WIDE_SHIP_NAME_POSITION{0, 110};
// Measured from the middle of the 960 wide arrangement: a 320 wide button centred at 300 covers
// 140 to 460, just inside the half width of 480.
constexpr float WIDE_BUTTON_X = 300;
constexpr float WIDE_CUSTOMIZE_BUTTON_Y = 250;
constexpr float WIDE_BACK_BUTTON_Y = 146;

// Falls back to the default skin when there is no user data, no inventory or nothing equipped, so
// callers get a skin identifier in each of these cases and need no check of their own.
std::string EquippedSkin(const BaseSceneModel& scene) {
  const auto& user = scene.GetUserData();
  if (user && user->InventoryData())
    if (const auto& equipped = user->InventoryData()->SkinIDEquiped()) return *equipped;
  return progression::SkinUtils::DEFAULT_SKIN_ID;
}

engine::ui::Button& BottomButton(SceneObject& parent, const std::string& name, kit::ButtonKind kind,
                                 const std::string& key, float y) {
  auto& button = kit::MakeButton(
      parent, name, kind, localization::Localization::Instance().Localize(key), 32, BUTTON_SIZE);
  auto* rect = button.Object().GetComponent<engine::ui::RectTransform>();
  // Both anchors sit on the middle of the parent's bottom edge, so y counts upwards from there and
  // the button keeps its distance to the bottom when the parent's height changes.
  rect->SetAnchors({0.5f, 0}, {0.5f, 0});
  rect->SetAnchoredPosition({0, y});
  return button;
}

}  // namespace

// --- model ----------------------------------------------------------------------------------

CharacterCustomizationModel::CharacterCustomizationModel(float orthographicSize,
                                                         SceneModelOptions options)
    : BaseSceneModel(orthographicSize, std::move(options)) {
  PlayerModel::Settings settings;
  settings.Inverted = false;
  settings.RegisterForMathToBullets = false;
  settings.RegisterForUI = true;
  settings.StartPosition = START_POSITION;
  // The skin is read once here. Changes made while the scene is open arrive through the
  // subscription below.
  _playerModel = MakeEntity<PlayerModel>(EquippedSkin(*this), GetTimekeeperModel(), settings);
  const auto& user = GetUserData();
  if (user && user->InventoryData()) {
    // The callback holds a weak pointer so that the inventory's event does not keep this model
    // alive. WeakSelf gives a BaseModel, hence the cast back before the call.
    std::weak_ptr<BaseModel> weak = WeakSelf();
    _newSkinEquiped =
        user->InventoryData()->NewSkinEquipedEvent().Subscribe([weak](const std::string& skinID) {
          if (auto self = std::dynamic_pointer_cast<CharacterCustomizationModel>(weak.lock()))
            self->OnNewSkinEquipedEvent(skinID);
        });
  }
}

CharacterCustomizationModel::~CharacterCustomizationModel() = default;

// Without an audio manager only the music is skipped; the analytics event is sent either way, with
// the skin equipped at this moment.
void CharacterCustomizationModel::OnModelReady() {
  if (const auto& audio = GetAudioManagerModel())
    audio->PlayAudio(AudioGlobals::MUSIC_MENU_LOOP, AudioGlobals::MUSIC_STATION, 1.0f, MUSIC_PITCH);
  services::AnalyticsGlobals::SendOpenedCharacterCustomizationEvent(EquippedSkin(*this));
}

// Does nothing once the model is destroyed or when the popup manager or user data is missing. The
// inventory and quests are passed on unchecked, because SkinsPopupModel accepts null for either
// and then shows an empty list.
void CharacterCustomizationModel::CustomizeShip() {
  const auto& popups = GetPopupManagerModel();
  const auto& user = GetUserData();
  if (IsDestroyed() || !popups || !user) return;
  popups->RequestPopup(MakeModel<SkinsPopupModel>(user->InventoryData(), user->QuestsData()),
                       false);
}

void CharacterCustomizationModel::GotoMainMenu() {
  const auto& popups = GetPopupManagerModel();
  if (IsDestroyed() || !popups) return;
  // The confirm callback needs only the scene manager, so it holds that weakly and does not depend
  // on this model still existing when the player answers.
  std::weak_ptr<SceneManagerModel> scenes = GetSceneManagerModel();
  PopupUtils::RequestAreYouSurePopup(
      *popups, localization::Localization::Instance().Localize(BACK_TO_MAIN_MENU_QUESTION_KEY),
      [scenes] {
        if (auto manager = scenes.lock()) manager->SwitchScene(SceneGlobals::MAIN_MENU);
      });
}

// Adds a single button that takes the same route as the scene's back button, confirmation
// included. It holds the model weakly, so a press after the model is gone has no effect.
BaseSceneModel::SettingsButtons CharacterCustomizationModel::CreateTopMenuSettingsButtonData() {
  std::weak_ptr<BaseModel> weak = WeakSelf();
  return {SettingsPopupModel::SettingsButtonData(
      SettingsPopupModel::ButtonType::NegativeButton,
      localization::Localization::Instance().Localize(MAIN_MENU_KEY), [weak] {
        if (auto self = std::dynamic_pointer_cast<CharacterCustomizationModel>(weak.lock()))
          self->GotoMainMenu();
      })};
}

void CharacterCustomizationModel::OnDestroyScenePreSave() {
  // The subscription goes first so that no skin change can reach a player that is being destroyed.
  _newSkinEquiped.Reset();
  if (_playerModel) {
    // Moving the pointer out empties the member before Destroy runs, so GetPlayerModel already
    // returns none during the teardown, while the local pointer keeps the player alive until the
    // call ends.
    std::shared_ptr<PlayerModel> player = std::move(_playerModel);
    player->Destroy();
  }
}

void CharacterCustomizationModel::OnNewSkinEquipedEvent(const std::string& skinID) {
  if (_playerModel) _playerModel->SetSkin(skinID);
}

// --- view -----------------------------------------------------------------------------------

void CharacterCustomizationView::Build(engine::Scene& scene) {
  SceneLayout layout = SceneLayout::Build(scene);
  CombatTemplates::AddFactories(scene, CombatTemplates::Build(scene));

  // The stage the ship stands on, behind the ship and in front of the stars.
  SceneObject& stage = scene.CreateObject("PreviewStage");
  auto& stageSprite = stage.AddComponent<engine::render::SpriteRenderer>(
      engine::render::PictureLibrary::Of(scene.App()).Load(STAGE_PICTURE), engine::Color::White(),
      engine::render::WorldLayer::Background);
  // One factor for both axes keeps the picture's proportions. A picture 9.2 units wide would get
  // 4.6 / 9.2 = 0.5; one that reports no width keeps scale 1, which avoids dividing by zero.
  const Vector2 natural = stageSprite.LocalSize();
  const float scale = natural.x > 0 ? STAGE_WIDTH / natural.x : 1.0f;
  stage.GetTransform().SetLocalScale({scale, scale, 1});
  stage.GetTransform().SetLocalPosition({STAGE_POSITION.x, STAGE_POSITION.y, 0});

  SceneObject& content = *layout.column;
  SceneObject& title = kit::Element(content, "Title", {0.5f, 1}, TITLE_POSITION, TITLE_SIZE);
  kit::KeyLabel(title, "Text", "ships_title", kit::TITLE_FONT + 8, kit::GOLD);
  SceneObject& name =
      kit::Element(content, "ShipName", {0.5f, 0.5f}, SHIP_NAME_POSITION, SHIP_NAME_SIZE);
  // Starts without text; SetLinks fills it through ShowShipName once the player is known.
  auto& shipName = kit::Label(name, "Text", localization::LocalizedString(), 30, kit::WHITE);
  auto& customize = BottomButton(content, "CustomizeButton", kit::ButtonKind::Positive,
                                 "customize_ship", CUSTOMIZE_BUTTON_Y);
  auto& back = BottomButton(content, "BackButton", kit::ButtonKind::Negative,
                            CharacterCustomizationModel::MAIN_MENU_KEY, BACK_BUTTON_Y);
  // Each element is added with two positions, the column one first and the wide one second. The
  // first repeats the position the element was created with, so a change to one has to be made
  // through the shared constant.
  auto& arrangement = content.AddComponent<kit::ColumnArrangement>(WIDE_SIZE);
  arrangement.Add(title, TITLE_POSITION, WIDE_TITLE_POSITION);
  arrangement.Add(name, SHIP_NAME_POSITION, WIDE_SHIP_NAME_POSITION);
  arrangement.Add(customize.Object(), {0, CUSTOMIZE_BUTTON_Y},
                  {WIDE_BUTTON_X, WIDE_CUSTOMIZE_BUTTON_Y});
  arrangement.Add(back.Object(), {0, BACK_BUTTON_Y}, {WIDE_BUTTON_X, WIDE_BACK_BUTTON_Y});
  // The references follow the parameter order of the view's constructor. Both buttons have the
  // same type, so swapping them would still compile and would exchange their actions.
  layout.FinishScene<CharacterCustomizationView>(
      scene, engine::ObjectRef<engine::ui::Button>(&customize),
      engine::ObjectRef<engine::ui::Button>(&back),
      engine::ObjectRef<ui::LocalizedTextDisplay>(&shipName));
}

std::shared_ptr<CharacterCustomizationModel> CharacterCustomizationView::CreateSceneModel() {
  return MakeModel<CharacterCustomizationModel>(CameraOrthographicSize(), SceneOptions());
}

void CharacterCustomizationView::SetLinks(CharacterCustomizationModel& sceneModel) {
  std::weak_ptr<CharacterCustomizationModel> weak = SceneModel();
  // The direct call shows the skin the player already wears; the subscription takes care of later
  // changes. Its callback captures this view directly, so OnViewDestroy has to release it.
  if (const auto& player = sceneModel.GetPlayerModel()) {
    ShowShipName(player->SkinID());
    _skinChanged = player->SkinChangedEvent().Subscribe(
        [this](const std::string& skinID) { ShowShipName(skinID); });
  }
  // A button reference that no longer resolves is skipped, and the rest of the screen still gets
  // linked.
  if (auto* button = _customizeButton.Get())
    _customizeClick = button->OnClick().Subscribe([weak] {
      if (auto model = weak.lock()) model->CustomizeShip();
    });
  if (auto* button = _backButton.Get())
    _backClick = button->OnClick().Subscribe([weak] {
      if (auto model = weak.lock()) model->GotoMainMenu();
    });
}

void CharacterCustomizationView::ShowShipName(const std::string& skinID) {
  auto* text = _shipName.Get();
  if (text == nullptr) return;
  // The lookup fills the record and reports whether it found one. For a skin without an item
  // record the label keeps the name it showed before.
  data::ItemData record;
  if (SessionSettings::Request<data::ItemsSettings>()->ItemsDatabase().GetFirstData(skinID, record))
    text->SetLocalizedString(record.GetItemNameLocalized());
}

std::string CharacterCustomizationView::ShipNameText() const {
  auto* text = _shipName.Get();
  return text != nullptr ? text->GetLocalizedStringTranslation() : std::string();
}

void CharacterCustomizationView::OnViewDestroy() {
  // Released before the base class tears down, since the skin callback would otherwise call into a
  // view that is going away.
  _skinChanged.Reset();
  _customizeClick.Reset();
  _backClick.Reset();
  SceneRootView::OnViewDestroy();
}

void RegisterCharacterCustomizationScene(engine::Application& app) {
  // The quest popup is registered too, although this scene never requests it directly: choosing a
  // locked ship in the skins list opens it.
  SkinsPopupView::RegisterTemplate();
  QuestPopupView::RegisterTemplate();
  app.Scenes().Register(SceneGlobals::CHARACTER_CUSTOMIZATION,
                        [](engine::Scene& scene) { CharacterCustomizationView::Build(scene); });
}

}  // namespace sumfire
