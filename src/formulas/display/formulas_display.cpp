/*
 * Keeps a fixed pool of text copies busy with tween sequences. OnCreated clears leftovers of a
 * copied display, fills the pool and then builds the formula source; from then on OnUpdate passes
 * each idle copy to StartRound, and the sequence started there plays without further calls.
 * `_pool` and `_source` are the state these steps share, and StopAll ends the sequences before it
 * drops both.
 */
#include "formulas/display/formulas_display.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/formula_globals.hpp"
#include "formulas/formulas_parser.hpp"

namespace sumfire::formulas {

using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::Tweens;

namespace {
// TargetText returns a reference, so its out-of-range case needs a string that outlives the call.
const std::string kNoText;
}  // namespace

FormulasDisplay::FormulasDisplay(engine::ObjectRef<Text> formulaTextPrototype, int amountPooled)
    : _amountPooled(amountPooled), _formulaTextPrototype(std::move(formulaTextPrototype)) {}

// The pool and the source stay empty in the copy, so its OnUpdate does nothing until its own
// OnCreated has run.
FormulasDisplay::FormulasDisplay(const FormulasDisplay& other)
    : Behaviour(other),
      _amountPooled(other._amountPooled),
      _formulaTextPrototype(other._formulaTextPrototype) {
  // Handles made while a copy is in progress are redirected into the copied tree.
  for (const Pooled& pooled : other._pool) _inheritedTexts.push_back(pooled.text);
}

Text* FormulasDisplay::PooledText(std::size_t index) const {
  return index < _pool.size() ? _pool[index].text.Get() : nullptr;
}

bool FormulasDisplay::IsAnimating(std::size_t index) const {
  return index < _pool.size() && _pool[index].animation && _pool[index].animation->IsActive();
}

const std::string& FormulasDisplay::TargetText(std::size_t index) const {
  return index < _pool.size() ? _pool[index].target : kNoText;
}

float FormulasDisplay::RoundDelay(std::size_t index) const {
  return index < _pool.size() ? _pool[index].delay : 0.0f;
}

void FormulasDisplay::OnCreated() {
  for (const engine::ObjectRef<Text>& inherited : _inheritedTexts) {
    Text* text = inherited.Get();
    // Only direct children of this object are destroyed. A handle that was not redirected still
    // points at a text under the original display, which must keep it.
    if (text != nullptr && text->Object().Parent() == &Object()) text->Object().Destroy();
  }
  _inheritedTexts.clear();
  CreatePool();
  LoadFormulas();
}

void FormulasDisplay::CreatePool() {
  Text* prototype = _formulaTextPrototype.Get();
  if (prototype == nullptr) {
    engine::Log::Error(
        engine::Format("FormulasDisplay on '{0}' has no formula text prototype", Object().Path()));
    return;
  }
  if (Object().IsChildOf(prototype->Object())) {
    // Copying an ancestor into itself would never end, and hiding it would hide the rain.
    engine::Log::Error(engine::Format(
        "FormulasDisplay on '{0}': the formula text prototype must not hold the display",
        Object().Path()));
    return;
  }
  // Kept for rounds that start after the prototype has been destroyed.
  _prototypeColor = prototype->GetColor();
  _prototypeScale = prototype->Object().GetTransform().LocalScale();

  engine::Scene* scene = GetScene();
  // A negative amount means an empty pool; cast to size_t unclamped, it would ask reserve for an
  // enormous size.
  const int amount = std::max(_amountPooled, 0);
  _pool.reserve(static_cast<std::size_t>(amount));
  for (int i = 0; i < amount; ++i) {
    Text& copy = scene->Instantiate(*prototype, &Object());
    // The prototype may already be hidden, for instance by another display that uses it, and its
    // copies would then start hidden too.
    copy.Object().SetActive(true);
    copy.SetText("");
    _pool.push_back(Pooled{engine::ObjectRef<Text>(copy), nullptr, {}, 0});
  }
  prototype->Object().SetActive(false);
}

void FormulasDisplay::LoadFormulas() {
  // File by file, so that one broken file leaves the others on screen.
  std::vector<std::shared_ptr<Formula>> formulas;
  for (const std::string& tier : FormulaGlobals::GetAllDifficultyStrings()) {
    for (const FormulaFile& file : FormulaFilesLocator::LocateFiles(tier)) {
      try {
        auto parsed = FormulasParser::ParseStringToFormulas(std::string_view(file.Text));
        // Reached only once the whole file has parsed, so a file that throws adds none of its
        // formulas.
        formulas.insert(formulas.end(), parsed.begin(), parsed.end());
      } catch (const std::exception& e) {
        engine::Log::Error(
            engine::Format("Formula rain leaves out the file {0}: {1}", file.Path, e.what()));
      }
    }
  }
  _source.emplace(std::move(formulas));
}

void FormulasDisplay::OnUpdate(float deltaSeconds) {
  (void)deltaSeconds;
  if (!_source) return;
  for (Pooled& pooled : _pool) {
    // Skips copies whose text was destroyed elsewhere and those still in a round. A finished
    // sequence is no longer active, which is what frees its copy.
    if (!pooled.text || (pooled.animation && pooled.animation->IsActive())) continue;
    // The copies draw from one source, so when it has nothing for this one, asking for the rest is
    // pointless.
    if (!StartRound(pooled)) return;  // nothing left to show
  }
}

bool FormulasDisplay::StartRound(Pooled& pooled) {
  // Drawn before the copy is touched, so a failed draw leaves it as the last round ended.
  std::optional<FormulaCalcResult> formula = _source->NextFormula();
  if (!formula) return false;
  Text& text = *pooled.text;
  engine::SceneObject& object = text.Object();

  PlaceAt(text, RandomPointOfRect());
  text.SetText("");
  Text* prototype = _formulaTextPrototype.Get();
  // Undoes the last round, which faded the alpha to 0. Reading the live prototype first lets a
  // change to its colour or scale show from the next round on.
  text.SetColor(prototype != nullptr ? prototype->GetColor() : _prototypeColor);
  object.GetTransform().SetLocalScale(
      prototype != nullptr ? prototype->Object().GetTransform().LocalScale() : _prototypeScale);

  pooled.target = FormulaRainSource::RainText(*formula);
  pooled.delay = engine::Random::Range(FormulaRainTimings::MIN_DELAY_SECONDS,
                                       FormulaRainTimings::MAX_DELAY_SECONDS);
  const float punch = FormulaRainTimings::PUNCH_SCALE;
  auto round = Tweens::Sequence(Object());
  // Appended steps run one after another: with a delay of 1.2 s and typing of 0.75 s, the punch
  // begins at 1.95 s and the fade follows it.
  round->AppendInterval(pooled.delay)
      .Append(Tweens::Type(text, pooled.target, FormulaRainTimings::TYPE_SECONDS))
      .Append(Tweens::PunchScale(
          object, engine::Vector3{punch, punch, punch}, FormulaRainTimings::PUNCH_SECONDS,
          FormulaRainTimings::PUNCH_VIBRATO, FormulaRainTimings::PUNCH_ELASTICITY))
      .Append(Tweens::Fade(text, 0.0f, FormulaRainTimings::FADE_SECONDS));
  pooled.animation = std::move(round);
  return true;
}

engine::Vector2 FormulasDisplay::RandomPointOfRect() {
  const auto* rect = GetComponent<RectTransform>();
  // The local rectangle has the pivot at its origin, so an area of 760 by 1360 with a centred
  // pivot gives x from -380 to 380 and y from -680 to 680.
  const engine::Rect area = rect != nullptr ? rect->LocalRect() : engine::Rect{};
  const float x = engine::Random::Range(area.x, area.XMax());
  const float y = engine::Random::Range(area.y, area.YMax());
  return {x, y};
}

void FormulasDisplay::PlaceAt(Text& text, engine::Vector2 point) const {
  // `point` is in this object's own space (its pivot at the origin): put the copy's pivot
  // there, whatever the copy's anchors.
  auto* rect = text.GetComponent<RectTransform>();
  const auto* area = GetComponent<RectTransform>();
  if (rect == nullptr || area == nullptr) {
    // Without both rectangles there are no anchors to allow for, so the point is used as a local
    // position and the depth is kept.
    engine::Vector3 position = text.Object().GetTransform().LocalPosition();
    text.Object().GetTransform().SetLocalPosition({point.x, point.y, position.z});
    return;
  }
  const engine::Rect p = area->LocalRect();
  const engine::Vector2 min = rect->AnchorMin();
  const engine::Vector2 max = rect->AnchorMax();
  const engine::Vector2 pivot = rect->Pivot();
  // Turns the anchors, which are fractions of the area, into points in its local space. In a
  // centred area of 760 by 1360, anchors at (0, 0) give (-380, -680).
  const engine::Vector2 refMin{p.x + min.x * p.width, p.y + min.y * p.height};
  const engine::Vector2 refMax{p.x + max.x * p.width, p.y + max.y * p.height};
  // When the two anchors differ, the reference lies between them at the pivot's fraction; when
  // they coincide, it is that one point.
  const engine::Vector2 anchorPoint{refMin.x + (refMax.x - refMin.x) * pivot.x,
                                    refMin.y + (refMax.y - refMin.y) * pivot.y};
  // The anchored position is an offset from that reference: for the point (100, 50) and a
  // reference of (-380, -680) it is (480, 730).
  rect->SetAnchoredPosition({point.x - anchorPoint.x, point.y - anchorPoint.y});
}

void FormulasDisplay::StopAll() {
  for (Pooled& pooled : _pool)
    if (pooled.animation) pooled.animation->Kill();
  _pool.clear();
  // Without a source, a later OnUpdate returns at once.
  _source.reset();
}

void FormulasDisplay::OnDestroyed() {
  StopAll();
}

}  // namespace sumfire::formulas
