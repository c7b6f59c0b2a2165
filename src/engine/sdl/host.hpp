#pragma once
// Running an application: in a desktop window (SDL) or headless with an optional offscreen
// screenshot of the last frame.
//
// Window: resizable, portrait by default (540 x 960, the last size is remembered in the data
// folder), high-DPI aware, F11 or Alt+Enter toggles fullscreen, accelerated renderer with a
// software fallback. Frames are paced to 60 per second (vsync where available, otherwise a
// sleep); a frame that would look exactly like the one on screen is not drawn again, so an
// idle menu costs little. On X11 the first frame can be shown before the renderer exists
// (HostOptions::earlyFrame). Minimising pauses the application, losing the focus reports it.
// Mouse = pointer 0, touch fingers = pointers of their own.

#include <filesystem>
#include <optional>

namespace sumfire::engine {
class Application;
class Resources;
}  // namespace sumfire::engine
namespace sumfire::engine::present {
class Presentation;
}

namespace sumfire::engine::sdl {

struct HostOptions {
  int width = 540;  // window mode: used when no size was remembered or one is given
  int height = 960;
  bool sizeGiven = false;
  int maxFrames = -1;  // -1: until the window closes
  double frameSeconds = 1.0 / 60.0;
  std::optional<std::filesystem::path> screenshot;  // written after the last frame
  // Show the first frame drawn in software into the window before the (slow to create)
  // accelerated renderer exists. Worth it for a light first screen; a scene with screen-sized
  // pictures costs more to draw in software than the renderer saves.
  bool earlyFrame = false;
};

// Installs the metrics of the content folder's bundled fonts for layout (text metrics are
// process-wide: the first call opens the fonts); false (with a warning) when no font opens.
bool InstallFonts(const Resources& content);

// Runs `frames` frames of fixed length; writes the screenshot of the last frame if asked.
// Sound calls are recorded (audio::AudioSystem::Of(app).Calls()) instead of played.
// Returns false when the screenshot could not be written.
bool RunHeadless(Application& app, present::Presentation& presentation, int frames,
                 const HostOptions& options);

// Draws the current frame offscreen at the application's screen size and writes a PNG.
bool SaveScreenshot(present::Presentation& presentation, const std::filesystem::path& file);

// Opens the window and runs until it is closed (or maxFrames). Returns the process exit
// code (1 when no window could be opened).
int RunWindow(Application& app, present::Presentation& presentation, const HostOptions& options);

}  // namespace sumfire::engine::sdl
