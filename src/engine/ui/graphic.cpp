/*
 * Turns images and texts into draw-list entries. A Draw works in the rectangle's local units, maps
 * corners through the placement's matrix and then CanvasToScreen, and hands them over as top left,
 * top right, bottom right, bottom left. Text is laid out in output pixels and divided back into
 * local units by the scale it was laid out for. Only Text::Draw fills the layout cache; the
 * measuring methods lay the text out afresh and leave it alone.
 */
#include "engine/ui/graphic.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/render/fonts.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace sumfire::engine::ui {

// Looked up on each call; the callers here check for null before using it.
RectTransform* Graphic::Rect() const {
  return GetComponent<RectTransform>();
}

Vector2 Image::PreferredSize() const {
  return _picture ? _picture->Size() : Vector2{};
}

// Without a picture the preferred size is zero, so the rectangle is given a zero size too.
void Image::SetNativeSize() {
  if (auto* rect = Rect()) rect->SetSize(PreferredSize());
}

void Image::Draw(UiDrawContext& context) {
  RectTransform* rect = Rect();
  if (rect == nullptr) return;
  const Color color = DrawColor(context.alpha);
  if (color.a <= 0) return;
  const render::PicturePtr picture =
      _picture ? _picture : render::PictureLibrary::Of(Object()).White();
  // A placement passed in by the caller saves computing it again.
  const RectPlacement placement = context.placement ? *context.placement : rect->Placement();
  // Preserving the aspect wins over slicing. The size checks matter because DrawSliced divides by
  // both picture sides.
  if (!_border.Empty() && !_preserveAspect && picture->Size().x > 0 && picture->Size().y > 0) {
    DrawSliced(context, picture, placement, color);
    return;
  }
  ::sumfire::engine::Rect local = placement.rect;
  if (_preserveAspect && picture->Size().x > 0 && picture->Size().y > 0 && local.width > 0 &&
      local.height > 0) {
    const float aspect = picture->Size().x / picture->Size().y;
    // The rectangle is wider than the picture's shape, so the height decides. A square picture in
    // 200 x 100 gets w = 100 and x moves right by 50.
    if (local.width / local.height > aspect) {
      const float w = local.height * aspect;
      local.x += (local.width - w) * 0.5f;
      local.width = w;
    } else {
      // Here the width decides: a square picture in 100 x 200 gets h = 100 and y moves up by 50.
      const float h = local.width / aspect;
      local.y += (local.height - h) * 0.5f;
      local.height = h;
    }
  }
  const render::Affine2& m = placement.toCanvas;
  const Canvas& canvas = context.canvas;
  render::Corners corners{canvas.CanvasToScreen(m.Apply({local.x, local.YMax()})),
                          canvas.CanvasToScreen(m.Apply({local.XMax(), local.YMax()})),
                          canvas.CanvasToScreen(m.Apply({local.XMax(), local.y})),
                          canvas.CanvasToScreen(m.Apply({local.x, local.y}))};
  // Measured between mapped corners, so the canvas scale and the element's own scale and turn are
  // already included.
  const Vector2 pixelSize{(corners[1] - corners[0]).Length(), (corners[3] - corners[0]).Length()};
  if (pixelSize.x < 0.01f || pixelSize.y < 0.01f) return;
  context.list.AddPicture(picture, corners, color, pixelSize);
}

