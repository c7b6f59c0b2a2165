/*
 * Drives the audio manager model and its view together and checks what reaches the audio system. A
 * play request goes into the model, the view turns it into a call on the station's source, and the
 * recording audio system keeps that call for comparison. The fixture loads a scene holding the
 * view, while each test that needs a model creates and links it through Link. Other checks look at
 * source state, the mixer's voice count, model events and captured error logs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_globals.hpp"
#include "audio/audio_library.hpp"
#include "audio/audio_manager_model.hpp"
#include "audio/audio_manager_view.hpp"
#include "audio/audio_req_comp.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/session_settings.hpp"
#include "framework/world/entity_filter.hpp"
#include "framework/world/entity_tracker.hpp"

namespace sumfire {
namespace {

using engine::audio::AudioAction;
using engine::audio::AudioCall;
using engine::audio::AudioSystem;

struct AudioFixture : ::testing::Test {
  engine::Application app;
  std::shared_ptr<AudioManagerModel> model;
  // Not owned: it points at the component in scene "A" and is set when that scene is built, which
  // has to happen before Link dereferences it.
  AudioManagerView* view = nullptr;

  void SetUp() override {
    // The tracker is shared by the whole process, so entities left by another test would otherwise
    // show up in this one.
    EntityTracker::Instance().Reset();
    AudioSystem::Of(app).SetRecording(true);
    AudioSystem::Of(app).ClearCalls();
    app.Scenes().Register("A", [this](engine::Scene& scene) {
      view = &scene.CreateObject("<AudioManagerView>").AddComponent<AudioManagerView>();
    });
    app.LoadScene("A");
  }
  void TearDown() override {
    // The model is empty in tests that don't call Link. The order matters: destroy the model, run
    // one frame, reset the tracker and flush deferred releases, and then count live filters.
    // Counting sooner could report filters that are still waiting to be released.
    if (model) model->Destroy();
    model.reset();
    app.Advance(1.0 / 60.0);
    EntityTracker::Instance().Reset();
    DeferredRelease::Of(app).Flush();
    EXPECT_EQ(EntityFilter<EntityModel>::LiveFilterCount(), 0u);
    AudioSystem::Of(app).SetRecording(false);
    AudioSystem::Of(app).ClearCalls();
  }
  // Kept out of SetUp so that a test can choose station presets or create requesters before the
  // manager exists.
  void Link(std::vector<std::pair<int, StationSettings>> presets = {}) {
    model = MakeModel<AudioManagerModel>(std::move(presets));
    Controller::Link(*model, *view);
  }
  // Returns the recorded calls of one action in the order they were made; an empty source name
  // matches every source.
  std::vector<AudioCall> Calls(AudioAction action, const std::string& source = {}) {
    std::vector<AudioCall> out;
    for (const auto& c : AudioSystem::Of(app).Calls())
      if (c.action == action && (source.empty() || c.source == source)) out.push_back(c);
    return out;
  }
  // Unmuted, pitch 1.0, volume 0.75, looped.
  static StationSettings Music() { return StationSettings{false, 1.0f, 0.75f, true}; }
};

TEST_F(AudioFixture, MusicStationPlaysLoopedAtPitchAndMutingSilencesAtOnce) {
  Link({{AudioGlobals::MUSIC_STATION, Music()}});
  // The request's volume is multiplied by the station's, 0.75 * 0.8 = 0.6, while the requested
  // pitch of 0.5 meets a station pitch of 1.0 and stays 0.5.
  model->PlayAudio(AudioGlobals::MUSIC_GAMEPLAY_LOOP, AudioGlobals::MUSIC_STATION, 0.8f, 0.5f);
  auto plays = Calls(AudioAction::Play, "Station 2");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "Space Station LOOP");
  EXPECT_FLOAT_EQ(plays[0].pitch, 0.5f);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.75f * 0.8f);
  EXPECT_TRUE(plays[0].loop);
  auto* source = view->SourceOf(AudioGlobals::MUSIC_STATION);
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->IsPlaying());

  StationSettings muted = Music();
  muted.Muted = true;
  model->SetAudioStationSettings(AudioGlobals::MUSIC_STATION, muted);
  EXPECT_FLOAT_EQ(source->Volume(), 0.0f);
  // The settings change replaces the pitch the request had set: 0.5 goes back to the station's own
  // 1.0.
  EXPECT_FLOAT_EQ(source->Pitch(), 1.0f);
  // A new request on the muted station still reaches the view and starts silently.
  model->PlayAudio(AudioGlobals::MUSIC_MENU_LOOP, AudioGlobals::MUSIC_STATION, 1.0f, 1.0f);
  plays = Calls(AudioAction::Play, "Station 2");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[1].clip, "Orbit LOOP");
  EXPECT_FLOAT_EQ(plays[1].volume, 0.0f);
  EXPECT_TRUE(source->IsPlaying());
  // Unmuting at pitch 0.8 applies to the playing music at once.
  model->SetAudioStationSettings(AudioGlobals::MUSIC_STATION,
                                 StationSettings{false, 0.8f, 0.75f, true});
  EXPECT_FLOAT_EQ(source->Volume(), 0.75f);
  EXPECT_FLOAT_EQ(source->Pitch(), 0.8f);
}

// With no presets the station list starts empty, and the first sound played on a station adds it
// with default settings and raises the change event.
TEST_F(AudioFixture, FirstUseOfAStationRegistersDefaults) {
  Link();
  std::vector<int> changed;
  auto sub1 = model->StationSettingsChangedEvent().Subscribe(
      [&](int station) { changed.push_back(station); });
  EXPECT_TRUE(model->GetAllRegisteredStations().empty());
  model->PlaySoloAudio(AudioGlobals::EFFECT_SHOOT_GUN, AudioGlobals::EFFECTS_STATION, 1.0f, 1.1f);
  EXPECT_EQ(model->GetAllRegisteredStations(), std::vector<int>{AudioGlobals::EFFECTS_STATION});
  EXPECT_EQ(model->GetStationSettings(AudioGlobals::EFFECTS_STATION),
            AudioManagerModel::DefaultStationSettings());
  // Just the first notification is pinned down; further ones for the same station would be
  // accepted.
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.front(), AudioGlobals::EFFECTS_STATION);
  auto shots = Calls(AudioAction::PlayOneShot, "Station 1");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].clip, "PassSpaceNoise");
  EXPECT_FLOAT_EQ(shots[0].pitch, 1.1f);
  EXPECT_FLOAT_EQ(shots[0].volume, 1.0f);
}

TEST_F(AudioFixture, SoloPlaysLayerPlainPlaysReplaceStopEndsOneShotsToo) {
  Link();
  auto& mixer = AudioSystem::Of(app).GetMixer();
  // Voice counts below are relative to this baseline, so voices that already exist don't matter.
  const std::size_t before = mixer.VoiceCount();
  model->PlaySoloAudio(AudioGlobals::EFFECT_INPUT_CONSTRUCTION_SOUND, 1, 1, 1);
  model->PlaySoloAudio(AudioGlobals::EFFECT_INPUT_CONSTRUCTION_SOUND, 1, 1, 1);
  model->PlaySoloAudio(AudioGlobals::EFFECT_BULLETS_INIT_SOUND, 1, 0.9f, 0.8f);
  // Three solo plays on one station give three voices, even though two of them use the same clip.
  EXPECT_EQ(mixer.VoiceCount(), before + 3);
  auto* fx = view->SourceOf(1);
  ASSERT_NE(fx, nullptr);
  EXPECT_FLOAT_EQ(fx->Pitch(), 0.8f);  // the pitch set for the last one-shot
  model->PlayAudio(AudioGlobals::EFFECT_EXPLOSION, 0, 1, 1);
  model->PlayAudio(AudioGlobals::EFFECT_ALARM_LOOP, 0, 1, 1);
  EXPECT_EQ(mixer.VoiceCount(), before + 4);  // the second plain play replaced the first
  model->StopAudio(1);
  EXPECT_FALSE(fx->IsPlaying());
  // Stopping station 1 ends its three one-shots together, so 4 extra voices drop to 1, the plain
  // play on station 0.
  EXPECT_EQ(mixer.VoiceCount(), before + 1);
  EXPECT_EQ(Calls(AudioAction::Stop, "Station 1").size(), 1u);
}

TEST_F(AudioFixture, StopAllStopsOnlyRegisteredStationsAndTeardownSilencesEverything) {
  Link({{AudioGlobals::MUSIC_STATION, Music()}});
  // Registers stations 0 and 1, which together with the music preset on 2 gives the list checked
  // next.
  AudioGlobals::SetAudioManagerEffectSettings(*model, StationSettings{false, 1, 1, false});
  EXPECT_EQ(model->GetAllRegisteredStations(), (std::vector<int>{0, 1, 2}));
  // Giving settings to an unknown station number registers it too, so 5 joins the stations that
  // StopAudio() goes through.
  model->SetAudioStationSettings(5, StationSettings{});
  std::vector<int> stopped;
  auto sub2 = model->StopAudioEvent().Subscribe([&](int s) { stopped.push_back(s); });
  model->StopAudio();
  EXPECT_EQ(stopped, (std::vector<int>{0, 1, 2, 5}));

  model->PlayAudio(AudioGlobals::MUSIC_MENU_LOOP, 2, 1, 1);
  auto* music = view->SourceOf(2);
  ASSERT_TRUE(music && music->IsPlaying());
  stopped.clear();
  // Destroying the model has to stop the playing music and empty the station list without a
  // separate stop request.
  model->Destroy();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_TRUE(model->GetAllRegisteredStations().empty());
  // Compared with the count after three more requests: equal numbers show that none of them
  // reached the audio system.
  const std::size_t calls = AudioSystem::Of(app).Calls().size();
  model->PlayAudio(AudioGlobals::MUSIC_MENU_LOOP, 2, 1, 1);  // ignored after teardown
  model->PlaySoloAudio(AudioGlobals::EFFECT_EXPLOSION, 1, 1, 1);
  model->StopAudio();
  EXPECT_EQ(AudioSystem::Of(app).Calls().size(), calls);
}

TEST_F(AudioFixture, RequestersConnectWhileTheirComponentIsEnabled) {
  // Created before the manager, so Link has to pick it up as an existing requester; the later one
  // must connect when its component is added.
  auto early = MakeModel<EntityModel>();
  auto earlyReq = early->AddComponent<AudioReqComp>();
  Link();
  EXPECT_EQ(model->ConnectedRequesterCount(), 1u);
  auto late = MakeModel<EntityModel>();
  auto lateReq = late->AddComponent<AudioReqComp>();
  EXPECT_EQ(model->ConnectedRequesterCount(), 2u);

  std::vector<std::string> heard;
  auto sub3 = model->PlaySoloAudioEvent().Subscribe(
      [&](const std::string& path, int, float, float) { heard.push_back(path); });
  lateReq->PlaySoloAudio(AudioGlobals::EFFECT_EXPLOSION, 1, 1, 1.2f);
  earlyReq->PlaySoloAudio(AudioGlobals::EFFECT_SHOOT_GUN, 1, 1, 0.9f);
  EXPECT_EQ(heard, (std::vector<std::string>{"Explosion1", "PassSpaceNoise"}));

  // Disabling the component disconnects the requester, so its next request adds nothing to the two
  // already heard.
  late->SetComponentEnabledState<AudioReqComp>(false);
  EXPECT_EQ(model->ConnectedRequesterCount(), 1u);
  lateReq->PlaySoloAudio(AudioGlobals::EFFECT_EXPLOSION, 1, 1, 1);
  EXPECT_EQ(heard.size(), 2u);
  // A requester's StopAudio() stops every registered station of the manager.
  std::vector<int> stopped;
  auto sub4 = model->StopAudioEvent().Subscribe([&](int s) { stopped.push_back(s); });
  // Called for its side effect: asking for the settings registers station 2. Station 1 is already
  // there from the solo plays, so the stop for all reports 1 and 2, and the single stop adds
  // another 1.
  model->GetStationSettings(2);
  earlyReq->StopAudio();
  earlyReq->StopAudio(1);
  EXPECT_EQ(stopped, (std::vector<int>{1, 2, 1}));
  // Entities without a view: the second Destroy tears them down.
  early->Destroy();
  early->Destroy();
  late->Destroy();
  late->Destroy();
  EXPECT_EQ(model->ConnectedRequesterCount(), 0u);
}

TEST_F(AudioFixture, MissingClipIsLoggedOncePerPathAndPlaysNothing) {
  Link();
  // The library remembers missing paths across tests; a miss remembered earlier would keep the
  // expected error from being logged.
  AudioLibrary::Clear();
  engine::ScopedLogCapture log(true);
  model->PlaySoloAudio("No/Such Sound", 1, 1, 1);
  model->PlaySoloAudio("No/Such Sound", 1, 1, 1);
  model->PlayAudio("Another Missing", 0, 1, 1);
  // Three requests but two different paths, so two errors: the repeated path is not logged again.
  EXPECT_EQ(log.Sink().Count(engine::LogLevel::Error), 2u);
  EXPECT_TRUE(log.Sink().Contains("No Clip found at path Resources/ No/Such Sound"));
  EXPECT_TRUE(Calls(AudioAction::PlayOneShot).empty());
  EXPECT_TRUE(Calls(AudioAction::Play).empty());
  // Found clips are cached for the run.
  EXPECT_EQ(AudioLibrary::GetAudioClip(AudioSystem::Of(app), AudioGlobals::EFFECT_ALARM_LOOP),
            AudioLibrary::GetAudioClip(AudioSystem::Of(app), "AlarmLoop"));
  // Every sound the code names has a clip (the synthesised set), the feedback sounds included.
  const auto& paths = AudioGlobals::AudioResourcePaths();
  EXPECT_NE(std::find(paths.begin(), paths.end(), AudioGlobals::EFFECT_DEFEAT), paths.end());
  for (const auto& path : paths)
    EXPECT_NE(AudioLibrary::GetAudioClip(AudioSystem::Of(app), path), nullptr) << path;
  // Still the two errors from above, so none of the lookups since then failed.
  EXPECT_EQ(log.Sink().Count(engine::LogLevel::Error), 2u);
}

TEST_F(AudioFixture, AMissingClipIsNotLookedUpAgainUntilTheLibraryIsCleared) {
  // Any sound of the run will do as the late file.
  auto source = engine::Resources::Of(app).Find("AlarmLoop", engine::ResourceKind::Audio);
  for (const auto& extra : AudioSystem::Of(app).SearchRoots())
    if (!source) source = engine::Resources(extra).Find("AlarmLoop", engine::ResourceKind::Audio);
  // Nothing has been changed yet, so leaving the test here needs no cleanup. The checks after the
  // root is switched use EXPECT, which lets the test run on to its cleanup after a failure.
  ASSERT_TRUE(source);
  const auto before = engine::Resources::Of(app).Root();
  // The process id keeps test runs going on at the same time out of each other's directory; the
  // removal below clears leftovers from a run with the same id.
  const auto root = std::filesystem::temp_directory_path() /
                    ("sumfire-audio-late-clip-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "Late");
  engine::Resources::Use(app, root);
  AudioLibrary::Clear();
  engine::ScopedLogCapture log(true);

  EXPECT_EQ(AudioLibrary::GetAudioClip(AudioSystem::Of(app), "Late/Beep"), nullptr);
  // The sound appears on disk during the run: the remembered miss still answers.
  std::filesystem::copy_file(*source, root / "Late" / ("Beep" + source->extension().string()));
  EXPECT_EQ(AudioLibrary::GetAudioClip(AudioSystem::Of(app), "Late/Beep"), nullptr);
  // One error for two failed lookups: the second is answered from the remembered miss.
  EXPECT_EQ(log.Sink().Count(engine::LogLevel::Error), 1u);
  AudioLibrary::Clear();
  EXPECT_NE(AudioLibrary::GetAudioClip(AudioSystem::Of(app), "Late/Beep"), nullptr);

  // Drops the clip loaded from the temporary directory before the previous root returns, so that
  // later tests don't find "Late/Beep" in the library.
  AudioLibrary::Clear();
  engine::Resources::Use(app, before);
  std::filesystem::remove_all(root);
}

TEST_F(AudioFixture, InactiveSourceIgnoresRequests) {
  Link();
  // Gives station 1 a source, which the next line needs in order to disable it.
  model->PlaySoloAudio(AudioGlobals::EFFECT_SHOOT_GUN, 1, 1, 1);
  view->SourceOf(1)->SetEnabled(false);
  // Removes the first shot from the record, so the empty lists below speak for the requests made
  // after the source was disabled.
  AudioSystem::Of(app).ClearCalls();
  model->PlaySoloAudio(AudioGlobals::EFFECT_SHOOT_GUN, 1, 1, 1);
  model->PlayAudio(AudioGlobals::MUSIC_MENU_LOOP, 1, 1, 1);
  EXPECT_TRUE(Calls(AudioAction::PlayOneShot).empty());
  EXPECT_TRUE(Calls(AudioAction::Play).empty());
}

}  // namespace
}  // namespace sumfire
