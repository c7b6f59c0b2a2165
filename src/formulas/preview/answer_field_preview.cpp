/*
 * Builds a small scene around the answer field and runs it with its own set of models.
 * BuildPreview creates the views first and passes references to them in Setup; OnCreated then
 * makes the models, links them to those views and subscribes to their events. From there the frame
 * tick drives Fire, which spends bullets, while given answers and bullet changes lead to
 * ShowStatistics. OnDestroyed takes everything apart again, users before the things they use.
 */
#include "formulas/preview/answer_field_preview.hpp"

#include "audio/audio_manager_model.hpp"
#include "audio/audio_manager_view.hpp"
#include "engine/core/application.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "formulas/bullets/math_to_bullets_manager.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/formula_manager.hpp"
#include "formulas/input/math_input_data_tracker.hpp"
#include "formulas/input/math_input_field_layout.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "formulas/input/math_input_field_view.hpp"
#include "formulas/input/math_quiz_input_proxy.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/core/timekeeper_view.hpp"
#include "framework/world/entity_model.hpp"
#include "framework/world/model_tags.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "localization/localization_system.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::ui::RectTransform;

// The practice gun: a tagged entity with a magazine.
struct PracticeGun : EntityModel {
  // Registration is put off until the body has added the tag and the magazine, so whoever meets
  // the gun through its registration finds it complete.
  PracticeGun() : EntityModel(DeferRegistration{}, {0, 0, 0}) {
    GetModelTags()->AddTag(CombatTags::MATH_TO_BULLETS);
    AddComponent<BulletsHolderComp>()->SetMaxBullets(AnswerFieldPreview::MAGAZINE);
    RegisterSelfAsEntity();
  }
};

// Lines hang from the top centre of the parent, so a more negative y is further down. Without a
// key the line starts blank and its text is set later.
ui::LocalizedTextDisplay& Line(SceneObject& parent, const std::string& name, float y, int size,
                               const std::string& key = {}) {
  SceneObject& o = parent.CreateChild(name);
  o.AddComponent<RectTransform>(Vector2{0.5f, 1}, Vector2{0.5f, 1}, Vector2{0, y},
                                Vector2{980, 90});
  auto& text = o.AddComponent<engine::ui::Text>("", size, Color{1.0f, 0.965f, 0.847f, 1});
  // The labels take no pointer hits.
  text.SetRaycastTarget(false);
  return o.AddComponent<ui::LocalizedTextDisplay>(key);
}

void BuildPreview(engine::Scene& scene) {
  scene.CreateObject("Main Camera")
      .AddComponent<engine::Camera>(5.0f)
      .SetBackgroundColor(Color{0.043f, 0.063f, 0.188f, 1});
  // Filled step by step below, then moved into the component that is created last.
  AnswerFieldPreview::Setup setup;
  setup.clockView = scene.CreateObject("FrameClock").AddComponent<TimekeeperView>();
  setup.audioView = scene.CreateObject("AudioManager").AddComponent<AudioManagerView>();

  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<engine::ui::Canvas>(Vector2{1080, 1920}, 0.5f);
  Line(canvas, "Title", -150, 84, "answer_preview_title");
  auto& hint = Line(canvas, "Hint", -300, 40, "answer_preview_hint");
  hint.Object().GetComponent<RectTransform>()->SetSizeDelta({960, 130});
  // These four have no key, since their text holds a number; ShowStatistics writes it.
  setup.right = Line(canvas, "RightAnswers", -520, 56);
  setup.wrong = Line(canvas, "WrongAnswers", -620, 56);
  setup.bestStreak = Line(canvas, "BestStreak", -720, 56);
  setup.bullets = Line(canvas, "Bullets", -820, 56);

  const AnswerKeyScheme keys = AnswerKeyScheme::SingleField();
  setup.fieldView = MathInputFieldLayout::Build(canvas, &keys).view;
  // After the canvas, so that the widgets are created before the models are linked to them.
  scene.CreateObject("AnswerFieldPreview").AddComponent<AnswerFieldPreview>(std::move(setup));
}

}  // namespace

// Gives 0 before OnCreated and after OnDestroyed too, when there is no gun.
int AnswerFieldPreview::GunBullets() const {
  auto holder = _gun ? _gun->GetComponent<BulletsHolderComp>() : nullptr;
  return holder ? holder->BulletAmount() : 0;
}

