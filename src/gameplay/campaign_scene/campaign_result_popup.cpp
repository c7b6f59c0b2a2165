/*
 * Builds the popup models for the power-up choice and for the end of a level, and returns them to
 * the caller without opening them. Victory and defeat share one form: a title, a description, a
 * positive button that loads the game scene again and a neutral one that loads the main menu.
 */
#include "gameplay/campaign_scene/campaign_result_popup.hpp"

#include <string>

#include "gameplay/campaign_scene/math_game_model.hpp"
#include "localization/localization_system.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_manager.hpp"
#include "ui/popups/generic_popup_model.hpp"
#include "ui/powerups/power_ups_usage_popup_model.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::gameplay {

namespace {

// The callback holds the scene manager weakly, so a popup left open does not keep it alive, and a
// press after it is gone does nothing. The scene name is kept as a bare pointer, so pass a
// constant that outlives the popup.
std::function<void()> SwitchTo(MathGameModel& game, const char* scene) {
  std::weak_ptr<SceneManagerModel> scenes = game.GetSceneManagerModel();
  return [scenes, scene] {
    if (auto manager = scenes.lock()) manager->SwitchScene(scene);
  };
}

}  // namespace

std::shared_ptr<BasePopupModel> CampaignResultPopup::CreatePowerUpSelection(
    userdata::UserData& userData, std::function<void(const data::ItemData&)> selected) {
  return MakeModel<PowerUpsUsagePopupModel>(userData.WalletData(), userData.InventoryData(),
                                            std::move(selected));
}

std::shared_ptr<BasePopupModel> CampaignResultPopup::CreateVictory(MathGameModel& game,
                                                                   const CampaignVictory& victory) {
  auto& loc = localization::Localization::Instance();
  // Both level numbers are raised by one for display: PreviousLevel 0 and NewCurrentLevel 1 are
  // shown as 1 and 2.
  localization::LocalizedString description = loc.LocalizeFormat(
      VICTORY_DESCRIPTION_KEY,
      {loc.Localize(victory.PreviousLevel + 1), loc.Localize(victory.NewCurrentLevel + 1)});
  return GenericPopupModel::BuildPopup(loc.Localize("victory_title"), description)
      .AddGenericButton(GenericPopupModel::ButtonType::Positive, loc.Localize(NEXT_LEVEL_KEY),
                        SwitchTo(game, SceneGlobals::GAME))
      .AddGenericButton(GenericPopupModel::ButtonType::Neutral, loc.Localize("main_menu"),
                        SwitchTo(game, SceneGlobals::MAIN_MENU))
      .SetSize(GenericPopupModel::GenericSize::Large)
      .Result();
}

std::shared_ptr<BasePopupModel> CampaignResultPopup::CreateDefeat(MathGameModel& game,
                                                                  const CampaignDefeat& defeat) {
  (void)defeat;
  auto& loc = localization::Localization::Instance();
  return GenericPopupModel::BuildPopup(loc.Localize("defeat_title"),
                                       loc.Localize("defeat_description"))
      .AddGenericButton(GenericPopupModel::ButtonType::Positive, loc.Localize("retry"),
                        SwitchTo(game, SceneGlobals::GAME))
      .AddGenericButton(GenericPopupModel::ButtonType::Neutral, loc.Localize("main_menu"),
                        SwitchTo(game, SceneGlobals::MAIN_MENU))
      .SetSize(GenericPopupModel::GenericSize::Large)
      .Result();
}

}  // namespace sumfire::gameplay
