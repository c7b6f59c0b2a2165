#pragma once
// The campaign rank experience a beaten (or skipped) level earns:
//   xp' = xp + max(q - 0.9, 0) * 1200 - wrong * 250 / enemies - min(max(losses, 0), 3) * 250
// where q = right answers / enemies as a whole-number quotient (8 right answers for 9 enemies
// give 0, 9 to 17 give 1, 18 give 2) and everything else is 32-bit float arithmetic.

#include <cstdint>

namespace sumfire::gameplay {

struct CampaignRank {
  static constexpr float ANSWER_QUOTIENT_FREE = 0.9f;
  static constexpr float XP_PER_ANSWER_QUOTIENT = 1200.0f;
  static constexpr float XP_PER_WRONG_ANSWER_PER_ENEMY = 250.0f;
  static constexpr float XP_PER_LOSS = 250.0f;
  static constexpr std::int32_t MAX_COUNTED_LOSSES = 3;

  // The change of the rank experience. enemiesInLevel below 1 counts as 1.
  static float RankXPChange(std::int32_t totalCorrectAnswers, std::int32_t totalIncorrectAnswers,
                            std::int32_t enemiesInLevel, std::int32_t lossCount);
  static float NewRankXP(float rankXP, std::int32_t totalCorrectAnswers,
                         std::int32_t totalIncorrectAnswers, std::int32_t enemiesInLevel,
                         std::int32_t lossCount) {
    return rankXP +
           RankXPChange(totalCorrectAnswers, totalIncorrectAnswers, enemiesInLevel, lossCount);
  }
};

}  // namespace sumfire::gameplay