// The order follows the constructors: the field needs the clock and the audio, the tracker and the
// proxy need the field, and the manager needs the proxy. A view that no longer exists is skipped
// and its model runs unlinked.
void AnswerFieldPreview::OnCreated() {
  _clock = MakeModel<TimekeeperModel>();
  if (auto* view = _setup.clockView.Get()) Controller::Link(*_clock, *view);
  _audio = MakeModel<AudioManagerModel>();
  if (auto* view = _setup.audioView.Get()) Controller::Link(*_audio, *view);

  // The formulas and the field get the same fixed seed, so each run of the preview starts from the
  // same random state.
  _formulas = std::shared_ptr<formulas::IFormulaManager>(formulas::FormulaPoolManager::FromTexts(
      formulas::FormulaFilesLocator::LocateAll(formulas::FormulaGlobals::Difficulty::Beginner),
      SEED));
  _field = MakeModel<MathInputFieldModel>(_clock, _audio, SEED);
  _tracker = std::make_shared<MathInputDataTracker>(_field, _clock);
  _proxy = std::make_shared<MathQuizInputProxy>(_field, _formulas);
  // Not passed to the manager below; the gun carries the MATH_TO_BULLETS tag and is registered as
  // an entity.
  _gun = MakeEntity<PracticeGun>();
  _manager = std::make_shared<MathToBulletsManager>(_clock, _proxy);
  if (auto* view = _setup.fieldView.Get()) Controller::Link(*_field, *view);

  // The callbacks hold a plain pointer to this component, so each subscription is bound to its
  // lifetime and is also kept in _subscriptions for OnDestroyed to drop.
  const engine::Lifetime life = engine::Lifetime::Of(*this);
  _subscriptions.push_back(_field->AnswerGivenEvent().Subscribe(
      life, [this](bool, float, const MathInputFieldModel::MathInputInfoData&,
                   const formulas::FormulaCalcResult&) { ShowStatistics(); }));
  // Covers both directions, bullets gained and bullets fired. The arguments are ignored because
  // ShowStatistics reads the totals afresh.
  if (auto holder = _gun->GetComponent<BulletsHolderComp>())
    _subscriptions.push_back(holder->BulletAmountChangedEvent().Subscribe(
        life, [this](BulletsHolderComp*, int, int) { ShowStatistics(); }));
  _subscriptions.push_back(_clock->ListenToFrameTick(
      life, [this](float deltaTime, float timeScale) { Fire(deltaTime, timeScale); }));
  // Fills the blank lines once, before any event has come.
  ShowStatistics();
}

void AnswerFieldPreview::Fire(float deltaTime, float timeScale) {
  auto holder = _gun ? _gun->GetComponent<BulletsHolderComp>() : nullptr;
  if (!holder || holder->BulletAmount() == 0) {
    // An empty gun does not save up time: after a refill the first shot comes a full FIRE_INTERVAL
    // later.
    _sinceShot = 0;
    return;
  }
  // Scaled time, so a time scale of 0 pauses the gun and 0.5 stretches 1.5 seconds to 3.
  _sinceShot += deltaTime * timeScale;
  if (_sinceShot < FIRE_INTERVAL) return;
  // Starts again from zero and drops any excess: 1.49 + 0.02 fires and leaves 0, not 0.01. A
  // single 4-second frame thus fires one bullet, not two.
  _sinceShot = 0;
  holder->UseBullets(1);
}

void AnswerFieldPreview::ShowStatistics() {
  // There is no field before OnCreated or after OnDestroyed, and then nothing is shown.
  if (!_field) return;
  auto& localization = localization::Localization::Instance();
  const auto& info = _field->InputInfoData();
  const auto show = [&](const engine::ObjectRef<ui::LocalizedTextDisplay>& display, const char* key,
                        int value) {
    if (auto* d = display.Get())
      d->SetLocalizedString(localization.LocalizeFormat(key, {localization.Localize(value)}));
  };
  show(_setup.right, "answer_preview_right", info.TotalCorrectAnswers);
  show(_setup.wrong, "answer_preview_wrong", info.TotalIncorrectAnswers);
  show(_setup.bestStreak, "answer_preview_best_streak", info.RecordConsecutiveCorrectAnswers);
  show(_setup.bullets, "answer_preview_bullets", GunBullets());
}

void AnswerFieldPreview::OnDestroyed() {
  // Dropped first, so that bullet or answer events raised during the teardown no longer reach this
  // component.
  _subscriptions.clear();
  if (_manager) _manager->Clean();
  if (_proxy) _proxy->Clean();
  if (_tracker) _tracker->Clean();
  // The clock goes last because the field, the tracker and the manager were built on it.
  if (_gun) DestroyNow(*_gun);
  if (_field) DestroyNow(*_field);
  if (_audio) DestroyNow(*_audio);
  if (_clock) DestroyNow(*_clock);
  // Released only after all cleaning is done, so every object is still there while another one
  // cleans up. Each goes before what it was given: the manager before the proxy, the proxy before
  // the field.
  _manager.reset();
  _proxy.reset();
  _tracker.reset();
  _gun.reset();
  _field.reset();
  _formulas.reset();
  _audio.reset();
  _clock.reset();
}

void RegisterAnswerFieldPreviewScene(engine::Application& app) {
  // Hands over the builder function, not a finished scene.
  app.Scenes().Register(kAnswerFieldPreviewScene, &BuildPreview);
}

}  // namespace sumfire
