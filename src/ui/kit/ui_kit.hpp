#pragma once
// The game's interface kit: the picture paths and colours of the art direction
// (content/ART.md) and small builders for the pieces every screen is made of (rectangles,
// localized labels, buttons of each kind, icon buttons). Layout units are those of the
// 540 x 960 portrait reference canvas.

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/rect_transform.hpp"
#include "localization/localized_string.hpp"

namespace sumfire::engine {
class SceneObject;
namespace ui {
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace sumfire::engine

namespace sumfire::ui {

class LocalizedTextDisplay;

namespace kit {

// Pictures (resource paths).
inline constexpr const char* PANEL = "UI/Kit/panel";
inline constexpr const char* POPUP_FRAME = "UI/Kit/popup_frame";
inline constexpr const char* CARD = "UI/Kit/card";
inline constexpr const char* BUTTON_POSITIVE = "UI/Kit/button_positive";
inline constexpr const char* BUTTON_NEGATIVE = "UI/Kit/button_negative";
inline constexpr const char* BUTTON_NEUTRAL = "UI/Kit/button_neutral";
inline constexpr const char* BUTTON_BUY = "UI/Kit/button_buy";
inline constexpr const char* BUTTON_AD = "UI/Kit/button_ad";
inline constexpr const char* BUTTON_DISABLED = "UI/Kit/button_disabled";
inline constexpr const char* BUTTON_ROUND = "UI/Kit/button_round";
inline constexpr const char* TOGGLE_ON = "UI/Kit/toggle_on";
inline constexpr const char* TOGGLE_OFF = "UI/Kit/toggle_off";
inline constexpr const char* TOP_BAR = "UI/Kit/top_bar";
inline constexpr const char* COIN_COUNTER = "UI/Kit/coin_counter";
inline constexpr const char* LOGO = "UI/Logo/logo";
inline constexpr const char* EMBLEM = "UI/Logo/emblem";
// The full-colour coin (rewards, flying coins); the icon "coin" is its tintable glyph.
inline constexpr const char* COIN_PICTURE = "Sprites/Rewards/coin";
// An icon by name ("settings" -> "UI/Icons/settings").
std::string Icon(const std::string& name);

// Palette.
inline constexpr engine::Color INK{0.039f, 0.055f, 0.149f, 1};
inline constexpr engine::Color NIGHT_900{0.043f, 0.063f, 0.188f, 1};
inline constexpr engine::Color NIGHT_700{0.090f, 0.125f, 0.353f, 1};
inline constexpr engine::Color NIGHT_500{0.149f, 0.204f, 0.541f, 1};
inline constexpr engine::Color NIGHT_300{0.290f, 0.357f, 0.761f, 1};
inline constexpr engine::Color MIST{0.541f, 0.576f, 0.722f, 1};
inline constexpr engine::Color CREAM{1.0f, 0.965f, 0.847f, 1};
inline constexpr engine::Color WHITE{1, 1, 1, 1};
inline constexpr engine::Color GOLD{1.0f, 0.851f, 0.302f, 1};
inline constexpr engine::Color SKY{0.349f, 0.851f, 1.0f, 1};
// The backdrop behind open popups.
inline constexpr engine::Color BACKDROP{0.02f, 0.03f, 0.09f, 0.72f};

// The kinds of buttons, each with its own picture.
enum class ButtonKind { Positive, Negative, Neutral, Buy, Ad, Disabled };
const char* PictureOf(ButtonKind kind);

// Font sizes (layout units).
inline constexpr int TITLE_FONT = 34;
inline constexpr int BODY_FONT = 25;
inline constexpr int BUTTON_FONT = 28;

// Canvas reference resolution and the standard button size.
inline constexpr engine::Vector2 REFERENCE{540, 960};
inline constexpr engine::Vector2 BUTTON_SIZE{220, 76};
inline constexpr engine::Vector2 ROUND_BUTTON_SIZE{72, 72};
// Room kept free at each end of a button's text.
inline constexpr float BUTTON_TEXT_MARGIN = 12;

// A screen-space canvas on the reference resolution (matching width and height halfway).
engine::ui::Canvas& MakeCanvas(engine::SceneObject& object, int sortOrder);
// A child with a rectangle anchored at one point.
engine::SceneObject& Element(engine::SceneObject& parent, std::string name, engine::Vector2 anchor,
                             engine::Vector2 position, engine::Vector2 size);
// A child stretched over its parent (with an inset on every side).
engine::SceneObject& Stretched(engine::SceneObject& parent, std::string name, float inset = 0);
// A child of the given size centred in its parent, laid out as for the tall reference
// window, that shrinks to fit its parent on a low or narrow one (ShrinkToFit).
engine::SceneObject& FitColumn(engine::SceneObject& parent, std::string name, engine::Vector2 size);
// Lays a column (see FitColumn) out on the window it has: as built on a tall window, and in
// its wide form (another size, each piece at another anchored position) on a wide one,
// whichever shows it larger. Sits on the column beside its ShrinkToFit; rearranges when the
// window changes.
class ColumnArrangement : public engine::Behaviour {
 public:
  struct Piece {
    engine::ObjectRef<engine::ui::RectTransform> rect;
    engine::Vector2 tall, wide;  // anchored positions in each arrangement
  };

