#pragma once
// Drawn UI elements: images and texts. Each sits on an object with a RectTransform and
// draws into its rectangle. Their colour's alpha is multiplied by the alpha of every
// enclosing CanvasGroup. A graphic that is a raycast target takes pointer hits (and so
// blocks whatever lies below it).

#include <cstdint>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/picture.hpp"
#include "engine/render/text_layout.hpp"

namespace sumfire::engine::ui {

class RectTransform;
class Canvas;
struct RectPlacement;

struct UiDrawContext {
  render::DrawList& list;
  const Canvas& canvas;
  float alpha = 1;  // product of the enclosing groups' alphas
  // Where the graphic's rectangle is, when the caller knows it already (else computed).
  const RectPlacement* placement = nullptr;
};

class Graphic : public Behaviour {
 public:
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  float Alpha() const { return _color.a; }
  void SetAlpha(float alpha) { _color.a = alpha; }
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool on) { _raycastTarget = on; }
  // A colour multiplied in while drawing (buttons tint their target graphic).
  Color Tint() const { return _tint; }
  void SetTint(Color tint) { _tint = tint; }

  RectTransform* Rect() const;
  virtual void Draw(UiDrawContext& context) = 0;

 protected:
  Graphic() = default;
  explicit Graphic(Color color) : _color(color) {}
  Color DrawColor(float groupAlpha) const {
    return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b,
            _color.a * _tint.a * groupAlpha};
  }

 private:
  Color _color;
  Color _tint;
  bool _raycastTarget = true;
};

// Insets of a picture, in its own pixels, that keep their size when the picture stretches.
struct SliceBorder {
  float left = 0, top = 0, right = 0, bottom = 0;
  constexpr bool operator==(const SliceBorder&) const = default;
  constexpr bool Empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
};

class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(render::PicturePtr picture, Color color = Color::White())
      : Graphic(color), _picture(std::move(picture)) {}

  // None draws the plain white picture (a coloured rectangle).
  const render::PicturePtr& Picture() const { return _picture; }
  void SetPicture(render::PicturePtr picture) { _picture = std::move(picture); }
  // Keeps the picture's proportions inside the rectangle (centred).
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool on) { _preserveAspect = on; }
  // Nine-slice drawing: the corners keep their size (one layout unit per picture pixel), the
  // edges stretch along their side and the middle both ways. Borders wider than the rectangle
  // shrink in proportion. An empty border stretches the whole picture.
  const SliceBorder& Border() const { return _border; }
  void SetBorder(SliceBorder border) { _border = border; }
  // The picture's own size in layout units (pixels of the picture).
  Vector2 PreferredSize() const;
  float PreferredWidth() const { return PreferredSize().x; }
  // Sizes the rectangle to the picture's own size.
  void SetNativeSize();

  void Draw(UiDrawContext& context) override;

 private:
  void DrawSliced(UiDrawContext& context, const render::PicturePtr& picture,
                  const RectPlacement& placement, Color color);

  render::PicturePtr _picture;
  bool _preserveAspect = false;
  SliceBorder _border;
};

class Text : public Graphic {
 public:
  Text() = default;
  explicit Text(std::string text, int fontSize = 36, Color color = Color::White())
      : Graphic(color), _text(std::move(text)), _fontSize(fontSize) {}

  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  int FontSize() const { return _fontSize; }
  void SetFontSize(int size) { _fontSize = size; }
  bool RichText() const { return _richText; }
  void SetRichText(bool on) { _richText = on; }
  // The bold weight (questions and answers).
  bool Bold() const { return _bold; }
  void SetBold(bool on) { _bold = on; }
  bool Wrap() const { return _wrap; }
  void SetWrap(bool on) { _wrap = on; }
  // Shrinks the font (down to MIN_FIT_SHARE of its size) until the text fits its rectangle:
  // for labels whose text is longer in some languages than the rectangle was made for.
  static constexpr float MIN_FIT_SHARE = 0.6f;
  bool ShrinkToFit() const { return _shrinkToFit; }
  void SetShrinkToFit(bool on) { _shrinkToFit = on; }
  // The font size of the last draw in output pixels (after shrinking), 0 before any.
  int DrawnPixelSize() const { return _cache.valid ? _cache.settings.pixelSize : 0; }
  render::HAlign HorizontalAlignment() const { return _hAlign; }
  render::VAlign VerticalAlignment() const { return _vAlign; }
  void SetAlignment(render::HAlign h, render::VAlign v) {
    _hAlign = h;
    _vAlign = v;
  }
  // The visible characters (tags removed when rich text is on).
  std::string PlainText() const { return render::PlainText(_text, _richText); }
  // Size of the text on one line (without wrapping), in layout units.
  Vector2 PreferredSize() const;
  float PreferredWidth() const { return PreferredSize().x; }
  // Size of the text as it is laid out in its rectangle (wrapped when it wraps, shrunk when it
  // shrinks to fit), in layout units, next to the rectangle's own size; zero sizes without a
  // rectangle.
  struct Fit {
    Vector2 text;
    Vector2 box;
    float lineHeight = 0;
    int lines = 0;
  };
  Fit LaidOut() const;

  void Draw(UiDrawContext& context) override;

 private:
  render::TextSettings SettingsAt(int pixelSize) const;
  // The layout in a box of pixels; a text that shrinks to fit steps its pixel size down (in
  // `settings`) until it fits or reaches its smallest size.
  render::TextLayout FittedLayout(render::TextSettings& settings, Vector2 box) const;

  std::string _text;
  int _fontSize = 36;
  bool _richText = true;
  bool _bold = false;
  bool _wrap = true;
  bool _shrinkToFit = false;
  render::HAlign _hAlign = render::HAlign::Center;
  render::VAlign _vAlign = render::VAlign::Middle;

  // The layout of the last draw, reused while nothing changes.
  struct Cache {
    std::string text;
    render::TextSettings settings;  // as laid out (the pixel size after shrinking)
    int requestedPixels = 0;
    bool shrinkToFit = false;
    Vector2 box;
    render::TextLayout layout;
    std::uint64_t faceGeneration = 0;
    bool valid = false;
  } _cache;
};

}  // namespace sumfire::engine::ui