void Image::DrawSliced(UiDrawContext& context, const render::PicturePtr& picture,
                       const RectPlacement& placement, Color color) {
  const ::sumfire::engine::Rect local = placement.rect;
  if (local.width <= 0 || local.height <= 0) return;
  const Vector2 size = picture->Size();
  // Border widths in layout units, shrunk when the two sides do not fit.
  const float sx = std::min(1.0f, local.width / std::max(1e-4f, _border.left + _border.right));
  // Each axis shrinks on its own. Borders of 30 + 30 in a width of 40 give sx = 2/3, so both
  // become 20 and the middle column has no width left. The 1e-4 floor avoids dividing by zero on
  // an axis without borders.
  const float sy = std::min(1.0f, local.height / std::max(1e-4f, _border.top + _border.bottom));
  // Columns left to right and rows top to bottom: layout edges and picture shares.
  const float xs[4] = {local.x, local.x + _border.left * sx, local.XMax() - _border.right * sx,
                       local.XMax()};
  const float ys[4] = {local.YMax(), local.YMax() - _border.top * sy, local.y + _border.bottom * sy,
                       local.y};
  // Shares use the full border even when the drawn one was shrunk, so a squeezed corner still
  // shows its whole part of the picture. A border of 20 on both sides of a 100-pixel picture gives
  // 0, 0.2, 0.8, 1.
  const float us[4] = {0, _border.left / size.x, 1 - _border.right / size.x, 1};
  const float vs[4] = {0, _border.top / size.y, 1 - _border.bottom / size.y, 1};
  const render::Affine2& m = placement.toCanvas;
  const Canvas& canvas = context.canvas;
  // Unturned, the seams fall on whole pixels, so neighbouring pieces neither gap nor overlap.
  const bool upright = m.b == 0 && m.c == 0;
  // Neighbouring pieces pass the same edge value and so round to the same pixel. A turned image
  // keeps exact corners, since rounding them would distort its pieces.
  auto screen = [&](float x, float y) {
    const Vector2 p = canvas.CanvasToScreen(m.Apply({x, y}));
    return upright ? Vector2{std::round(p.x), std::round(p.y)} : p;
  };
  // The whole picture is rasterised once, at its own size in output pixels.
  const float k = canvas.ScaleFactor() * std::sqrt(std::fabs(m.Determinant()));
  // The root of the determinant is the matrix's uniform scale: scaling by 2 on both axes gives 4,
  // hence 2. With a canvas scale of 1.5, k is 3 and a 40-pixel picture is rasterised at 120. All
  // nine pieces share this size and differ in their source part.
  const Vector2 pixelSize{size.x * k, size.y * k};
  if (pixelSize.x < 0.01f || pixelSize.y < 0.01f) return;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // Skips pieces without area, such as the left column when the left border is 0. The ys fall
      // from top to bottom, hence the reversed subtraction.
      if (xs[col + 1] - xs[col] <= 0 || ys[row] - ys[row + 1] <= 0) continue;
      const render::Corners corners{screen(xs[col], ys[row]), screen(xs[col + 1], ys[row]),
                                    screen(xs[col + 1], ys[row + 1]), screen(xs[col], ys[row + 1])};
      const ::sumfire::engine::Rect source{us[col], vs[row], us[col + 1] - us[col],
                                           vs[row + 1] - vs[row]};
      context.list.AddPicture(picture, corners, color, pixelSize, source);
    }
}

// Uses the font size directly as the pixel size, so the result is in layout units. The huge box
// keeps the rectangle out of the measurement, and shrinking to fit is not applied.
Vector2 Text::PreferredSize() const {
  render::TextSettings settings;
  settings.pixelSize = std::max(1, _fontSize);
  settings.richText = _richText;
  settings.bold = _bold;
  settings.wrap = false;
  const auto layout = render::LayoutText(_text, settings, Vector2{1e6f, 1e6f});
  return {layout.width, layout.height};
}

render::TextSettings Text::SettingsAt(int pixelSize) const {
  render::TextSettings settings;
  settings.pixelSize = pixelSize;
  // White is only a placeholder: Draw colours untagged runs itself, so a colour change needs no
  // new layout.
  settings.color = Color::White();
  settings.richText = _richText;
  settings.bold = _bold;
  settings.wrap = _wrap;
  settings.hAlign = _hAlign;
  settings.vAlign = _vAlign;
  return settings;
}

render::TextLayout Text::FittedLayout(render::TextSettings& settings, Vector2 box) const {
  render::TextLayout layout = render::LayoutText(_text, settings, box);
  // The limit comes from the size passed in, before any step down: 36 * 0.6 = 21.6 rounds to 22.
  const int smallest =
      std::max(2, static_cast<int>(std::lround(settings.pixelSize * MIN_FIT_SHARE)));
  // Wrapping can change with the size, so each step lays the text out again; going from 36 to 22
  // takes 14 more layouts. Half a pixel of overflow is tolerated, and at the smallest size the
  // text may still overflow.
  while (_shrinkToFit && settings.pixelSize > smallest &&
         (layout.width > box.x + 0.5f || layout.height > box.y + 0.5f)) {
    --settings.pixelSize;
    layout = render::LayoutText(_text, settings, box);
  }
  return layout;
}

