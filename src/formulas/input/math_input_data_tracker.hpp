#pragma once
// Records every question of one answer field: the equation, the answers offered, the player's
// answer (none when the question went away unanswered) and the scaled game time it took.

#include <memory>
#include <optional>

#include "engine/core/event.hpp"
#include "formulas/formula.hpp"
#include "framework/world/data_tracker.hpp"
#include "userdata/math_input_track_data.hpp"

namespace sumfire {

class MathInputFieldModel;
class TimekeeperModel;

class MathInputDataTracker : public BaseDataTracker<MathInputTrackData> {
 public:
  MathInputDataTracker(const std::shared_ptr<MathInputFieldModel>& mathInputFieldModel,
                       const std::shared_ptr<TimekeeperModel>& timekeeperModel);
  ~MathInputDataTracker() override;

  bool IsTrackingQuestion() const { return _trackedQuestion.has_value(); }
  void Clean() override;

 private:
  void Unsubscribe();

  std::weak_ptr<TimekeeperModel> _timekeeperModel;
  std::optional<formulas::FormulaCalcResult> _trackedQuestion;
  engine::Subscription _setup;
  engine::Subscription _answered;
  engine::Subscription _removed;
  engine::Subscription _tick;
};

}  // namespace sumfire
