#pragma once
// The formula rain: a decorative object that fills its rectangle with formulas being typed
// in, punched and faded out, again and again.
//
// On creation it makes `_amountPooled` copies of the text prototype `_formulaTextPrototype`
// as its own children (each with an empty text), hides the prototype and parses the formulas
// of every tier (unseeded: each formula keeps its clock-seeded generator). Every frame each
// copy that is not animating starts a new round: a formula is picked with the engine's shared
// generator and computed; the copy moves to a uniformly random point of this object's
// rectangle, is emptied and takes the prototype's colour (and scale); after a random delay of
// 0.5 to 2.5 s "FinalFormulaString=answer" ("7*3=21", shown raw) is typed in over 0.75 s,
// then the copy's scale is punched and its alpha fades to 0, and it is free again.
//
// A formula that cannot give a question is logged and left out; a formula file that cannot
// be parsed is logged and left out. Neither ever stops the screen it decorates: with nothing
// left to show, the copies simply stay empty. Destroying the object (or just this behaviour)
// stops every running round and forgets the copies.
//
// Needs a RectTransform on its object (the area) and a Text prototype with a RectTransform.
// Built scenes may set the members after AddComponent; at run time pass them to the
// constructor (OnCreated runs inside AddComponent there).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "formulas/formula_rain.hpp"

namespace sumfire::formulas {

class FormulasDisplay : public engine::Behaviour {
 public:
  FormulasDisplay() = default;
  explicit FormulasDisplay(engine::ObjectRef<engine::ui::Text> formulaTextPrototype,
                           int amountPooled = FormulaRainTimings::DEFAULT_POOL_SIZE);
  // A copy takes the settings only; it makes its own pool when it is created. A prototype
  // inside the copied tree is redirected to its copy, and the copies of the original's pooled
  // texts (frozen wherever the original's rounds stood) are removed from the copy.
  FormulasDisplay(const FormulasDisplay& other);

  int AmountPooled() const { return _amountPooled; }
  void SetAmountPooled(int amount) { _amountPooled = amount; }
  const engine::ObjectRef<engine::ui::Text>& FormulaTextPrototype() const {
    return _formulaTextPrototype;
  }
  void SetFormulaTextPrototype(engine::ObjectRef<engine::ui::Text> prototype) {
    _formulaTextPrototype = std::move(prototype);
  }

  // The pooled copies, in creation order (empty before creation and after destruction).
  std::size_t PooledCount() const { return _pool.size(); }
  // Null when that copy was destroyed by someone else.
  engine::ui::Text* PooledText(std::size_t index) const;
  // The copy is in a round (waiting, typing, punching or fading).
  bool IsAnimating(std::size_t index) const;
  // The text the copy's current (or last) round types in, and that round's delay.
  const std::string& TargetText(std::size_t index) const;
  float RoundDelay(std::size_t index) const;
  // Formulas still available to the rain.
  std::size_t FormulaCount() const { return _source ? _source->FormulaCount() : 0; }

 protected:
  void OnCreated() override;
  void OnUpdate(float deltaSeconds) override;
  void OnDestroyed() override;

 private:
  struct Pooled {
    engine::ObjectRef<engine::ui::Text> text;
    engine::tween::SequencePtr animation;
    std::string target;
    float delay = 0;
  };

  void CreatePool();
  void LoadFormulas();
  // Starts a round for the copy; false when there is nothing to show.
  bool StartRound(Pooled& pooled);
  engine::Vector2 RandomPointOfRect();
  void PlaceAt(engine::ui::Text& text, engine::Vector2 point) const;
  void StopAll();

  int _amountPooled = FormulaRainTimings::DEFAULT_POOL_SIZE;
  engine::ObjectRef<engine::ui::Text> _formulaTextPrototype;

  std::vector<Pooled> _pool;
  // A copied display: the copies of the original's pooled texts, removed on creation.
  std::vector<engine::ObjectRef<engine::ui::Text>> _inheritedTexts;
  std::optional<FormulaRainSource> _source;
  // What a round restores, read from the prototype when the pool is made (the prototype
  // itself is read again while it lives).
  engine::Color _prototypeColor;
  engine::Vector3 _prototypeScale{1, 1, 1};
};

}  // namespace sumfire::formulas