Text::Fit Text::LaidOut() const {
  RectTransform* rect = Rect();
  if (rect == nullptr) return {};
  const RectPlacement placement = rect->Placement();
  const ::sumfire::engine::Rect local = placement.rect;
  // Measured in screen pixels as it is drawn (glyph sizes do not scale exactly), then given
  // back in layout units.
  const Canvas* canvas = rect->GetCanvas();
  // Without a canvas one layout unit counts as one pixel.
  float k = (canvas != nullptr ? canvas->ScaleFactor() : 1.0f) *
            std::sqrt(std::fabs(placement.toCanvas.Determinant()));
  // Keeps the divisions below finite for an element scaled to nothing; Draw gives up in that case
  // instead.
  if (k < 1e-4f) k = 1;
  render::TextSettings settings =
      SettingsAt(std::max(1, static_cast<int>(std::lround(static_cast<float>(_fontSize) * k))));
  const Vector2 box{local.width, local.height};
  const render::TextLayout layout = FittedLayout(settings, {box.x * k, box.y * k});
  return {{layout.width / k, layout.height / k},
          box,
          layout.lineHeight / k,
          static_cast<int>(layout.lines.size())};
}

void Text::Draw(UiDrawContext& context) {
  RectTransform* rect = Rect();
  if (rect == nullptr || _text.empty()) return;
  const Color color = DrawColor(context.alpha);
  if (color.a <= 0) return;
  const RectPlacement placement = context.placement ? *context.placement : rect->Placement();
  const render::Affine2& m = placement.toCanvas;
  // Pixels per local unit: the canvas scale times the element's own (uniform part of) scale.
  const float k = context.canvas.ScaleFactor() * std::sqrt(std::fabs(m.Determinant()));
  if (k < 1e-4f) return;
  const int px = static_cast<int>(std::lround(static_cast<float>(_fontSize) * k));
  // Text that would come out below 2 pixels is not drawn at all.
  if (px < 2) return;
  const ::sumfire::engine::Rect local = placement.rect;
  render::TextSettings settings = SettingsAt(px);
  const Vector2 box{local.width * k, local.height * k};
  const std::uint64_t faceGeneration = render::Fonts::FaceGeneration();
  // The size before shrinking is compared, because the stored settings hold the size after it: a
  // text asked for at 36 and shrunk to 30 would otherwise be laid out again on every draw. Any new
  // property that affects the layout must be added to this test. Box changes up to half a pixel
  // keep the old layout.
  if (!_cache.valid || _cache.text != _text || _cache.requestedPixels != px ||
      _cache.shrinkToFit != _shrinkToFit || _cache.faceGeneration != faceGeneration ||
      _cache.settings.bold != _bold || _cache.settings.richText != _richText ||
      _cache.settings.wrap != _wrap || _cache.settings.hAlign != _hAlign ||
      _cache.settings.vAlign != _vAlign || std::fabs(_cache.box.x - box.x) > 0.5f ||
      std::fabs(_cache.box.y - box.y) > 0.5f) {
    _cache.layout = FittedLayout(settings, box);
    _cache.requestedPixels = px;
    _cache.shrinkToFit = _shrinkToFit;
    _cache.text = _text;
    // Must come after FittedLayout, which lowers the pixel size in `settings`; AddText below needs
    // the lowered one.
    _cache.settings = settings;
    _cache.box = box;
    _cache.faceGeneration = faceGeneration;
    _cache.valid = true;
  }
  const Canvas& canvas = context.canvas;
  const float top = local.YMax();
  // The layout counts y downward from the top of the box while local y grows upward, so line
  // offsets are subtracted from `top`.
  const float lineH = _cache.layout.lineHeight / k;
  for (const auto& line : _cache.layout.lines) {
    for (const auto& run : line.runs) {
      const float x0 = local.x + run.x / k;
      const float x1 = x0 + run.width / k;
      const float y0 = top - line.y / k;
      const float y1 = y0 - lineH;
      const render::Corners corners{
          canvas.CanvasToScreen(m.Apply({x0, y0})), canvas.CanvasToScreen(m.Apply({x1, y0})),
          canvas.CanvasToScreen(m.Apply({x1, y1})), canvas.CanvasToScreen(m.Apply({x0, y1}))};
      // A tagged run keeps its own red, green and blue, without the tint, but still fades with the
      // element: a run alpha of 0.5 at an element alpha of 0.5 gives 0.25.
      const Color runColor =
          run.tagged ? Color{run.color.r, run.color.g, run.color.b, run.color.a * color.a} : color;
      context.list.AddText(run.text, _cache.settings.pixelSize, corners, runColor, _bold);
    }
  }
}

}  // namespace sumfire::engine::ui
