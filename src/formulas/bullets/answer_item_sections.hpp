#pragma once
// The answer power-ups: item sections that turn item features into changes of the answer
// machinery (extra bullets per answer streak, a different wrong-answer lock, a different
// number of fake answers for some questions). Each restores what it changed on Clean().

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "progression/base_item_process_section.hpp"

namespace sumfire {

class MathToBulletsManager;
class MathInputFieldModel;

// "extra_bullets_gain": one more bullets entry per feature ("amount" bullets on every
// "modulo"-th right answer in a row; both 1 when absent or unreadable).
class ExtraBulletsGainFeaturePS : public progression::BaseItemProcessSection {
 public:
  static constexpr const char* MULTI_BULLETS_FEATURE_ID = "extra_bullets_gain";
  static constexpr const char* PARAM_AMOUNT = "amount";
  static constexpr const char* PARAM_MODULO = "modulo";

  explicit ExtraBulletsGainFeaturePS(std::shared_ptr<MathToBulletsManager> manager)
      : _manager(std::move(manager)) {}

  void Clean() override;
  bool CanProcess(const data::ItemData& itemData,
                  const std::vector<data::ItemFeatureData>& featuresDataArray) override;
  void Process(const data::ItemData& itemData,
               const std::vector<data::ItemFeatureData>& featuresDataArray) override;

 private:
  std::shared_ptr<MathToBulletsManager> _manager;
  std::vector<data::ItemFeatureData> _appliedFeatures;
};

// "answer_error_time_override": the wrong-answer lock lasts "time_override" seconds.
class ErrorTimeOverrideFeaturePS : public progression::BaseItemProcessSection {
 public:
  static constexpr const char* ERROR_TIME_OVERRIDE_FEATURE_ID = "answer_error_time_override";
  static constexpr const char* PARAM_TIME_OVERRIDE = "time_override";

  explicit ErrorTimeOverrideFeaturePS(std::shared_ptr<MathToBulletsManager> manager)
      : _manager(std::move(manager)) {}

  void Clean() override;
  bool CanProcess(const data::ItemData& itemData,
                  const std::vector<data::ItemFeatureData>& featuresDataArray) override;
  void Process(const data::ItemData& itemData,
               const std::vector<data::ItemFeatureData>& featuresDataArray) override;

 private:
  std::shared_ptr<MathToBulletsManager> _manager;
};

// "fake_answers_modifier": "fake_answers_amount" fake answers (2 when absent) for the next
// "active_for" questions (-1 or absent: until replaced). A limited modifier cannot be
// replaced; an endless one waits while a newer one runs.
class FakeAnsersModifierPS : public progression::BaseItemProcessSection {
 public:
  static constexpr const char* FAKE_ANSWERS_MODIFIER_FEATURE_ID = "fake_answers_modifier";
  static constexpr const char* PARAM_AMOUNT = "fake_answers_amount";
  static constexpr const char* PARAM_ACTIVE_FOR = "active_for";
  static constexpr int ACTIVE_FOR_ENDLESS = -1;

  struct ActiveModifier {
    int FakeAnswersAmount = 2;
    int ActiveFor = ACTIVE_FOR_ENDLESS;
    bool operator==(const ActiveModifier&) const = default;
  };

  explicit FakeAnsersModifierPS(const std::shared_ptr<MathInputFieldModel>& inputField);
  ~FakeAnsersModifierPS() override;

  void Clean() override;
  bool CanProcess(const data::ItemData& itemData,
                  const std::vector<data::ItemFeatureData>& featuresDataArray) override;
  void Process(const data::ItemData& itemData,
               const std::vector<data::ItemFeatureData>& featuresDataArray) override;

  const std::shared_ptr<ActiveModifier>& Active() const { return _activeModifier; }
  std::size_t WaitingCount() const { return _waitingModifiers.size(); }

 private:
  void SetNewModifier(std::shared_ptr<ActiveModifier> modifier);
  std::shared_ptr<ActiveModifier> FindNextModifier() const;
  void OnQuizSetup();

  std::weak_ptr<MathInputFieldModel> _inputField;
  std::shared_ptr<ActiveModifier> _activeModifier;
  int _questionsUnderModifier = 0;
  std::vector<std::shared_ptr<ActiveModifier>> _waitingModifiers;
  engine::Subscription _setup;
};

}  // namespace sumfire
