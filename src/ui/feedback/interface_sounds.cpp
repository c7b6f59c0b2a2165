/*
 * Turns each click of a button into one request to the audio model of the button's scene. Every
 * step of that lookup can come up empty, and then the click just makes no sound.
 */
#include "ui/feedback/interface_sounds.hpp"

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "audio/audio_manager_view.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mvc_util.hpp"

namespace sumfire::ui::feedback {

void PlayInterfaceSound(const engine::SceneObject& object, const char* path) {
  engine::Scene* scene = object.GetScene();
  if (scene == nullptr || scene->IsUnloaded()) return;
  auto* view = scene->FindComponent<AudioManagerView>(true);
  if (view == nullptr) return;
  // The view may hold no model, or one that is already destroyed, so both are checked before
  // playing.
  if (auto model = MVCUtil::GetModel<AudioManagerModel>(*view); model && !model->IsDestroyed())
    model->PlaySoloAudio(path, AudioGlobals::EFFECTS_STATION_NO_PITCH);
}

void TapSound::OnCreated() {
  auto* button = GetComponent<engine::ui::Button>();
  if (button == nullptr) return;
  _click = button->OnClick().Subscribe(engine::Lifetime::Of(*this), [this] {
    PlayInterfaceSound(Object(), AudioGlobals::EFFECT_BUTTON_TAP);
  });
}

void TapSound::OnDestroyed() {
  _click.Reset();
}

}  // namespace sumfire::ui::feedback
