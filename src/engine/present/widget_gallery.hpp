#pragma once
// "WidgetGallery": a scene showing every widget kind and a few tweens, for development and
// for tests (a button to click, a locked button, a fading group, a slider, a layout group, a
// field turned 180 degrees, a masked scroll view, rich text with the × and ÷ glyphs, typing, and a
// small world with ships, an enemy and a projectile with a trail).

namespace sumfire::engine {
class Application;
}

namespace sumfire::engine::present {

inline constexpr const char* kWidgetGalleryScene = "WidgetGallery";
// A still menu-like screen (title, buttons, no animation): what an idle menu costs.
inline constexpr const char* kIdleMenuScene = "IdleMenu";

// Registers both scenes.
void RegisterWidgetGallery(Application& app);

}  // namespace sumfire::engine::present
