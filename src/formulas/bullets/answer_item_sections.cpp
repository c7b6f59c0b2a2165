/*
 * Applies item features to the bullets manager and the math input field, and takes the effects
 * back. CanProcess tells whether an item carries the feature type a section handles, Process reads
 * the parameters and applies them, and Clean undoes the result and lets go of the target. After
 * Clean the two manager-based sections ignore further Process calls. The fake answer section also
 * keeps state between questions: it counts quiz setups and swaps modifiers when a limited one runs
 * out.
 */
#include "formulas/bullets/answer_item_sections.hpp"

#include <algorithm>
#include <cmath>

#include "data/database/properties.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "formulas/bullets/math_to_bullets_manager.hpp"
#include "formulas/input/math_input_field_model.hpp"

namespace sumfire {
namespace {

bool HasFeature(const std::vector<data::ItemFeatureData>& features, const char* type) {
  return std::any_of(features.begin(), features.end(),
                     [type](const data::ItemFeatureData& f) { return f.FeatureType == type; });
}

// Missing parameters and a missing key both give false, so callers need just one fallback.
bool TryRead(const data::ItemFeatureData& feature, const char* key, data::Property& property) {
  return feature.Parameters && feature.Parameters->TryGetProp(key, property);
}

}  // namespace

// --- extra bullets ---------------------------------------------------------------------

bool ExtraBulletsGainFeaturePS::CanProcess(const data::ItemData&,
                                           const std::vector<data::ItemFeatureData>& features) {
  return HasFeature(features, MULTI_BULLETS_FEATURE_ID);
}

void ExtraBulletsGainFeaturePS::Process(const data::ItemData&,
                                        const std::vector<data::ItemFeatureData>& features) {
  if (!_manager) return;
  for (const auto& feature : features) {
    if (feature.FeatureType != MULTI_BULLETS_FEATURE_ID) continue;
    // Kept because Clean needs the ids of the entries it has to remove.
    _appliedFeatures.push_back(feature);
    data::Property property;
    const unsigned amount = TryRead(feature, PARAM_AMOUNT, property) ? property.GetUInt(1) : 1;
    unsigned modulo = TryRead(feature, PARAM_MODULO, property) ? property.GetUInt(1) : 1;
    // "Every 0th answer" has no meaning; reading it as 1 grants the bullets on every right answer.
    if (modulo == 0) {
      engine::Log::Warning(engine::Format(
          "ExtraBulletsGainFeaturePS: feature \"{0}\" has a modulo of 0; it is read as 1.",
          feature.DataID()));
      modulo = 1;
    }
    // The feature's id is the key, which lets several features hold separate entries and lets
    // Clean remove exactly these.
    _manager->SetMathToBulletsEntry(feature.DataID(), amount, modulo);
  }
}

// The manager is released last, since the removals go through it. A second call finds no manager
// and an empty list, and does nothing.
void ExtraBulletsGainFeaturePS::Clean() {
  if (_manager)
    for (const auto& feature : _appliedFeatures)
      _manager->RemoveMathToBulletsEntry(feature.DataID());
  _appliedFeatures.clear();
  _manager.reset();
}

// --- error time ------------------------------------------------------------------------

bool ErrorTimeOverrideFeaturePS::CanProcess(const data::ItemData&,
                                            const std::vector<data::ItemFeatureData>& features) {
  return HasFeature(features, ERROR_TIME_OVERRIDE_FEATURE_ID);
}

void ErrorTimeOverrideFeaturePS::Process(const data::ItemData&,
                                         const std::vector<data::ItemFeatureData>& features) {
  if (!_manager) return;
  for (const auto& feature : features) {
    if (feature.FeatureType != ERROR_TIME_OVERRIDE_FEATURE_ID) continue;
    data::Property property;
    float value = 0;
    // An absent parameter is skipped silently; a present but unusable one gets the warning below.
    if (!TryRead(feature, PARAM_TIME_OVERRIDE, property)) continue;
    // The finite check is needed for NaN, which would pass the test for negative values because
    // comparisons with it are false. Zero is accepted.
    if (!property.TryGetFloat(value) || !std::isfinite(value) || value < 0.0f) {
      engine::Log::Warning(engine::Format(
          "ErrorTimeOverrideFeaturePS: feature \"{0}\" has the time override \"{1}\", which is "
          "not a number of seconds of at least 0; the error time is left as it is.",
          feature.DataID(), property.GetString("")));
      continue;
    }
    // There is one error time, so the last valid feature wins: 2 followed by 3 leaves 3.
    _manager->SetWrongAnswerErrorTime(value);
  }
}

void ErrorTimeOverrideFeaturePS::Clean() {
  if (_manager)
    _manager->SetWrongAnswerErrorTime(MathToBulletsManager::DEFAULT_WRONG_ANSWER_ERROR_TIME_VALUE);
  _manager.reset();
}

// --- fake answers ----------------------------------------------------------------------

FakeAnsersModifierPS::FakeAnsersModifierPS(const std::shared_ptr<MathInputFieldModel>& inputField)
    : _inputField(inputField) {
  if (inputField) {
    // The callback captures this, so the subscription must not outlive the section; both the
    // destructor and Clean drop it.
    _setup = inputField->FormulaToQuizSetupEvent().Subscribe(
        [this](const formulas::FormulaCalcResult&, const std::vector<float>&) { OnQuizSetup(); });
  }
}

FakeAnsersModifierPS::~FakeAnsersModifierPS() {
  _setup.Reset();
}

bool FakeAnsersModifierPS::CanProcess(const data::ItemData&,
                                      const std::vector<data::ItemFeatureData>& features) {
  return HasFeature(features, FAKE_ANSWERS_MODIFIER_FEATURE_ID);
}

void FakeAnsersModifierPS::Process(const data::ItemData&,
                                   const std::vector<data::ItemFeatureData>& features) {
  for (const auto& feature : features) {
    if (feature.FeatureType != FAKE_ANSWERS_MODIFIER_FEATURE_ID) continue;
    auto modifier = std::make_shared<ActiveModifier>();
    data::Property property;
    modifier->FakeAnswersAmount =
        TryRead(feature, PARAM_AMOUNT, property)
            ? property.GetInt(MathInputFieldModel::DEFAULT_FAKE_ANSWERS_AMOUNT)
            : MathInputFieldModel::DEFAULT_FAKE_ANSWERS_AMOUNT;
    modifier->ActiveFor = TryRead(feature, PARAM_ACTIVE_FOR, property)
                              ? property.GetInt(ACTIVE_FOR_ENDLESS)
                              : ACTIVE_FOR_ENDLESS;
    // While a limited modifier runs, a new one is dropped, not queued.
    if (_activeModifier && _activeModifier->ActiveFor != ACTIVE_FOR_ENDLESS) continue;
    // The endless modifier steps aside and can return later: endless A, then B for 3 questions,
    // gives B for three setups and then A again.
    if (_activeModifier) _waitingModifiers.push_back(_activeModifier);
    SetNewModifier(modifier);
  }
}

// Passing null just ends the current modifier. The default amount is set before that early return,
// so the field is never left with the old modifier's amount.
void FakeAnsersModifierPS::SetNewModifier(std::shared_ptr<ActiveModifier> modifier) {
  auto field = _inputField.lock();
  if (field) field->SetFakeAnswersAmount(MathInputFieldModel::DEFAULT_FAKE_ANSWERS_AMOUNT);
  _activeModifier.reset();
  _questionsUnderModifier = 0;
  if (!modifier) return;
  // Compares pointers, not contents, so another waiting modifier with the same numbers stays. It
  // must run before the move below, which empties the parameter.
  std::erase(_waitingModifiers, modifier);
  _activeModifier = std::move(modifier);
  if (field) field->SetFakeAnswersAmount(_activeModifier->FakeAnswersAmount);
}

// Takes the modifier that has waited longest, except that a limited one goes ahead of an endless
// one at the front. Removing it from the list is left to SetNewModifier.
std::shared_ptr<FakeAnsersModifierPS::ActiveModifier> FakeAnsersModifierPS::FindNextModifier()
    const {
  if (_waitingModifiers.empty()) return nullptr;
  if (_waitingModifiers.front()->ActiveFor == ACTIVE_FOR_ENDLESS) {
    for (const auto& waiting : _waitingModifiers)
      if (waiting->ActiveFor != ACTIVE_FOR_ENDLESS) return waiting;
  }
  return _waitingModifiers.front();
}

void FakeAnsersModifierPS::OnQuizSetup() {
  if (!_activeModifier || _activeModifier->ActiveFor == ACTIVE_FOR_ENDLESS) return;
  ++_questionsUnderModifier;
  // With ActiveFor 3, the third setup since activation makes the switch. A value of 0, or a
  // negative one other than -1, ends at the first setup, since 1 is already at least that.
  if (_questionsUnderModifier >= _activeModifier->ActiveFor) SetNewModifier(FindNextModifier());
}

// The order matters: the queue and the subscription go first so that nothing can take over, and
// the field is released last because SetNewModifier needs it to restore the default amount.
void FakeAnsersModifierPS::Clean() {
  _waitingModifiers.clear();
  _setup.Reset();
  SetNewModifier(nullptr);
  _inputField.reset();
}

}  // namespace sumfire
