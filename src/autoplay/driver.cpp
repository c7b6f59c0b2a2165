/*
 * Runs the application frame by frame and taps its buttons by what was last read from the
 * interface. Frame advances the engine and calls Look at intervals or when a finger's tap is due;
 * Look replaces the shared state and drops the fingers' wishes when the screen changed. Want only
 * records a button and a time: nothing is tapped until TapWhenDue is called after a Frame. Stuck
 * raises the failed flag, which ends TapAndWait and PlayRounds.
 */
#include "autoplay/driver.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input.hpp"
#include "scenes/base_scene_view.hpp"
#include "scenes/scene_globals.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::autoplay {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

// The search goes on behind the inserted text, so a replacement containing the searched text is
// not replaced again. The searched text must not be empty, as it would match at every position.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to), at += to.size();
}

std::string Trimmed(std::string text) {
  ReplaceAll(text, " ", "");
  return text;
}

double WallSeconds() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

engine::ui::Text* TextOf(const engine::Scene& scene, std::string_view objectName) {
  engine::SceneObject* object = scene.FindByName(objectName);
  if (object == nullptr || !object->ActiveInHierarchy()) return nullptr;
  return object->GetComponent<engine::ui::Text>();
}

userdata::UserData* PlayerData(engine::Application& app) {
  engine::Scene* scene = app.ActiveScene();
  if (scene == nullptr) return nullptr;
  auto* root = scene->FindComponent<SceneRootView>();
  if (root == nullptr) return nullptr;
  BaseSceneModel* model = root->GetBaseSceneModel();
  return model != nullptr ? model->GetUserData().get() : nullptr;
}

std::string PopupsText(const UiState& state) {
  std::string text = "[";
  for (std::size_t i = 0; i < state.popups.size(); ++i)
    text += (i > 0 ? ", " : "") + state.popups[i];
  return text + "]";
}

double Driver::Now() const {
  return app.Time();
}

bool Driver::Frame() {
  const auto start = Clock::now();
  // Only the advance is timed; reading the interface stays out of the frame figures.
  app.Advance(options.frameSeconds);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  maxFrameMs = std::max(maxFrameMs, ms);
  frameMsSince = std::max(frameMsSince, ms);
  fresh = false;
  // A due tap forces a look, so the finger aims at where the button is now, not where it was at
  // the last look.
  const bool due = std::any_of(_fingers.begin(), _fingers.end(),
                               [this](const Finger* finger) { return finger->Due(Now()); });
  if (Now() >= _nextLook || due) Look();
  return !app.QuitRequested();
}

void Driver::Look() {
  std::string scene = state.scene, top = state.TopPopup();
  state = UiDump::Read(app);
  fresh = true;
  _nextLook = Now() + kLookSeconds;
  // A tap planned for another screen is dropped.
  if (state.scene != scene || state.TopPopup() != top) {
    for (Finger* finger : _fingers) finger->Forget();
    topSince = Now();
  }
}

const UiButton* Driver::Ready(std::string_view name, int nth) const {
  // The count goes down only on a button that passes both other tests: with nth 1 the first match
  // lowers it to 0 and the second is returned.
  for (const UiButton& button : state.buttons)
    if (button.name == name && button.interactable && nth-- == 0) return &button;
  return nullptr;
}

const UiButton* Driver::ReadyShowing(std::string_view name, std::string_view text) const {
  for (const UiButton& button : state.buttons)
    if (button.name == name && button.text == text && button.interactable) return &button;
  return nullptr;
}

void Finger::Want(Driver& driver, std::string name, std::optional<std::string> text,
                  double minDelay, double maxDelay) {
  // A step may ask for the same button on every look; without this the delay would be drawn anew
  // each time and the tap keep moving away.
  if (name == _wanted && _tapAt) return;
  _wanted = std::move(name);
  _wantedText = std::move(text);
  _wantedNth = 0;
  _tapAt = driver.Now() + random.Between(minDelay, maxDelay);
  _wantedSince = driver.Now();
  driver.lookedFor = _wanted;
}

void Finger::WantNth(Driver& driver, std::string name, int nth) {
  if (name == _wanted && _tapAt && nth == _wantedNth) return;
  // Without this, Want would return early for the same name with another nth. Want also resets the
  // number to 0, so it is set last.
  Forget();
  Want(driver, std::move(name));
  _wantedNth = nth;
}

