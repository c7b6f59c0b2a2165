#pragma once
// The popups the level state opens: the power-up choice before a level and the result after
// it. Until the dedicated result popups exist the result is a message popup with the level's
// outcome and the ways on (next level or retry, and the menu); the rewards themselves are
// booked by the rewards processor, never by the popup.

#include <functional>
#include <memory>

#include "gameplay/campaign/campaign_results.hpp"

namespace sumfire {
class BasePopupModel;
namespace data {
class ItemData;
}
namespace userdata {
class UserData;
}
}  // namespace sumfire

namespace sumfire::gameplay {

class MathGameModel;

struct CampaignResultPopup {
  static constexpr const char* VICTORY_DESCRIPTION_KEY = "campaign_victory_description";
  static constexpr const char* NEXT_LEVEL_KEY = "campaign_next_level";

  static std::shared_ptr<BasePopupModel> CreatePowerUpSelection(
      userdata::UserData& userData, std::function<void(const data::ItemData&)> selected);
  static std::shared_ptr<BasePopupModel> CreateVictory(MathGameModel& game,
                                                       const CampaignVictory& victory);
  static std::shared_ptr<BasePopupModel> CreateDefeat(MathGameModel& game,
                                                      const CampaignDefeat& defeat);
};

}  // namespace sumfire::gameplay
