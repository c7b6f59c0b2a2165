#pragma once
// Interactive and structural UI widgets: buttons, fading groups, sliders, layout groups.

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace sumfire::engine::ui {

class Graphic;
class RectTransform;

// A group of UI elements that fade, lock and let touches through together: its alpha
// multiplies the alpha of everything below it; when not interactable, no button below it
// takes clicks; when it does not block touches, nothing below it is hit (touches reach what
// lies underneath). Nested groups combine.
class CanvasGroup : public Behaviour {
 public:
  CanvasGroup() = default;
  explicit CanvasGroup(float alpha, bool interactable = true, bool blocksRaycasts = true)
      : _alpha(alpha), _interactable(interactable), _blocksRaycasts(blocksRaycasts) {}
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha) { _alpha = alpha; }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksRaycasts = true;
};

// A press and a release on the same button (through its raycast-target graphics, the
// topmost element under the pointer) is a click. Inactive, disabled or non-interactable
// buttons (also through an enclosing group) raise no click. The target graphic is tinted by
// the button's state.
class Button : public Behaviour {
 public:
  Button() = default;
  Button(const Button& other);

  Event<>& OnClick() { return _onClick; }
  // Removes every click listener.
  void RemoveAllListeners() { _onClick.Clear(); }

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool on);
  // Own flag and every enclosing group.
  bool IsInteractable() const;

  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* graphic);

  struct Tints {
    Color normal{1, 1, 1, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  };
  const Tints& GetTints() const { return _tints; }
  void SetTints(const Tints& tints) {
    _tints = tints;
    ApplyTint();
  }
  bool IsPressed() const { return _pressCount > 0; }

  // Raises the click (as the input system does); does nothing when not clickable now.
  bool Click();
  // Used by the input system.
  void PointerDown();
  void PointerUp();

 protected:
  void OnEnabled() override { ApplyTint(); }
  void OnCreated() override;

 private:
  void ApplyTint();

  EventSource<> _onClick;
  bool _interactable = true;
  ObjectRef<Graphic> _target;
  Tints _tints;
  int _pressCount = 0;
  bool _lastInteractable = true;
};

// Shows a value between min and max by stretching its fill rectangle (display only).
class Slider : public Behaviour {
 public:
  float Value() const { return _value; }
  void SetValue(float value);
  float MinValue() const { return _min; }
  float MaxValue() const { return _max; }
  void SetRange(float min, float max);
  float NormalizedValue() const;
  RectTransform* FillRect() const;
  void SetFillRect(RectTransform* fill);

 protected:
  void OnCreated() override { Refresh(); }

 private:
  void Refresh();
  float _value = 0;
  float _min = 0;
  float _max = 1;
  ObjectRef<RectTransform> _fill;
};

// Sizes a layout group uses for an element instead of its rectangle's size (negative:
// not set); or takes the element out of the layout.
class LayoutElement : public Behaviour {
 public:
  float PreferredWidth() const { return _preferredWidth; }
  void SetPreferredWidth(float w) { _preferredWidth = w; }
  float PreferredHeight() const { return _preferredHeight; }
  void SetPreferredHeight(float h) { _preferredHeight = h; }
  bool IgnoreLayout() const { return _ignore; }
  void SetIgnoreLayout(bool on) { _ignore = on; }

 private:
  float _preferredWidth = -1;
  float _preferredHeight = -1;
  bool _ignore = false;
};

// Stacks the active children (with a RectTransform) along one axis, first child first (top
// to bottom, or left to right), with spacing and padding. Children keep their size unless
// the group controls it on the cross axis; the block is aligned on both axes (0 = start,
// 0.5 = centre, 1 = end).
class LayoutGroup : public Behaviour {
 public:
  enum class Axis { Vertical, Horizontal };
  LayoutGroup() = default;
  explicit LayoutGroup(Axis axis, float spacing = 0) : _axis(axis), _spacing(spacing) {}

  Axis GetAxis() const { return _axis; }
  void SetAxis(Axis axis) { _axis = axis; }
  float Spacing() const { return _spacing; }
  void SetSpacing(float s) { _spacing = s; }
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
  };
  const Padding& GetPadding() const { return _padding; }
  void SetPadding(Padding p) { _padding = p; }
  float MainAlignment() const { return _mainAlign; }
  float CrossAlignment() const { return _crossAlign; }
  void SetAlignment(float main, float cross) {
    _mainAlign = main;
    _crossAlign = cross;
  }
  bool ControlsCrossSize() const { return _controlCross; }
  void SetControlsCrossSize(bool on) { _controlCross = on; }

  // Places the children now (the presentation does it every frame before input and drawing).
  void Rebuild();
  // Size of the stacked children plus padding (layout units).
  Vector2 ContentSize() const;

 private:
  Axis _axis = Axis::Vertical;
  float _spacing = 0;
  Padding _padding;
  float _mainAlign = 0;
  float _crossAlign = 0.5f;
  bool _controlCross = false;
};

// Clips everything below it (drawing and touches) to its rectangle (its axis-aligned screen
// bounds when turned).
class RectMask : public Behaviour {};

// A scrolling list: its rectangle is the viewport (usually with a RectMask and an image that
// catches drags), `Content` the tall child that moves. Dragging a pointer that pressed inside
// scrolls vertically (a press that turns into a drag clicks nothing). The content should hang
// from the top of the viewport (anchors and pivot at y 1); when it has a layout group its
// height follows the stacked children.
class ScrollView : public Behaviour {
 public:
  RectTransform* Content() const;
  void SetContent(RectTransform* content);
  // Moves the content by `delta` layout units (positive: the content moves up), clamped.
  void ScrollBy(float delta);
  // 0 at the top, 1 at the bottom; 0 when everything fits.
  float NormalizedPosition() const;
  void SetNormalizedPosition(float position);
  // How far the content can move.
  float ScrollRange() const;

 protected:
  void OnUpdate(float dt) override;

 private:
  void Clamp();
  ObjectRef<RectTransform> _content;
};

}  // namespace sumfire::engine::ui
