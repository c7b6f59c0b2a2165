/*
 * Turns the active scene into a plain state, that state into JSON, and the JSON into a file. Read
 * gathers the data, Content shapes it, and Signature and Describe both build on Content, so the
 * text compared and the text written cover the same fields. Attach hooks this to the render phase
 * and compares the signature with the last one written, replacing the file when they differ.
 */
#include "scenes/ui_dump.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "scenes/base_scene_view.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_manager_model.hpp"

namespace sumfire {

namespace {

using json = nlohmann::ordered_json;

// Everything but the frame.
json Content(engine::Application& app) {
  const UiState state = UiDump::Read(app);
  json out;
  out["scene"] = state.scene;
  out["popups"] = state.popups;
  json buttons = json::array();
  for (const UiButton& button : state.buttons)
    buttons.push_back({{"name", button.name},
                       {"text", button.text},
                       {"rect", {button.x, button.y, button.width, button.height}},
                       {"interactable", button.interactable}});
  out["buttons"] = std::move(buttons);
  return out;
}

}  // namespace

const UiButton* UiState::Button(std::string_view name) const {
  for (const UiButton& button : buttons)
    if (button.name == name) return &button;
  // A null result covers both an unknown name and a button that is inactive, since Read leaves
  // inactive buttons out.
  return nullptr;
}

const std::string& UiState::TopPopup() const {
  // A static empty string gives the returned reference something that outlives the call when no
  // popup is open.
  static const std::string none;
  return popups.empty() ? none : popups.back();
}

UiState UiDump::Read(engine::Application& app) {
  UiState state;
  engine::Scene* scene = app.ActiveScene();
  // With no active scene the state stays empty: no name, no popups, no buttons.
  if (scene == nullptr) return state;
  state.scene = scene->Name();
  if (auto* root = scene->FindComponent<SceneRootView>())
    if (BaseSceneModel* model = root->GetBaseSceneModel())
      if (const auto& manager = model->GetPopupManagerModel())
        for (BasePopupModel* popup : manager->OpenPopups())
          state.popups.push_back(popup->PopupModelID());
  // shown and centres grow together, one entry per button, so index i means the same button in
  // both and in the hit results below. A button without a RectTransform enters neither.
  std::vector<std::pair<engine::ui::Button*, engine::ui::RectTransform*>> shown;
  std::vector<engine::Vector2> centres;
  for (engine::ui::Button* button : scene->FindComponents<engine::ui::Button>()) {
    if (!button->IsActiveAndEnabled()) continue;
    if (auto* rect = button->GetComponent<engine::ui::RectTransform>()) {
      shown.emplace_back(button, rect);
      centres.push_back(rect->ScreenCenter());
    }
  }
  // Whether a tap at its centre reaches each button now: one hit test for all of them.
  const std::vector<engine::ui::Graphic*> hits = engine::ui::RaycastEach(*scene, centres);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    auto [button, rect] = shown[i];
    const engine::Rect bounds = rect->ScreenBounds();
    // The hit may be a graphic that belongs to the button rather than the button itself, so it is
    // mapped to its button before comparing. A hit on something that covers the centre maps
    // elsewhere and makes the button unreachable.
    const bool reachable =
        button->IsInteractable() && hits[i] != nullptr && engine::ui::ButtonFor(*hits[i]) == button;
    UiButton out;
    out.name = button->Object().Name();
    out.text = ui::kit::ButtonText(*button);
    // Position and size are rounded separately, so the right edge can be a pixel off: x 10.4 and
    // width 20.4 give 10 and 20, ending at 30, while the true edge 30.8 would round to 31.
    out.x = static_cast<int>(std::lround(bounds.x));
    out.y = static_cast<int>(std::lround(bounds.y));
    out.width = static_cast<int>(std::lround(bounds.width));
    out.height = static_cast<int>(std::lround(bounds.height));
    out.interactable = reachable;
    state.buttons.push_back(std::move(out));
  }
  return state;
}

std::string UiDump::Signature(engine::Application& app) {
  // The frame number is left out because it would make the signature differ from frame to frame
  // and force constant rewriting.
  return Content(app).dump();
}

std::string UiDump::Describe(engine::Application& app) {
  json content = Content(app);
  // Rebuilt key by key because ordered_json keeps insertion order, which places the frame right
  // after the scene.
  json out;
  out["scene"] = content["scene"];
  out["frame"] = app.FrameCount();
  out["popups"] = content["popups"];
  out["buttons"] = content["buttons"];
  return out.dump(1);
}

bool UiDump::WriteAtomically(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::path temporary = file;
  // Appends to the whole name, so "ui.json" becomes "ui.json.tmp" in the same directory, and the
  // rename need not cross file systems.
  temporary += ".tmp";
  {
    // The inner block closes the stream before the rename. The flush brings buffered write errors
    // to light while they can still be checked.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text << '\n';
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  return !ec;
}

engine::Subscription UiDump::Attach(engine::Application& app, std::filesystem::path file) {
  // Starts empty, which no JSON text equals, so the first render writes the file.
  auto last = std::make_shared<std::string>();
  auto warned = std::make_shared<bool>(false);
  return app.AddPhaseHandler(
      engine::FramePhase::Render, "UiDump",
      [file = std::move(file), last, warned](engine::Application& application,
                                             const engine::FrameInfo&) {
        std::string signature = Signature(application);
        if (signature == *last) return;
        // A failed write leaves the last signature as it was, so the next frame tries again. The
        // warning is logged once per attachment, not once per failed frame.
        if (!WriteAtomically(file, Describe(application))) {
          if (!*warned)
            engine::Log::Warning(engine::Format("[UiDump]: cannot write {0}", file.string()));
          *warned = true;
          return;
        }
        *last = std::move(signature);
      });
}

}  // namespace sumfire
