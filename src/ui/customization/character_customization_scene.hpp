#pragma once
// The ship customization scene ("CharacterCustomizationScene"): the player's ship on its stage
// wearing the equipped skin, a button that opens the skins list and a button back to the menu
// (which asks first). The top bar's settings carry the same way back, and Escape opens them.

#include <memory>

#include "engine/core/handle.hpp"
#include "engine/ui/widgets.hpp"
#include "scenes/base_scene_view.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::engine {
class Application;
class Scene;
}  // namespace sumfire::engine

namespace sumfire {

class PlayerModel;

class CharacterCustomizationModel : public BaseSceneModel {
 public:
  static constexpr const char* BACK_TO_MAIN_MENU_QUESTION_KEY = "back_to_main_menu_question";
  static constexpr const char* MAIN_MENU_KEY = "main_menu";
  static constexpr float MUSIC_PITCH = 0.8f;
  static constexpr engine::Vector2 START_POSITION{0, -0.2f};

  explicit CharacterCustomizationModel(float orthographicSize, SceneModelOptions options = {});
  ~CharacterCustomizationModel() override;

  // None once the scene is torn down.
  const std::shared_ptr<PlayerModel>& GetPlayerModel() const { return _playerModel; }

  // Opens the skins list.
  void CustomizeShip();
  // Asks, then switches to the main menu.
  void GotoMainMenu();
  SettingsButtons CreateTopMenuSettingsButtonData() override;

 protected:
  void OnModelReady() override;
  void OnDestroyScenePreSave() override;

 private:
  void OnNewSkinEquipedEvent(const std::string& skinID);

  std::shared_ptr<PlayerModel> _playerModel;
  engine::Subscription _newSkinEquiped;
};

class CharacterCustomizationView : public BaseSceneView<CharacterCustomizationModel> {
 public:
  CharacterCustomizationView() = default;
  CharacterCustomizationView(engine::ObjectRef<engine::ui::Button> customizeButton,
                             engine::ObjectRef<engine::ui::Button> backButton,
                             engine::ObjectRef<ui::LocalizedTextDisplay> shipName)
      : _customizeButton(std::move(customizeButton)),
        _backButton(std::move(backButton)),
        _shipName(std::move(shipName)) {}
  CharacterCustomizationView(const CharacterCustomizationView& other)
      : BaseSceneView(other),
        _customizeButton(other._customizeButton),
        _backButton(other._backButton),
        _shipName(other._shipName) {}

  static void Build(engine::Scene& scene);
  // The name of the ship on show.
  std::string ShipNameText() const;

 protected:
  std::shared_ptr<CharacterCustomizationModel> CreateSceneModel() override;
  void SetLinks(CharacterCustomizationModel& sceneModel) override;
  void OnViewDestroy() override;

 private:
  engine::ObjectRef<engine::ui::Button> _customizeButton;
  engine::ObjectRef<engine::ui::Button> _backButton;
  engine::ObjectRef<ui::LocalizedTextDisplay> _shipName;
  engine::Subscription _customizeClick, _backClick, _skinChanged;

  void ShowShipName(const std::string& skinID);
};

// Registers the scene and the popups it opens.
void RegisterCharacterCustomizationScene(engine::Application& app);

}  // namespace sumfire
