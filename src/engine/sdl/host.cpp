#include "engine/sdl/host.hpp"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_system.hpp"
#include "engine/core/application.hpp"
#include "engine/core/clipboard.hpp"
#include "engine/core/data_folder.hpp"
#include "engine/core/log.hpp"
#include "engine/present/presentation.hpp"
#include "engine/render/fonts.hpp"
#include "engine/sdl/sdl_audio_device.hpp"
#include "engine/sdl/sdl_fonts.hpp"
#include "engine/sdl/sdl_graphics.hpp"
#include "engine/ui/input.hpp"

namespace sumfire::engine::sdl {
namespace {

constexpr const char* kWindowSizeFile = "Settings/window.txt";
// A screen unchanged for this many frames is looked at less often.
constexpr int kStillFrames = 30;
constexpr double kStillFrameSeconds = 1.0 / 20.0;

std::shared_ptr<TtfFonts>& FontSlot() {
  static std::shared_ptr<TtfFonts> fonts;
  return fonts;
}

// Text metrics are process-wide: the fonts are opened once, from the content folder of the
// first application that draws text.
std::shared_ptr<TtfFonts> SharedFonts(const Resources& content) {
  auto& fonts = FontSlot();
  if (!fonts) {
    try {
      fonts = std::make_shared<TtfFonts>(TtfFonts::DefaultFaces(content.Root()));
    } catch (const std::exception& e) {
      Log::Warning(std::string("No font for text: ") + e.what());
    }
  }
  return fonts;
}

ui::Key MapKey(SDL_Keycode code) {
  if (code >= SDLK_0 && code <= SDLK_9)
    return static_cast<ui::Key>(static_cast<int>(ui::Key::Digit0) + (code - SDLK_0));
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
    return static_cast<ui::Key>(static_cast<int>(ui::Key::Digit1) + (code - SDLK_KP_1));
  if (code == SDLK_KP_0) return ui::Key::Digit0;
  if (code >= SDLK_a && code <= SDLK_z)
    return static_cast<ui::Key>(static_cast<int>(ui::Key::A) + (code - SDLK_a));
  switch (code) {
    case SDLK_ESCAPE:
      return ui::Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return ui::Key::Enter;
    case SDLK_SPACE:
      return ui::Key::Space;
    case SDLK_BACKSPACE:
      return ui::Key::Backspace;
    case SDLK_TAB:
      return ui::Key::Tab;
    case SDLK_UP:
      return ui::Key::Up;
    case SDLK_DOWN:
      return ui::Key::Down;
    case SDLK_LEFT:
      return ui::Key::Left;
    case SDLK_RIGHT:
      return ui::Key::Right;
    case SDLK_F11:
      return ui::Key::F11;
    default:
      return ui::Key::Unknown;
  }
}

bool ReadRememberedSize(const DataFolder& data, int& w, int& h) {
  auto text = data.ReadAllText(kWindowSizeFile);
  if (!text) return false;
  std::istringstream in(*text);
  int rw = 0, rh = 0;
  if (!(in >> rw >> rh) || rw < 200 || rh < 200 || rw > 10000 || rh > 10000) return false;
  w = rw;
  h = rh;
  return true;
}

void RememberSize(const DataFolder& data, int w, int h) {
  data.CreateFolder("Settings");
  data.WriteAllText(kWindowSizeFile, std::to_string(w) + " " + std::to_string(h) + "\n");
}

// With SUMFIRE_REPORT_START set, the moment the first frame is on screen is printed as wall-clock
// nanoseconds, so scripts/measure-window.sh can measure from before the process started.
void ReportFirstFrame() {
  if (std::getenv("SUMFIRE_REPORT_START") == nullptr) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::printf(
      "First frame on screen at %lld ns\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  std::fflush(stdout);
}

// The first frame, made before the window exists: the application's first frame collected at
// the window's size, and its SVG pictures rasterised on another thread while SDL opens the
// window (they took as long as the window itself).
struct FirstFrame {
  render::DrawList list;
  ScreenSize size;
  std::future<std::shared_ptr<const Rasters>> rasters;
};

// Draws the first frame in software straight into the window's own surface and shows it. Only
// on X11, where the window surface and a GL context on the same window live side by side;
// elsewhere the first frame waits for the renderer. False when nothing was shown.
bool ShowEarlyFrame(Application& app, present::Presentation& presentation, SDL_Window* window,
                    const std::shared_ptr<TtfFonts>& fonts, FirstFrame& first,
                    const std::shared_ptr<const Rasters>& rasters, double frameSeconds) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string(driver) != "x11") return false;
  // The native framebuffer, not one emulated with a renderer of its own (which would take the
  // window's renderer slot).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return false;
  SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
  if (software == nullptr) return false;
  {
    SdlGraphics graphics(software, fonts);
    const ScreenSize size{std::max(1, surface->w), std::max(1, surface->h)};
    if (size.width != first.size.width || size.height != first.size.height) {
      // The window came out another size than asked: lay the frame out again.
      app.SetScreenSize(size);
      app.Advance(frameSeconds);
      presentation.Collect(first.list);
    }
    graphics.Use(rasters);
    graphics.Draw(first.list);
  }
  SDL_DestroyRenderer(software);
  if (SDL_UpdateWindowSurface(window) != 0) return false;
  ReportFirstFrame();
  return true;
}

// True when the renderer is OpenGL on a rasteriser that runs on the CPU (Mesa's llvmpipe or
// softpipe, as under Xvfb or without a GPU driver): presenting a frame there is a pass over
// every pixel of the window on the CPU, so the window is updated from its own framebuffer, only
// where something changed. Only on X11, where that framebuffer and the GL context live side by
// side.
bool RasterisesOnCpu(SDL_Renderer* renderer) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string(driver) != "x11") return false;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengl") return false;
  if (SDL_GL_GetCurrentContext() == nullptr) return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  const auto* name = reinterpret_cast<const char*>(getString(GL_RENDERER));
  if (name == nullptr) return false;
  const std::string text(name);
  return text.find("llvmpipe") != std::string::npos || text.find("softpipe") != std::string::npos;
}

}  // namespace