  ColumnArrangement() = default;
  explicit ColumnArrangement(engine::Vector2 wideSize) : _wideSize(wideSize) {}
  ColumnArrangement(const ColumnArrangement& other)
      : engine::Behaviour(other),
        _wideSize(other._wideSize),
        _pieces(other._pieces),
        _tallSize(other._tallSize) {}

  // A piece (a child of the column) at `tall` in the column as built and at `wide` in the
  // wide form; placed at once for the arrangement of the moment.
  void Add(engine::SceneObject& piece, engine::Vector2 tall, engine::Vector2 wide);
  bool IsWide() const { return _wide; }

 protected:
  void OnCreated() override;
  void OnUpdate(float) override { Arrange(); }

 private:
  void Arrange();
  engine::Vector2 _wideSize;
  std::vector<Piece> _pieces;
  engine::Vector2 _tallSize;  // the column's own size, as built
  bool _wide = false;
};

// An image on the object (a picture path, or the plain white picture when empty).
engine::ui::Image& AddImage(engine::SceneObject& object, const std::string& picture,
                            engine::Color color = WHITE);
// A text that follows the language, filled with the string; stretched over its parent when
// the parent gives it no rectangle of its own. The text takes no clicks.
LocalizedTextDisplay& Label(engine::SceneObject& parent, std::string name,
                            const localization::LocalizedString& text, int fontSize,
                            engine::Color color = WHITE);
// A wrapping text block of `size`, centred `y` units below the top of `parent` (its centre
// at y), named `name` with its label `name + "Text"`; a text too long for the block is shown
// smaller.
LocalizedTextDisplay& TextBlock(engine::SceneObject& parent, const std::string& name, float y,
                                engine::Vector2 size, int fontSize, engine::Color color = WHITE);
// A label filled by translation key.
LocalizedTextDisplay& KeyLabel(engine::SceneObject& parent, std::string name,
                               const std::string& key, int fontSize, engine::Color color = WHITE);
// A button of a kind with a localized label (LocalizedTextDisplay among its children); a text
// too long for the button is shown smaller.
engine::ui::Button& MakeButton(engine::SceneObject& parent, std::string name, ButtonKind kind,
                               const localization::LocalizedString& text,
                               int fontSize = BUTTON_FONT, engine::Vector2 size = BUTTON_SIZE);
// A round button showing an icon (close, settings, back).
engine::ui::Button& MakeIconButton(engine::SceneObject& parent, std::string name,
                                   const std::string& icon, engine::Vector2 anchor,
                                   engine::Vector2 position,
                                   engine::Vector2 size = ROUND_BUTTON_SIZE);
// A progress bar over `bar`: the track stretched over it, a fill inset on every side that
// grows from its left edge (its horizontal scale is the share shown), and a label over both
// (its object named `labelName`).
struct ProgressBarParts {
  engine::ui::Image* fill = nullptr;
  LocalizedTextDisplay* text = nullptr;
};
ProgressBarParts MakeProgressBar(engine::SceneObject& bar, const std::string& fillPicture,
                                 engine::Color fillColor, float inset, int fontSize,
                                 const std::string& labelName = "Label");
// The share a bar's fill shows (0 without a fill), and setting it.
float FillShare(const engine::ui::Image* fill);
void SetFillShare(engine::ui::Image* fill, float share);
// The text a label shows in the current language (empty without a label).
std::string ShownText(const LocalizedTextDisplay* label);
// A stable object name for a button showing this text: from its translation key
// ("main_menu" -> "MainMenuButton"), or the fallback for a literal.
std::string ButtonNameFor(const localization::LocalizedString& text, const std::string& fallback);
// The text a button shows (its first Text below it), or empty.
std::string ButtonText(const engine::ui::Button& button);

}  // namespace kit
}  // namespace sumfire::ui
