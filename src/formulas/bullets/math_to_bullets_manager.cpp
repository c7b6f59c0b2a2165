/*
 * Each frame tick while active looks for tagged entities whose BulletsHolderComp has room, and
 * asks the proxy for a formula or an empty quiz to match. The proxy reports back through
 * RequestedQuizAnswered, where a right answer is run through the entry table and a wrong one
 * starts a timed error. Requests pass `this` as the requester, so Clean withdraws it from the
 * proxy before the object goes away.
 */
#include "formulas/bullets/math_to_bullets_manager.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/filter_rules.hpp"
#include "framework/world/model_tags.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "localization/localization_system.hpp"

namespace sumfire {

MathToBulletsManager::MathToBulletsManager(const std::shared_ptr<TimekeeperModel>& timekeeperModel,
                                           std::shared_ptr<MathQuizInputProxy> mathQuizInputProxy)
    : _proxy(std::move(mathQuizInputProxy)), _timekeeperModel(timekeeperModel) {
  // The rule is gathered by static calls between the opening one and CloseConstruct, so these
  // three statements must stay together and in this order.
  FilterRules::OpenConstructHasAllTags(MATH_TO_BULLETS_FEATURE_TAG);
  FilterRules::AddComponentToConstruct<BulletsHolderComp>(true);
  _filter = EntityFilter<EntityModel>::Create(FilterRules::CloseConstruct());
  if (_proxy) _proxy->RequestEmptyQuiz(this);
  SetMathToBulletsEntry(MATH_TO_BULELTS_DEFAULT_ENTRY_ID, DEFAULT_BULLETS_GAIN_PER_ANSWER_VALUE,
                        DEFAULT_CORRECT_ANSWERS_MODULO);
  // Comes last because ticks start here and OnFrameTick needs the filter and the proxy in place.
  SetActive(true);
}

MathToBulletsManager::~MathToBulletsManager() {
  Clean();
}

void MathToBulletsManager::SetActive(bool activeState) {
  // Stops a second SetActive(true) from subscribing to the tick again.
  if (activeState == _isActive) return;
  _isActive = activeState;
  if (activeState) {
    if (auto clock = _timekeeperModel.lock())
      _tick = clock->ListenToFrameTick(_life, [this](float, float) { OnFrameTick(); });
    return;
  }
  _tick.Reset();
  if (_proxy) _proxy->RequestEmptyQuiz(this);
}

void MathToBulletsManager::Clean() {
  SetActive(false);
  if (_proxy) {
    // Repeated here because SetActive(false) returns early, without emptying the field, when the
    // manager was already inactive. The null checks let the destructor run Clean again after an
    // explicit call.
    _proxy->RequestEmptyQuiz(this);
    _proxy->ForgetRequester(this);
  }
  _proxy.reset();
  _timekeeperModel.reset();
  if (_filter) _filter->Clean();
  _filter.reset();
}

void MathToBulletsManager::SetMathToBulletsEntry(const std::string& id, unsigned bulletAmount,
                                                 unsigned modulo) {
  if (modulo == 0) {
    engine::Log::Warning(engine::Format(
        "MathToBulletsManager: entry \"{0}\" has a modulo of 0; it is read as 1.", id));
    modulo = 1;
  }
  MathToBulletEntry entry;
  // The cap is taken before the cast, so 3000000000 becomes 2147483647 and not a negative int. For
  // the modulo it also keeps the divisor used on answers at 1 or more.
  entry.BulletAmount = static_cast<int>(std::min<unsigned>(bulletAmount, INT_MAX));
  entry.Modulo = static_cast<int>(std::min<unsigned>(modulo, INT_MAX));
  _entries[id] = entry;
}

void MathToBulletsManager::RemoveMathToBulletsEntry(const std::string& id) {
  _entries.erase(id);
}

void MathToBulletsManager::SetWrongAnswerErrorTime(float timeInSeconds) {
  // NaN compares false with 0, so the range test alone would let it through.
  if (!std::isfinite(timeInSeconds) || timeInSeconds < 0.0f) {
    engine::Log::Warning(engine::Format(
        "MathToBulletsManager: the wrong-answer error time {0} is not a number of seconds of at "
        "least 0; it stays {1}.",
        timeInSeconds, _wrongAnswerErrorTime));
    return;
  }
  _wrongAnswerErrorTime = timeInSeconds;
}

std::vector<std::shared_ptr<EntityModel>> MathToBulletsManager::GetBulletRequiredEntities() const {
  if (!_filter) return {};
  return _filter->GetAll([](const std::shared_ptr<EntityModel>& entity) {
    auto holder = entity->GetComponent<BulletsHolderComp>();
    return holder && !holder->IsFull();
  });
}

void MathToBulletsManager::OnFrameTick() {
  if (!_isActive || !_proxy) return;
  if (GetBulletRequiredEntities().empty()) {
    _proxy->RequestEmptyQuiz(this);
  } else if (!_proxy->IsCurrentQuizDisplayer(this)) {
    _proxy->RequestQuizFormula(this);
  }
}

void MathToBulletsManager::RequestedQuizAnswered(
    bool correctAnswer, float, const MathInputFieldModel::MathInputInfoData& inputInfoData,
    const formulas::FormulaCalcResult&) {
  if (!_proxy) return;
  // An answer that arrives while inactive gets the error too, even when it is right.
  if (!_isActive || !correctAnswer) {
    _proxy->RequestError(this,
                         localization::Localization::Instance().Localize(WRONG_ANSWER_ERROR_KEY),
                         _wrongAnswerErrorTime);
    return;
  }
  const bool fieldHasTags = _proxy->HasTags();
  for (const auto& entity : GetBulletRequiredEntities()) {
    // A field without tags serves each entity that has room; with tags, an entity must share at
    // least one, and one without tags is skipped.
    if (fieldHasTags) {
      const auto& tags = entity->GetModelTags();
      if (!tags || !_proxy->HasAnyOfTags(tags->GetTags())) continue;
    }
    auto holder = entity->GetComponent<BulletsHolderComp>();
    if (!holder) continue;
    for (const auto& [id, entry] : _entries) {
      // Entries add up: at a streak of 6, entries of 1 bullet at modulo 1 and 5 at modulo 3 give 6
      // bullets, at a streak of 7 only 1. Room is not checked again between entries.
      if (inputInfoData.ConsecutiveCorrectAnswers % entry.Modulo == 0)
        holder->AddBullets(entry.BulletAmount);
    }
  }
}

void MathToBulletsManager::RequestedQuizRemoved() {
  if (_proxy) _proxy->RequestEmptyQuiz(this);
}

}  // namespace sumfire