bool InstallFonts(const Resources& content) {
  auto fonts = SharedFonts(content);
  if (!fonts) return false;
  render::Fonts::SetMetrics(fonts);
  return true;
}

bool SaveScreenshot(present::Presentation& presentation, const std::filesystem::path& file) {
  const ScreenSize size = presentation.App().Screen();
  auto fonts = SharedFonts(Resources::Of(presentation.App()));
  if (!fonts) return false;
  try {
    auto graphics = SdlGraphics::CreateOffscreen(size.width, size.height, fonts);
    render::DrawList list;
    presentation.Collect(list);
    graphics->Draw(list);
    return graphics->SavePng(file);
  } catch (const std::exception& e) {
    Log::Error(std::string("Cannot take the screenshot: ") + e.what());
    return false;
  }
}

bool RunHeadless(Application& app, present::Presentation& presentation, int frames,
                 const HostOptions& options) {
  InstallFonts(Resources::Of(app));
  for (int i = 0; i < frames && !app.QuitRequested(); ++i) app.Advance(options.frameSeconds);
  if (options.screenshot) return SaveScreenshot(presentation, *options.screenshot);
  return true;
}

int RunWindow(Application& app, present::Presentation& presentation, const HostOptions& options) {
#if defined(__unix__)
  // Mesa's CPU rasteriser starts a thread per core by default; with only what changed repainted,
  // a frame has little left to fill, and waking 15 threads for it cost more than it saved (a
  // level: 71 % of a core with 15 threads, 55 % with two, both at 60 frames a second). Set
  // before the GL driver loads; a value the player set is kept, other drivers ignore it.
  setenv("LP_NUM_THREADS", "2", 0);
#endif
  int width = options.width, height = options.height;
  if (!options.sizeGiven) ReadRememberedSize(DataFolder::Of(app), width, height);
  // The first frame is made while the window opens (see FirstFrame).
  std::optional<FirstFrame> first;
  const auto earlyFonts = options.earlyFrame ? SharedFonts(Resources::Of(app)) : nullptr;
  if (earlyFonts) {
    InstallFonts(Resources::Of(app));
    first.emplace();
    first->size = ScreenSize{std::max(1, width), std::max(1, height)};
    app.SetScreenSize(first->size);
    app.Advance(options.frameSeconds);
    presentation.Collect(first->list);
    first->rasters =
        std::async(std::launch::async, [list = first->list] { return Rasters::Make(list); });
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // With an early frame the window is made for OpenGL from the start: otherwise creating the
  // accelerated renderer destroys the window and makes it again, losing the frame drawn into it.
  constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  SDL_Window* window = nullptr;
  if (options.earlyFrame)
    window = SDL_CreateWindow("Sumfire", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, kWindowFlags | SDL_WINDOW_OPENGL);
  if (window == nullptr)
    window = SDL_CreateWindow("Sumfire", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, kWindowFlags);
  if (window == nullptr) {
    Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
  // The first frame goes on screen before the renderer exists: making a GL context costs
  // more than everything else at start together.
  bool earlyFrame = false;
  std::shared_ptr<const Rasters> firstRasters;
  if (first) {
    firstRasters = first->rasters.get();
    earlyFrame = ShowEarlyFrame(app, presentation, window, earlyFonts, *first, firstRasters,
                                options.frameSeconds);
  }
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) {
    Log::Info(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr) {
    Log::Error(std::string("Cannot draw into the window: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0)
    Log::Info(std::string("Drawing with the ") + info.name + " renderer" +
              ((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? " (vsync)" : ""));
  int exitCode = 0;
  {
    InstallFonts(Resources::Of(app));
    auto fonts = SharedFonts(Resources::Of(app));
    if (!fonts) {
      Log::Error("Cannot draw text without a font");
      exitCode = 1;
    } else {
      SdlGraphics graphics(renderer, fonts);
      graphics.Use(std::move(firstRasters));  // the renderer's first frame needs them too
      // Repainting only what changed needs exact clipping; SDL's software renderer loses the
      // slivers under three pixels that a clip rectangle cuts from a triangle, so it paints
      // whole frames.
      graphics.SetRetained(std::string(info.name != nullptr ? info.name : "") != "software");
      bool toSurface = graphics.Retained() && RasterisesOnCpu(renderer);
      if (toSurface) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        Log::Info("The renderer rasterises on the CPU: updating only the changed parts");
      }
      std::vector<SDL_Rect> updated;
      SdlAudioDevice sound(audio::AudioSystem::Of(app));
      ui::InputSystem& input = presentation.Input();

      auto outputSize = [&] {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return ScreenSize{std::max(1, w), std::max(1, h)};
      };
      // Window coordinates -> output pixels (they differ on high-DPI screens).
      auto toPixels = [&](int x, int y) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const ScreenSize out = outputSize();
        return Vector2{static_cast<float>(x) * out.width / std::max(1, ww),
                       static_cast<float>(y) * out.height / std::max(1, wh)};
      };
      app.SetScreenSize(outputSize());
      Clipboard::Of(app).Connect(
          [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; },
          []() {
            char* text = SDL_GetClipboardText();
            std::string copy = text ? text : "";
            SDL_free(text);
            return copy;
          });
      // Typed text reaches the text fields (SDL_TEXTINPUT); the desktop has it on by default.
      SDL_StartTextInput();

      render::DrawList list;
      std::uint64_t shown = 0;
      bool redraw = true;
      bool firstShown = earlyFrame;
      bool minimised = false;
      bool focused = true;
      const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
      Uint64 last = SDL_GetPerformanceCounter();
      int frames = first ? 1 : 0;  // the first frame was made before the window
      int stillFrames = 0;         // frames in a row that looked like the one shown
      bool running = true;
      while (running) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
          switch (e.type) {
            case SDL_QUIT:
              input.Push(ui::WindowEvent{ui::WindowEvent::Kind::Quit});
              running = false;
              break;
            case SDL_WINDOWEVENT:
              switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                  focused = false;
                  input.Push(ui::WindowEvent{ui::WindowEvent::Kind::FocusLost});
                  break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                  focused = true;
                  input.Push(ui::WindowEvent{ui::WindowEvent::Kind::FocusGained});
                  break;
                case SDL_WINDOWEVENT_MINIMIZED:
                  minimised = true;
                  input.Push(ui::WindowEvent{ui::WindowEvent::Kind::Minimized});
                  break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                  if (minimised) input.Push(ui::WindowEvent{ui::WindowEvent::Kind::Restored});
                  minimised = false;
                  redraw = true;
                  break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                  const ScreenSize s = outputSize();
                  input.Push(ui::WindowEvent{ui::WindowEvent::Kind::Resized, s.width, s.height});
                  redraw = true;
                  break;
                }
                case SDL_WINDOWEVENT_EXPOSED:
                  redraw = true;
                  break;
                default:
                  break;
              }
              break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
              const SDL_Keycode code = e.key.keysym.sym;
              const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
              if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                  (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER)))) {
                const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                redraw = true;
                break;
              }
              ui::KeyEvent key;
              key.key = MapKey(code);
              key.down = e.type == SDL_KEYDOWN;
              key.repeat = e.key.repeat != 0;
              key.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
              key.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
              key.alt = alt;
              key.name = SDL_GetKeyName(code);
              input.Push(key);
              break;
            }
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
              graphics.Invalidate();
              redraw = true;
              break;
            case SDL_TEXTINPUT:
              input.Push(ui::TextInputEvent{e.text.text});
              break;
            case SDL_MOUSEWHEEL: {
              if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
              int x = 0, y = 0;
              SDL_GetMouseState(&x, &y);
              const float lines =
                  e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
              if (lines != 0) input.Push(ui::WheelEvent{toPixels(x, y), lines});
              break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
              if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
              input.Push(ui::PointerEvent{
                  0, e.type == SDL_MOUSEBUTTONDOWN ? ui::PointerPhase::Down : ui::PointerPhase::Up,
                  toPixels(e.button.x, e.button.y)});
              break;
            case SDL_MOUSEMOTION:
              if (e.motion.which == SDL_TOUCH_MOUSEID || (e.motion.state & SDL_BUTTON_LMASK) == 0)
                break;
              input.Push(
                  ui::PointerEvent{0, ui::PointerPhase::Move, toPixels(e.motion.x, e.motion.y)});
              break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
              const ScreenSize s = outputSize();
              const int id =
                  1 + static_cast<int>(static_cast<std::uint64_t>(e.tfinger.fingerId) % 1000000u);
              const ui::PointerPhase phase = e.type == SDL_FINGERDOWN ? ui::PointerPhase::Down
                                             : e.type == SDL_FINGERUP ? ui::PointerPhase::Up
                                                                      : ui::PointerPhase::Move;
              input.Push(ui::PointerEvent{id, phase,
                                          Vector2{e.tfinger.x * s.width, e.tfinger.y * s.height}});
              break;
            }
            default:
              break;
          }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::clamp(static_cast<double>(now - last) / frequency, 0.0, 0.1);
        last = now;
        app.Advance(dt);
        ++frames;
        if (app.QuitRequested()) running = false;
        if (options.maxFrames >= 0 && frames >= options.maxFrames) running = false;

        if (!minimised) {
          presentation.Collect(list);
          const std::uint64_t digest = list.Digest();
          if (redraw || digest != shown) {
            // The window's framebuffer (remade after a resize) gets the changed rectangles;
            // the whole of it after an expose.
            SDL_Surface* surface = toSurface ? SDL_GetWindowSurface(window) : nullptr;
            if (surface != nullptr && graphics.DrawToSurface(list, surface, updated)) {
              if (redraw)
                SDL_UpdateWindowSurface(window);
              else if (!updated.empty())
                SDL_UpdateWindowSurfaceRects(window, updated.data(),
                                             static_cast<int>(updated.size()));
            } else {
              if (toSurface) {
                Log::Info("Presenting whole frames: the window's framebuffer is not usable");
                toSurface = false;
              }
              graphics.Draw(list);
              SDL_RenderPresent(renderer);
            }
            if (!firstShown) ReportFirstFrame();
            firstShown = true;
            shown = digest;
            redraw = false;
            stillFrames = 0;
          } else {
            ++stillFrames;
          }
        }
        // Pace the loop: 60 frames a second while visible, fewer in the background, and 20 a
        // second once the screen has not changed for half a second. The wait ends at once when
        // an event comes, so input is never held back.
        double target = minimised ? 1.0 / 10.0 : (focused ? options.frameSeconds : 1.0 / 30.0);
        if (stillFrames >= kStillFrames) target = std::max(target, kStillFrameSeconds);
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
        if (spent < target)
          SDL_WaitEventTimeout(nullptr, static_cast<int>((target - spent) * 1000.0));
      }
      if (options.screenshot) {
        presentation.Collect(list);
        graphics.Draw(list);
        if (!graphics.SavePng(*options.screenshot)) exitCode = 1;
      }
      if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED)) ==
          0) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        RememberSize(DataFolder::Of(app), ww, wh);
      }
      // The clipboard goes back to memory before the video subsystem closes.
      Clipboard::Of(app).Connect({}, {});
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return exitCode;
}

}  // namespace sumfire::engine::sdl
