#pragma once
// Turns right answers into bullets. While some served gun has room it keeps a question on
// the answer field; a right answer loads the guns it serves by a table of entries (a default
// entry and one per extra-bullets power-up), a wrong answer locks the field for the
// wrong-answer error time.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "formulas/input/math_quiz_input_proxy.hpp"
#include "framework/world/entity_filter.hpp"
#include "framework/world/entity_model.hpp"

namespace sumfire {

class TimekeeperModel;

class MathToBulletsManager : public IQuizRequester {
 public:
  static constexpr const char* MATH_TO_BULLETS_FEATURE_TAG = "MathToBulletsManager";
  static constexpr const char* MATH_TO_BULELTS_DEFAULT_ENTRY_ID = "_MathToBulletsEntryDefault_";
  static constexpr int DEFAULT_BULLETS_GAIN_PER_ANSWER_VALUE = 1;
  static constexpr float DEFAULT_WRONG_ANSWER_ERROR_TIME_VALUE = 2.0f;
  static constexpr int DEFAULT_CORRECT_ANSWERS_MODULO = 1;
  static constexpr const char* WRONG_ANSWER_ERROR_KEY = "wrong_answer_error";

  // Every right answer whose streak count is a multiple of Modulo loads BulletAmount bullets.
  struct MathToBulletEntry {
    int BulletAmount = DEFAULT_BULLETS_GAIN_PER_ANSWER_VALUE;
    int Modulo = DEFAULT_CORRECT_ANSWERS_MODULO;
    bool operator==(const MathToBulletEntry&) const = default;
  };

  MathToBulletsManager(const std::shared_ptr<TimekeeperModel>& timekeeperModel,
                       std::shared_ptr<MathQuizInputProxy> mathQuizInputProxy);
  ~MathToBulletsManager() override;
  MathToBulletsManager(const MathToBulletsManager&) = delete;
  MathToBulletsManager& operator=(const MathToBulletsManager&) = delete;

  bool IsActive() const { return _isActive; }
  void SetActive(bool activeState);
  // Switches off, empties the field and drops every reference; the manager is spent.
  void Clean();

  // Adds or replaces the entry. A modulo of 0 cannot be evaluated: it is read as 1, with a
  // warning. Amounts above the largest int are capped.
  void SetMathToBulletsEntry(const std::string& id, unsigned bulletAmount, unsigned modulo);
  void RemoveMathToBulletsEntry(const std::string& id);
  const std::map<std::string, MathToBulletEntry>& Entries() const { return _entries; }

  float WrongAnswerErrorTime() const { return _wrongAnswerErrorTime; }
  // A time that is not a finite number of at least 0 is refused with a warning.
  void SetWrongAnswerErrorTime(float timeInSeconds);

  // The served guns (tagged, with an enabled bullet holder) that are not full.
  std::vector<std::shared_ptr<EntityModel>> GetBulletRequiredEntities() const;

  void RequestedQuizAnswered(bool correctAnswer, float answer,
                             const MathInputFieldModel::MathInputInfoData& inputInfoData,
                             const formulas::FormulaCalcResult& quizFormula) override;
  void RequestedQuizRemoved() override;
  void RequestedErrorRemoved() override {}

 private:
  void OnFrameTick();

  bool _isActive = false;
  float _wrongAnswerErrorTime = DEFAULT_WRONG_ANSWER_ERROR_TIME_VALUE;
  std::shared_ptr<MathQuizInputProxy> _proxy;
  std::weak_ptr<TimekeeperModel> _timekeeperModel;
  std::shared_ptr<EntityFilter<EntityModel>> _filter;
  std::map<std::string, MathToBulletEntry> _entries;
  engine::Subscription _tick;
  engine::LifeToken _life;
};

}  // namespace sumfire
