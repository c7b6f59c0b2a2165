/*
 * Checks sound playback from sample arithmetic up to clip loading. The mixer tests create a
 * source, start voices on it and pull frames out by hand, so results can be compared sample by
 * sample. The sound source and audio system tests go one level up, reading back recorded calls or
 * letting time pass through updates. The clip tests feed the loader a WAV built in a temporary
 * folder, a file of plain text and the game's sound names.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/audio_system.hpp"
#include "engine/audio/mixer.hpp"

namespace sumfire::engine::audio {
namespace {

// A mono clip of `frames` frames of one constant value, at 1000 Hz so numbers stay small.
ClipPtr Constant(float value, std::size_t frames, const char* name = "c") {
  return std::make_shared<AudioClip>(name, 1000, 1, std::vector<float>(frames, value));
}

// Output is interleaved stereo, two floats a frame, so the left sample of frame n is at index 2n
// and its right one at 2n + 1.
std::vector<float> MixFrames(Mixer& mixer, std::size_t frames) {
  std::vector<float> out(frames * 2);
  mixer.Mix(out.data(), frames);
  return out;
}

// The clip is 100 frames at the mixer's own rate, so it lasts 100 / pitch output frames: pitch 2
// gives 50 and pitch 0.5 gives 200.
TEST(Mixer, PitchResamplesSpeedAndLength) {
  struct Case {
    float pitch;
    std::size_t framesUntilSilent;
  };
  for (const Case c : {Case{1.0f, 100}, Case{2.0f, 50}, Case{0.5f, 200}}) {
    Mixer mixer(1000);
    auto source = mixer.CreateSource();
    mixer.SetSourceParams(source, c.pitch, 1.0f);
    mixer.PlayMain(source, Constant(0.5f, 100), false);
    // 300 frames outlast the slowest case (200), so the voice has ended whichever pitch is used.
    auto out = MixFrames(mixer, 300);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    // At pitch 0.5 the last frame, 199, reads position 99.5, beyond the final sample, and must
    // still give the full value instead of fading towards zero. The frame right at the boundary is
    // left unchecked.
    EXPECT_FLOAT_EQ(out[(c.framesUntilSilent - 1) * 2], 0.5f) << c.pitch;
    EXPECT_FLOAT_EQ(out[(c.framesUntilSilent + 1) * 2], 0.0f) << c.pitch;
    EXPECT_FALSE(mixer.IsPlaying(source));
  }
}

TEST(Mixer, LinearInterpolationBetweenSamples) {
  Mixer mixer(1000);
  auto source = mixer.CreateSource();
  mixer.SetSourceParams(source, 0.5f, 1.0f);
  mixer.PlayMain(source,
                 std::make_shared<AudioClip>("ramp", 1000, 1, std::vector<float>{0.0f, 0.4f, 0.8f}),
                 false);
  // At pitch 0.5 the read position moves half a sample per frame: 0, 0.5, 1, 1.5. Indices 2, 4 and
  // 6 are the left samples of frames 1 to 3.
  auto out = MixFrames(mixer, 4);
  EXPECT_NEAR(out[2], 0.2f, 1e-6);  // half way between the first two samples
  EXPECT_NEAR(out[4], 0.4f, 1e-6);
  EXPECT_NEAR(out[6], 0.6f, 1e-6);
}

TEST(Mixer, OneShotsLayerPlaysReplaceStopSilencesAll) {
  Mixer mixer(1000);
  auto source = mixer.CreateSource();
  mixer.SetSourceParams(source, 1.0f, 0.5f);
  mixer.PlayMain(source, Constant(0.2f, 1000), true);
  mixer.PlayOneShot(source, Constant(0.2f, 10), 1.0f);
  mixer.PlayOneShot(source, Constant(0.2f, 10), 0.5f);
  EXPECT_EQ(mixer.VoiceCount(), 3u);
  // Five frames leave the 10-frame one-shots half played, so they still count as voices when the
  // main clip is replaced below.
  auto out = MixFrames(mixer, 5);
  // The source volume scales the whole sum and the one-shot scale just its own voice: 0.5 * (0.2 +
  // 0.2 + 0.2 * 0.5) = 0.25.
  EXPECT_NEAR(out[0], 0.5f * (0.2f + 0.2f + 0.1f), 1e-6);
  // A new main clip replaces the old one but keeps the one-shots.
  mixer.PlayMain(source, Constant(0.1f, 1000), true);
  EXPECT_EQ(mixer.VoiceCount(), 3u);
  mixer.Stop(source);
  EXPECT_EQ(mixer.VoiceCount(), 0u);
  EXPECT_FALSE(mixer.IsPlaying(source));
  out = MixFrames(mixer, 5);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(Mixer, LoopingMainVoiceWrapsAndAdvanceKeepsTimeWithoutOutput) {
  Mixer mixer(1000);
  auto looped = mixer.CreateSource();
  auto once = mixer.CreateSource();
  mixer.PlayMain(looped, Constant(0.3f, 10), true);
  mixer.PlayMain(once, Constant(0.3f, 10), false);
  // 25 frames are two and a half passes of the 10-frame clip: the looping voice wraps, the other
  // has run out.
  mixer.Advance(25);
  EXPECT_TRUE(mixer.IsMainPlaying(looped));
  EXPECT_FALSE(mixer.IsPlaying(once));
  auto out = MixFrames(mixer, 30);
  EXPECT_FLOAT_EQ(out[58], 0.3f);
  mixer.SetLoop(looped, false);
  // With looping off, the voice ends at the end of its current pass, so 20 frames are enough from
  // any position in the clip.
  MixFrames(mixer, 20);
  EXPECT_FALSE(mixer.IsPlaying(looped));
}

TEST(SoundSource, CallsAreRecordedWithTheSettingsInForce) {
  AudioSystem system(1000);
  system.SetRecording(true);
  {
    // The source lives in an inner scope, so the records are read after it is gone; the exact
    // count of 6 also shows that its destruction adds no entry.
    SoundSource source("Station 1", &system);
    source.SetPitch(0.5f);
    source.SetVolume(0.75f);
    source.SetLoop(true);
    source.SetClip(Constant(0.1f, 100, "Orbit LOOP"));
    source.Play();
    source.PlayOneShot(Constant(0.1f, 100, "Explosion1"), 0.9f);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
  }
  const auto& calls = system.Calls();
  ASSERT_EQ(calls.size(), 6u);
  // Play is at index 3, after the three entries left by the setup.
  EXPECT_EQ(calls[3].action, AudioAction::Play);
  EXPECT_EQ(calls[3].clip, "Orbit LOOP");
  EXPECT_FLOAT_EQ(calls[3].pitch, 0.5f);
  EXPECT_FLOAT_EQ(calls[3].volume, 0.75f);
  EXPECT_TRUE(calls[3].loop);
  EXPECT_EQ(calls[4].action, AudioAction::PlayOneShot);
  EXPECT_FLOAT_EQ(calls[4].volumeScale, 0.9f);
  EXPECT_EQ(calls[5].action, AudioAction::Stop);
  EXPECT_EQ(calls[5].source, "Station 1");
}

TEST(AudioSystem, WithoutDeviceUpdateEndsSoundsOnTime) {
  AudioSystem system(1000);
  SoundSource source("fx", &system);
  source.PlayOneShot(Constant(0.1f, 500), 1.0f);  // half a second
  // 29 updates make about 0.483 s, short of the 0.5 s clip, and two more make about 0.517 s. The
  // exact boundary at 30 is avoided because 1/60 is not exact in floating point.
  for (int i = 0; i < 29; ++i) system.Update(1.0f / 60.0f);
  EXPECT_TRUE(source.IsPlaying());
  for (int i = 0; i < 2; ++i) system.Update(1.0f / 60.0f);
  EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioClip, LoadsWavFromDiskAndRejectsGarbage) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("sumfire_clip_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // 16-bit mono WAV with four samples.
  const std::vector<std::int16_t> pcm = {0, 16384, -16384, 32767};
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  std::ofstream out(dir / "tone.wav", std::ios::binary);
  // Both writers emit the number's bytes in host order, which gives the little-endian fields of
  // WAV on a little-endian machine.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: 36 header bytes plus 8 data bytes, 44 here.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  // Bytes per second: 8000 frames of one 2-byte sample.
  u32(16000);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
  // Closing flushes the stream; without it the loader could find a short file.
  out.close();
  auto clip = AudioClip::LoadFile(dir / "tone.wav", "tone");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Frames(), 4u);
  EXPECT_EQ(clip->SampleRate(), 8000);
  // 16384 is half of the 16-bit range; the tolerance accepts division by either 32768 or 32767.
  EXPECT_NEAR(clip->Sample(1, 0), 0.5f, 1e-4);
  EXPECT_NEAR(clip->Sample(2, 1), -0.5f, 1e-4);  // mono read for the right channel too

  std::ofstream(dir / "bad.wav") << "not a sound";
  EXPECT_EQ(AudioClip::LoadFile(dir / "bad.wav", "bad"), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sumfire::engine::audio

namespace sumfire::engine::audio {
namespace {

TEST(GeneratedSounds, EveryGameSoundLoadsAndTheAlarmTickIsShort) {
  AudioSystem system;
  for (const char* path : {"robotAssembly1", "PassSpaceNoise", "Explosion1", "AlarmLoop",
                           "robotInsert1", "Splash/LogoJingle", "Music/Orbit LOOP",
                           "Music/Space Station LOOP", "Music/Long Range Combat SHORT LOOP"}) {
    auto clip = system.LoadClip(path);
    ASSERT_TRUE(clip) << path;
    EXPECT_GT(clip->Seconds(), 0.1f) << path;
    EXPECT_LT(clip->Seconds(), 20.0f) << path;
  }
  EXPECT_LE(system.LoadClip("AlarmLoop")->Seconds(), 1.0f);
  // The clip is named after the last part of the path, without the folder.
  EXPECT_EQ(system.LoadClip("Music/Orbit LOOP")->Name(), "Orbit LOOP");
  EXPECT_EQ(system.LoadClip("No Such Sound"), nullptr);
}

}  // namespace
}  // namespace sumfire::engine::audio
