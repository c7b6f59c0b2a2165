/*
 * Builds one record per question from the field's events. Setup starts the record, frame ticks add
 * time to it until an answer is written in, and removal ends it. The field raises the answer
 * before the removal, so an answered record is complete when it ends, and a question removed
 * unanswered leaves UserAnswer empty.
 */
#include "formulas/input/math_input_data_tracker.hpp"

#include "formulas/input/math_input_field_model.hpp"
#include "framework/core/timekeeper_model.hpp"

namespace sumfire {

MathInputDataTracker::MathInputDataTracker(
    const std::shared_ptr<MathInputFieldModel>& mathInputFieldModel,
    const std::shared_ptr<TimekeeperModel>& timekeeperModel)
    : _timekeeperModel(timekeeperModel) {
  if (timekeeperModel) {
    _tick = timekeeperModel->ListenToFrameTick(Life(), [this](float dt, float scale) {
      if (IsCleaned() || !_trackedQuestion) return;
      MathInputTrackData record = CurrentTrackingData();
      // The time stops with the answer, though the record stays open until the question is
      // removed.
      if (record.UserAnswer) return;
      // A frame of 0.02 s at scale 0.5 adds 0.01 s; a scale of 0 adds nothing.
      record.TimeToGiveAnswer += static_cast<double>(dt * scale);
      SetCurrentTrackingData(std::move(record));
    });
  }
  if (!mathInputFieldModel) return;
  _setup = mathInputFieldModel->FormulaToQuizSetupEvent().Subscribe(
      Life(), [this](const formulas::FormulaCalcResult& question, const std::vector<float>& fakes) {
        if (IsCleaned()) return;
        _trackedQuestion = question;
        MathInputTrackData record;
        record.EquationString = question.FinalFormulaString;
        record.Answer = question.Answer;
        record.FakeAnswers = fakes;
        StartTracking(std::move(record));
      });
  _answered = mathInputFieldModel->AnswerGivenEvent().Subscribe(
      Life(), [this](bool, float answer, const MathInputFieldModel::MathInputInfoData&,
                     const formulas::FormulaCalcResult&) {
        if (IsCleaned() || !_trackedQuestion) return;
        MathInputTrackData record = CurrentTrackingData();
        record.UserAnswer = answer;
        SetCurrentTrackingData(std::move(record));
      });
  _removed = mathInputFieldModel->FormulaToQuizRemovedEvent().Subscribe(Life(), [this] {
    if (IsCleaned() || !_trackedQuestion) return;
    // Cleared first, so IsTrackingQuestion is already false while the record ends.
    _trackedQuestion.reset();
    EndCurrentTracking();
  });
}

MathInputDataTracker::~MathInputDataTracker() {
  // The handlers capture this, so none may outlive the tracker.
  Unsubscribe();
}

void MathInputDataTracker::Unsubscribe() {
  _setup.Reset();
  _answered.Reset();
  _removed.Reset();
  _tick.Reset();
  _timekeeperModel.reset();
}

void MathInputDataTracker::Clean() {
  // Subscriptions end before the base is cleaned, so no later event starts or changes a record.
  Unsubscribe();
  _trackedQuestion.reset();
  BaseDataTracker<MathInputTrackData>::Clean();
}

}  // namespace sumfire
