/*
 * Turns widget state into changes of graphics and rectangles. A button maps its press count and
 * interactability to a tint, a slider maps its value to the anchors of its fill, and a layout
 * group writes the anchors, size and position of its children. A scroll view moves its content and
 * keeps it in range, asking the content's layout group for the height first. Setters apply their
 * effect at once through ApplyTint, Refresh or Clamp.
 */
#include "engine/ui/widgets.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace sumfire::engine::ui {

// Copies the settings and the target reference, but not the listeners or the press count: the copy
// starts unpressed with nobody listening.
Button::Button(const Button& other)
    : Behaviour(other),
      _interactable(other._interactable),
      _target(other._target),
      _tints(other._tints) {}

void Button::OnCreated() {
  // A target chosen beforehand is kept; otherwise a graphic on the button's own object is used, if
  // there is one.
  if (!_target) {
    if (auto* graphic = GetComponent<Graphic>()) _target = ObjectRef<Graphic>(graphic);
  }
  ApplyTint();
}

void Button::SetInteractable(bool on) {
  _interactable = on;
  ApplyTint();
}

bool Button::IsInteractable() const {
  if (!_interactable) return false;
  // Starts at the button's own object, so a group beside the button counts too. One enabled,
  // non-interactable group anywhere up the chain is enough to lock it.
  for (const SceneObject* o = ObjectOrNull(); o != nullptr; o = o->Parent())
    for (auto* group : o->GetComponents<CanvasGroup>())
      if (group->Enabled() && !group->Interactable()) return false;
  return true;
}

Graphic* Button::TargetGraphic() const {
  return _target.Get();
}

void Button::SetTargetGraphic(Graphic* graphic) {
  // Without this the graphic being let go would keep its pressed or disabled tint.
  if (auto* old = _target.Get()) old->SetTint(Color::White());
  _target = graphic != nullptr ? ObjectRef<Graphic>(graphic) : ObjectRef<Graphic>();
  ApplyTint();
}

void Button::ApplyTint() {
  Graphic* target = _target.Get();
  if (target == nullptr) return;
  const bool interactable = ObjectOrNull() != nullptr ? IsInteractable() : _interactable;
  _lastInteractable = interactable;
  // Disabled wins over pressed, so a button locked while held shows the disabled tint.
  target->SetTint(!interactable ? _tints.disabled
                                : (_pressCount > 0 ? _tints.pressed : _tints.normal));
}

void Button::PointerDown() {
  // A count rather than a flag, so that several pointers can hold the button: down, down, up
  // leaves 1 and it still shows as pressed.
  ++_pressCount;
  ApplyTint();
}

void Button::PointerUp() {
  // Stops at 0, as a stray release would otherwise leave -1 and the next press would reach just 0,
  // showing no press.
  _pressCount = std::max(0, _pressCount - 1);
  ApplyTint();
}

bool Button::Click() {
  if (IsDestroyed() || !IsActiveAndEnabled() || !IsInteractable()) return false;
  auto keep = SharedFromThis();  // a listener may destroy the button
  _onClick.RaiseGuarded("Button click");
  return true;
}

void Slider::SetRange(float min, float max) {
  _min = min;
  _max = max;
  Refresh();
}

void Slider::SetValue(float value) {
  // std::clamp needs its lower bound first, so the ends are ordered here and a range with min
  // above max works.
  _value = std::clamp(value, std::min(_min, _max), std::max(_min, _max));
  Refresh();
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero; it shows as an empty bar.
  if (_max == _min) return 0;
  // Also holds for a reversed range: min 10, max 0 and value 3 give -7 / -10 = 0.7.
  return std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f);
}

RectTransform* Slider::FillRect() const {
  return _fill.Get();
}

void Slider::SetFillRect(RectTransform* fill) {
  _fill = fill != nullptr ? ObjectRef<RectTransform>(fill) : ObjectRef<RectTransform>();
  Refresh();
}

void Slider::Refresh() {
  if (RectTransform* fill = _fill.Get()) {
    // With zero size delta and position the fill exactly covers its anchor area, so 0.25 fills a
    // quarter of the parent's width at full height.
    fill->SetAnchors({0, 0}, {NormalizedValue(), 1});
    fill->SetSizeDelta({0, 0});
    fill->SetAnchoredPosition({0, 0});
  }
}

namespace {
struct Child {
  RectTransform* rect;
  Vector2 size;
};

// Shared by ContentSize and Rebuild, so that measuring and placing use the same children and
// sizes.
std::vector<Child> LayoutChildren(const SceneObject& object) {
  std::vector<Child> out;
  for (SceneObject* child : object.Children()) {
    if (child->IsDestroyed() || !child->ActiveSelf()) continue;
    auto* rect = child->GetComponent<RectTransform>();
    if (rect == nullptr) continue;
    Vector2 size = rect->Size();
    if (auto* element = child->GetComponent<LayoutElement>()) {
      if (element->IgnoreLayout()) continue;
      // Zero is a valid preferred size; a negative one leaves the rectangle's own.
      if (element->PreferredWidth() >= 0) size.x = element->PreferredWidth();
      if (element->PreferredHeight() >= 0) size.y = element->PreferredHeight();
    }
    out.push_back(Child{rect, size});
  }
  return out;
}
}  // namespace

