#pragma once
// Which challenger a duel brings and how hard it plays. A challenger wears a skin whose unlock
// quest the player has not completed yet (any challenger skin once all are unlocked); its
// difficulty follows the player's progress in the "challenger" quest for that skin: none
// active means the hardest, otherwise progress 0, 1, 2, 3+ gives Beginner, Easy, Medium,
// Hard. Without any challenger skin in the content the challenger wears the default skin.

#include <string>

#include "gameplay/campaign/challenger_ai.hpp"

namespace sumfire::userdata {
class UserQuestsData;
}

namespace sumfire::gameplay {

struct ChallengerChoice {
  static constexpr int SIDE_HITS_GOAL = 4;

  // Draws from the engine's shared generator.
  static std::string GetNextChallengerSkin(const userdata::UserQuestsData& quests);
  static ChallengerAI::Difficulty DifficultyForSkin(userdata::UserQuestsData& quests,
                                                    const std::string& skinID);
};

}  // namespace sumfire::gameplay
