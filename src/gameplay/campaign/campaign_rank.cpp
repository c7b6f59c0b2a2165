/*
 * Turns a level's answers and losses into a signed experience change; nothing here stops it from
 * going below zero.
 */
#include "gameplay/campaign/campaign_rank.hpp"

#include <algorithm>

namespace sumfire::gameplay {

float CampaignRank::RankXPChange(std::int32_t totalCorrectAnswers,
                                 std::int32_t totalIncorrectAnswers, std::int32_t enemiesInLevel,
                                 std::int32_t lossCount) {
  const std::int32_t enemies = std::max<std::int32_t>(enemiesInLevel, 1);
  const auto quotient = static_cast<float>(totalCorrectAnswers / enemies);
  const float answersXP = std::max(quotient - ANSWER_QUOTIENT_FREE, 0.0f) * XP_PER_ANSWER_QUOTIENT;
  const float wrongXP = static_cast<float>(totalIncorrectAnswers) * XP_PER_WRONG_ANSWER_PER_ENEMY /
                        static_cast<float>(enemies);
  const float lossXP =
      static_cast<float>(std::min(std::max(lossCount, 0), MAX_COUNTED_LOSSES)) * XP_PER_LOSS;
  // With 18 right, 3 wrong, 9 enemies and 5 losses: 1.1 * 1200 = 1320, minus 750 / 9 = 83.3, minus
  // 3 * 250 = 750, gives about 486.7.
  return answersXP - wrongXP - lossXP;
}

}  // namespace sumfire::gameplay