Vector2 LayoutGroup::ContentSize() const {
  const SceneObject* object = ObjectOrNull();
  if (object == nullptr) return {};
  const auto children = LayoutChildren(*object);
  float main = 0, cross = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Vector2 s = children[i].size;
    // Spacing goes between children, not before the first: three of 40 with spacing 10 add up to
    // 140.
    main += (_axis == Axis::Vertical ? s.y : s.x) + (i > 0 ? _spacing : 0.0f);
    cross = std::max(cross, _axis == Axis::Vertical ? s.x : s.y);
  }
  if (_axis == Axis::Vertical)
    return {cross + _padding.left + _padding.right, main + _padding.top + _padding.bottom};
  return {main + _padding.left + _padding.right, cross + _padding.top + _padding.bottom};
}

void LayoutGroup::Rebuild() {
  SceneObject* object = ObjectOrNull();
  if (object == nullptr) return;
  auto* own = object->GetComponent<RectTransform>();
  if (own == nullptr) return;
  const Vector2 area = own->Size();
  const float innerW = area.x - _padding.left - _padding.right;
  const float innerH = area.y - _padding.top - _padding.bottom;
  auto children = LayoutChildren(*object);
  float total = 0;
  for (std::size_t i = 0; i < children.size(); ++i)
    total += (_axis == Axis::Vertical ? children[i].size.y : children[i].size.x) +
             (i > 0 ? _spacing : 0.0f);
  const float innerMain = _axis == Axis::Vertical ? innerH : innerW;
  // The free space is shared out by the alignment: 300 inside, 140 used and 0.5 start at 80. If
  // the children need more than there is, the start turns negative, so centred content overflows
  // at both ends.
  float cursor = (innerMain - total) * std::clamp(_mainAlign, 0.0f, 1.0f);
  for (auto& child : children) {
    RectTransform& rect = *child.rect;
    Vector2 size = child.size;
    // Done before the cross offset is computed; the child then fills the inner size and that
    // offset becomes 0.
    if (_controlCross) {
      if (_axis == Axis::Vertical)
        size.x = innerW;
      else
        size.y = innerH;
    }
    // Pinning both anchors to the parent's top left makes the size delta the actual size and lets
    // the position be a plain offset from that corner.
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetSizeDelta(size);
    const Vector2 pivot = rect.Pivot();
    float left, top;  // offsets of the child's slot from the parent's top left
    if (_axis == Axis::Vertical) {
      left = _padding.left + (innerW - size.x) * std::clamp(_crossAlign, 0.0f, 1.0f);
      top = _padding.top + cursor;
      cursor += size.y + _spacing;
    } else {
      left = _padding.left + cursor;
      top = _padding.top + (innerH - size.y) * std::clamp(_crossAlign, 0.0f, 1.0f);
      cursor += size.x + _spacing;
    }
    // Positions refer to the pivot and y grows upwards, hence the minus signs. With top 20, height
    // 40 and pivot y 0.5 the result is -20 - 20 = -40, the child's centre.
    rect.SetAnchoredPosition({left + pivot.x * size.x, -top - (1 - pivot.y) * size.y});
  }
}

RectTransform* ScrollView::Content() const {
  return _content.Get();
}

void ScrollView::SetContent(RectTransform* content) {
  _content = content != nullptr ? ObjectRef<RectTransform>(content) : ObjectRef<RectTransform>();
  Clamp();
}

float ScrollView::ScrollRange() const {
  RectTransform* content = _content.Get();
  auto* own = GetComponent<RectTransform>();
  if (content == nullptr || own == nullptr) return 0;
  return std::max(0.0f, content->Size().y - own->Size().y);
}

void ScrollView::ScrollBy(float delta) {
  RectTransform* content = _content.Get();
  if (content == nullptr) return;
  Vector2 p = content->AnchoredPosition();
  p.y += delta;
  content->SetAnchoredPosition(p);
  Clamp();
}

float ScrollView::NormalizedPosition() const {
  RectTransform* content = _content.Get();
  const float range = ScrollRange();
  // Nothing to scroll means a range of 0, which must not be divided by.
  if (content == nullptr || range <= 0) return 0;
  return std::clamp(content->AnchoredPosition().y / range, 0.0f, 1.0f);
}

void ScrollView::SetNormalizedPosition(float position) {
  RectTransform* content = _content.Get();
  if (content == nullptr) return;
  // A range of 400 and a position of 0.5 put the content at y 200.
  content->SetAnchoredPosition(
      {content->AnchoredPosition().x, std::clamp(position, 0.0f, 1.0f) * ScrollRange()});
}

void ScrollView::Clamp() {
  RectTransform* content = _content.Get();
  if (content == nullptr) return;
  // The height has to be updated before the position is limited, because ScrollRange reads it.
  if (auto* layout = content->GetComponent<LayoutGroup>()) {
    const Vector2 size = content->Size();
    content->SetSize({size.x, layout->ContentSize().y});
  }
  Vector2 p = content->AnchoredPosition();
  // Content 900 high in a viewport of 500 may sit at y 0 to 400; content that fits goes back to 0.
  p.y = std::clamp(p.y, 0.0f, ScrollRange());
  content->SetAnchoredPosition(p);
}

void ScrollView::OnUpdate(float) {
  // Repeated on each update because the content's children can change size or number without the
  // scroll view being told.
  Clamp();
}

}  // namespace sumfire::engine::ui
