/*
 * Gathers the user's current level, rank settings and quest data into one plan. The level index is
 * read first because the seed, opening, figures and duel check all derive from it.
 */
#include "gameplay/campaign/campaign_level_plan.hpp"

#include "formulas/formula_manager.hpp"
#include "gameplay/campaign/challenger_choice.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::gameplay {

bool CampaignLevelPlan::IsChallengerLevel(std::int32_t levelIndex) {
  return levelIndex >= 0 && levelIndex % CHALLENGER_EVERY == CHALLENGER_AT;
}

CampaignLevelPlan CampaignLevelPlan::ForCurrentLevel(userdata::UserData& userData,
                                                     bool challengerTracked) {
  CampaignLevelPlan plan;
  plan.LevelIndex = userData.LevelsData()->CurrentLevel;
  plan.LevelRandomSeed = formulas::CampaignFormulaRules::LevelRandomSeed(plan.LevelIndex);
  plan.LevelOpening = plan.LevelIndex == 0 ? Opening::Intro : Opening::PowerUpSelection;
  plan.Figures = CampaignLevelFigures::ForLevel(
      plan.LevelIndex, userData.StatsData()->GetCurrentCampaignLevelSettings());
  // A duel already tracked leaves Challenger empty, even at index 4 or 9.
  if (!challengerTracked && IsChallengerLevel(plan.LevelIndex)) {
    ChallengerPlan challenger;
    // The skin is picked before the difficulty, which is looked up for that very skin.
    challenger.SkinID = ChallengerChoice::GetNextChallengerSkin(*userData.QuestsData());
    challenger.Difficulty =
        ChallengerChoice::DifficultyForSkin(*userData.QuestsData(), challenger.SkinID);
    challenger.SideHitsGoal = ChallengerChoice::SIDE_HITS_GOAL;
    plan.Challenger = challenger;
  }
  return plan;
}

}  // namespace sumfire::gameplay
