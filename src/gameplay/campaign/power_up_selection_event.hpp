#pragma once
// The power-up choice before every level but the first: opens the level's power-up popup and
// ends when that popup, as the last open popup, has closed. A level that cannot show the choice
// goes straight on.

#include <memory>

#include "engine/core/lifetime.hpp"
#include "gameplay/campaign/campaign_level.hpp"
#include "timeline/timeline_event.hpp"

namespace sumfire::gameplay {

class PowerUpSelectionEvent final
    : public timeline::BaseTimelineEvent<timeline::BaseTimelineEventData, ICampaignLevel> {
 public:
  PowerUpSelectionEvent() = default;
  ~PowerUpSelectionEvent() override;

  bool IsPopupOpen() const { return _popupOpen; }

 protected:
  void EventActivated() override;
  void ExecuteEndingTypeEffect(const std::optional<std::string>& endingType) override;

 private:
  engine::LifeToken _life;
  bool _popupOpen = false;
};

}  // namespace sumfire::gameplay
