#pragma once
// Booking a level's result into the player's data. A victory closes the level at once
// (which makes the next level current and, through the level state change, earns rank
// experience) and queues the completion rewards on the rewards processor; they are granted
// when the result is shown or the scene ends. A defeat counts a loss; from the second loss on
// the defeat offers to skip the level.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "progression/reward.hpp"

namespace sumfire::userdata {
class UserData;
}

namespace sumfire::gameplay {

struct CampaignVictory {
  std::int32_t PreviousLevel = 0;
  std::int32_t NewCurrentLevel = 0;
  // The rewards queued on the processor, in order.
  std::vector<std::shared_ptr<progression::Reward>> QueuedRewards;
};

struct CampaignDefeat {
  std::int32_t Level = 0;
  // Whether the level had been lost before this defeat.
  bool CanSkip = false;
};

struct CampaignResults {
  static constexpr std::int32_t MILESTONE_EVERY = 5;
  static constexpr std::int32_t FIRST_LEVEL_REWARD_AT = 1;

  // The reward identifiers a victory that made newCurrentLevel current earns.
  static std::vector<std::string> GetLevelCompletedRewardIDs(std::int32_t newCurrentLevel);
  // Processes "level_complete_progress" now and queues the completion rewards.
  static CampaignVictory BookVictory(userdata::UserData& userData);
  // Reads whether the level may be skipped, then counts the loss.
  static CampaignDefeat BookDefeat(userdata::UserData& userData);
};

}  // namespace sumfire::gameplay