void Finger::Forget() {
  _wanted.clear();
  _tapAt.reset();
}

bool Finger::TapWhenDue(Driver& driver) {
  if (!Due(driver.Now())) return false;
  const UiButton* button =
      _wantedText ? driver.ReadyShowing(_wanted, *_wantedText) : driver.Ready(_wanted, _wantedNth);
  // A button of that name is tappable but shows another text, so the wish is dropped at once
  // instead of waited out.
  if (button == nullptr && _wantedText && driver.Ready(_wanted) != nullptr) {
    Forget();  // the button changed under the finger: look again
    return false;
  }
  if (button == nullptr) {
    // The tap stays due and is tried again on the next call, until the wait, counted from the
    // wish, runs out.
    if (driver.Now() - _wantedSince > driver.options.targetWaitSeconds)
      driver.Stuck(engine::Format("the button '{0}' never became tappable", _wanted));
    return false;
  }
  driver.input.Tap({button->CenterX(), button->CenterY()});
  engine::Log::Info(engine::Format("[Autoplay]: {0} s: {1}tap {2} '{3}' ({4}, {5})",
                                   engine::ToText(driver.Now()), _who.empty() ? "" : _who + ": ",
                                   _wanted, button->text, driver.state.scene,
                                   PopupsText(driver.state)));
  driver.lastTapped = _wanted;
  driver.lookedFor.clear();
  ++driver.taps;
  ++taps;
  Forget();
  return true;
}

bool Driver::TapAndWait(const std::string& name, const std::function<bool()>& done, int nth) {
  if (nth == 0)
    Want(name);
  else
    hand.WantNth(*this, name, nth);
  const double deadline = Now() + options.targetWaitSeconds;
  bool tapped = false;
  while (!failed && Now() < deadline && Frame()) {
    // The condition is first asked on the frame after the tap. One deadline covers both the wait
    // for the button and the wait for its effect.
    if (!tapped) {
      tapped = TapWhenDue();
      continue;
    }
    // Let the tap land and the interface settle for a few frames.
    if (done()) {
      // At the default 1/60 s a frame, this is half a second.
      for (int i = 0; i < 30; ++i) Frame();
      return true;
    }
  }
  Stuck(engine::Format("tapping '{0}' did not lead anywhere", name));
  return false;
}

bool Driver::PlayRounds(const char* noun, const std::function<int()>& finished,
                        const std::function<void()>& step, const std::function<bool()>& resting) {
  double lastProgress = Now();
  while (finished() < options.count && !failed) {
    if (!Frame()) {
      Stuck("the game quit");
      break;
    }
    const int before = finished();
    step();
    if (finished() != before || (resting && resting())) lastProgress = Now();
    if (Now() - lastProgress > options.stuckSeconds)
      Stuck(
          engine::Format("no {0} finished for {1} s", noun, engine::ToText(options.stuckSeconds)));
  }
  return !failed;
}

json Driver::Summary(const char* key, int count, double wallStart) const {
  json summary;
  summary["summary"] = true;
  summary[key] = count;
  summary["wall_seconds"] = WallSeconds() - wallStart;
  summary["engine_seconds"] = Now();
  summary["max_frame_ms"] = maxFrameMs;
  return summary;
}

bool Driver::WaitForMenu() {
  const double deadline = Now() + options.targetWaitSeconds;
  while (Now() < deadline && Frame())
    if (state.scene == SceneGlobals::MAIN_MENU && Ready("PlayButton") != nullptr) return true;
  Stuck("the menu never came");
  return false;
}

// The first reason is kept: when a tap inside TapAndWait has already failed the run, the message
// TapAndWait adds is ignored.
void Driver::Stuck(const std::string& why) {
  if (failed) return;
  failed = true;
  // A tap clears lookedFor, so between a tap and the next wish the button last tapped is named.
  engine::Log::Error(engine::Format(
      "autoplay: stuck at {0} s of engine time: {1} (scene '{2}', popups {3}, last button "
      "looked for '{4}')",
      engine::Format("{0}", std::lround(Now())), why, state.scene, PopupsText(state),
      lookedFor.empty() ? lastTapped : lookedFor));
}

void Driver::Print(const json& line) {
  // The flush puts each line out at once, even if the run ends abruptly later.
  out << line.dump() << std::endl;
}

}  // namespace sumfire::autoplay
