// sumfire_synth OUTDIR [--report | --check]: renders the game's sound effects and music loops to
// 16-bit mono WAV files. Everything is computed from this source (noise from a fixed-seed
// generator), so the files are the same on every build. --report prints each file's peak (dBFS) and
// integrated loudness (LUFS, the K-weighted, gated measure of broadcast loudness meters).
// --check fails (exit 1) when an effect peaks above -3 dBFS, a music loop is not within 2 LU of
// -16 LUFS, or a loop's seam jumps further than its largest step inside.
//
// The set is soft and musical: sine and bell partials with short attacks, no square waves,
// noise only low-passed under a tone. Effects peak at or below -3 dBFS; music loops are brought
// to about -16 LUFS (their peak kept below -1 dBFS) and wrap their tails into their start, so
// they loop without a click.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

// Small deterministic noise source.
struct Noise {
  std::uint64_t state;
  explicit Noise(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double Next() {  // -1..1
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) / static_cast<double>(1ull << 52) - 1.0;
  }
};

double NoteHz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::size_t Samples(double seconds) {
  return static_cast<std::size_t>(seconds * kRate);
}

// Adds `value` at index `i`; music buffers wrap around so that loops join seamlessly.
void Put(Buffer& b, std::size_t i, double value, bool wrap) {
  if (wrap) {
    b[i % b.size()] += value;
  } else if (i < b.size()) {
    b[i] += value;
  }
}

// A note: a few sine partials under an attack / exponential decay envelope.
void Tone(Buffer& b, double start, double length, double hz, double gain, bool wrap,
          std::array<double, 4> partials = {1, 0.3, 0.1, 0.05}, double attack = 0.01,
          double decay = 3.0) {
  const std::size_t s0 = Samples(start);
  const std::size_t n = Samples(length);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double env = t < attack ? t / attack : std::exp(-(t - attack) * decay);
    const double release = 0.05;
    if (t > length - release) env *= std::max(0.0, (length - t) / release);
    double v = 0;
    for (std::size_t p = 0; p < partials.size(); ++p)
      v += partials[p] * std::sin(2 * kPi * hz * static_cast<double>(p + 1) * t);
    Put(b, s0 + i, v * env * gain, wrap);
  }
}

// A soft pad chord: slow attack and release, slightly detuned pairs.
void Pad(Buffer& b, double start, double length, const std::vector<int>& notes, double gain,
         bool wrap) {
  const std::size_t s0 = Samples(start);
  const std::size_t n = Samples(length);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min({1.0, t / 0.6, (length - t) / 0.6});
    double v = 0;
    for (int note : notes) {
      const double hz = NoteHz(note);
      v += std::sin(2 * kPi * hz * t) + 0.6 * std::sin(2 * kPi * hz * 1.003 * t) +
           0.15 * std::sin(2 * kPi * hz * 2 * t);
    }
    Put(b, s0 + i, v * std::max(0.0, env) * gain / static_cast<double>(notes.size()), wrap);
  }
}

// A plucked bass: a band-limited saw (a few harmonics) with a fast decay.
void Bass(Buffer& b, double start, double length, int midi, double gain, bool wrap) {
  const double hz = NoteHz(midi);
  const std::size_t s0 = Samples(start);
  const std::size_t n = Samples(length);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (int h = 1; h <= 6; ++h)
      v += std::sin(2 * kPi * hz * h * t) / h * (h == 1 ? 1.0 : std::exp(-t * 8.0 * h));
    double env = std::min(1.0, t / 0.005) * std::exp(-t * 4.0);
    if (t > length - 0.02) env *= std::max(0.0, (length - t) / 0.02);
    Put(b, s0 + i, v * env * gain, wrap);
  }
}

void Kick(Buffer& b, double start, double gain, bool wrap) {
  const std::size_t s0 = Samples(start);
  double phase = 0;
  for (std::size_t i = 0; i < Samples(0.35); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 45 + 110 * std::exp(-t * 30);
    phase += 2 * kPi * hz / kRate;
    Put(b, s0 + i, std::sin(phase) * std::exp(-t * 9) * gain, wrap);
  }
}

void Snare(Buffer& b, double start, double gain, bool wrap, Noise& noise) {
  const std::size_t s0 = Samples(start);
  double low = 0;
  for (std::size_t i = 0; i < Samples(0.22); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double n = noise.Next();
    low += 0.35 * (n - low);
    const double v =
        (n - low) * std::exp(-t * 18) + 0.4 * std::sin(2 * kPi * 190 * t) * std::exp(-t * 25);
    Put(b, s0 + i, v * gain, wrap);
  }
}

void Hat(Buffer& b, double start, double gain, bool wrap, Noise& noise) {
  const std::size_t s0 = Samples(start);
  double prev = 0;
  for (std::size_t i = 0; i < Samples(0.06); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double n = noise.Next();
    const double high = n - prev;  // crude high pass
    prev = n;
    Put(b, s0 + i, high * std::exp(-t * 60) * gain, wrap);
  }
}

double Peak(const Buffer& b) {
  double max = 0;
  for (double v : b) max = std::max(max, std::abs(v));
  return max;
}

double Db(double linear) {
  return linear > 0 ? 20.0 * std::log10(linear) : -200.0;
}

// One biquad section (direct form I).
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Integrated loudness of a mono buffer: K-weighting (a high shelf near 1.7 kHz and a high pass
// near 38 Hz), mean squares over 400 ms blocks every 100 ms, an absolute gate at -70 LUFS and
// a relative gate 10 LU below the ungated level.
double Loudness(const Buffer& b) {
  const double fs = kRate;
  double w0 = 2 * kPi * 1681.974450955533 / fs;
  const double gain = std::pow(10.0, 3.999843853973347 / 40.0);
  double alpha = std::sin(w0) / (2 * 0.7071752369554196);
  const double sa = 2 * std::sqrt(gain) * alpha, cw = std::cos(w0);
  double a0 = (gain + 1) - (gain - 1) * cw + sa;
  Biquad shelf{gain * ((gain + 1) + (gain - 1) * cw + sa) / a0,
               -2 * gain * ((gain - 1) + (gain + 1) * cw) / a0,
               gain * ((gain + 1) + (gain - 1) * cw - sa) / a0,
               2 * ((gain - 1) - (gain + 1) * cw) / a0, ((gain + 1) - (gain - 1) * cw - sa) / a0};
  w0 = 2 * kPi * 38.13547087602444 / fs;
  alpha = std::sin(w0) / (2 * 0.5003270373238773);
  a0 = 1 + alpha;
  Biquad highPass{(1 + std::cos(w0)) / 2 / a0, -(1 + std::cos(w0)) / a0,
                  (1 + std::cos(w0)) / 2 / a0, -2 * std::cos(w0) / a0, (1 - alpha) / a0};
  std::vector<double> squares(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double y = highPass.Step(shelf.Step(b[i]));
    squares[i] = y * y;
  }
  const std::size_t block = Samples(0.4), hop = Samples(0.1);
  std::vector<double> blocks;
  for (std::size_t start = 0; start + block <= squares.size(); start += hop) {
    double sum = 0;
    for (std::size_t i = start; i < start + block; ++i) sum += squares[i];
    blocks.push_back(sum / static_cast<double>(block));
  }
  auto lufs = [](double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); };
  auto gated = [&](double threshold) {
    double sum = 0;
    std::size_t n = 0;
    for (double z : blocks) {
      if (z > 0 && lufs(z) > threshold) {
        sum += z;
        ++n;
      }
    }
    return n ? sum / static_cast<double>(n) : 0.0;
  };
  const double absolute = gated(-70.0);
  if (absolute <= 0) return -200.0;
  const double relative = gated(lufs(absolute) - 10.0);
  return relative > 0 ? lufs(relative) : lufs(absolute);
}

// Brings a music loop to the target loudness, without letting its peak pass the ceiling.
void NormaliseLoudness(Buffer& b, double targetLufs, double peakCeiling) {
  const double now = Loudness(b);
  if (now <= -199) return;
  double gain = std::pow(10.0, (targetLufs - now) / 20.0);
  const double peak = Peak(b);
  if (peak * gain > peakCeiling) gain = peakCeiling / peak;
  for (double& v : b) v *= gain;
}

void Normalise(Buffer& b, double peak) {
  double max = 0;
  for (double v : b) max = std::max(max, std::abs(v));
  if (max <= 0) return;
  for (double& v : b) v *= peak / max;
}

// Short fades at both ends of an effect, so that it never clicks.
void Fade(Buffer& b, double seconds = 0.004) {
  const std::size_t n = std::min(Samples(seconds), b.size() / 2);
  for (std::size_t i = 0; i < n; ++i) {
    const double f = static_cast<double>(i) / static_cast<double>(n);
    b[i] *= f;
    b[b.size() - 1 - i] *= f;
  }
}

bool WriteWav(const std::filesystem::path& file, const Buffer& b) {
  std::filesystem::create_directories(file.parent_path());
  const auto tmp = std::filesystem::path(file.string() + ".tmp");
  {
    std::ofstream out(tmp, std::ios::binary);
    if (!out) return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(b.size() * 2);
    auto u32 = [&](std::uint32_t v) {
      const unsigned char bytes[4] = {
          static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
      out.write(reinterpret_cast<const char*>(bytes), 4);
    };
    auto u16 = [&](std::uint16_t v) {
      const unsigned char bytes[2] = {static_cast<unsigned char>(v),
                                      static_cast<unsigned char>(v >> 8)};
      out.write(reinterpret_cast<const char*>(bytes), 2);
    };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (double v : b) {
      const auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
      u16(static_cast<std::uint16_t>(s));
    }
    if (!out) return false;
  }
  std::filesystem::rename(tmp, file);
  return true;
}

// ---- effects -------------------------------------------------------------------------

Buffer LaserShot() {  // "PassSpaceNoise": a falling zap with a little hiss
  Buffer b(Samples(0.22));
  Noise noise(1);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 1500 * std::exp(-t * 14) + 180;
    phase += 2 * kPi * hz / kRate;
    const double tone = std::sin(phase) + 0.3 * std::sin(2 * phase);
    b[i] = (tone * 0.8 + noise.Next() * 0.15 * std::exp(-t * 30)) * std::exp(-t * 11);
  }
  Fade(b);
  Normalise(b, 0.7);
  return b;
}

Buffer Explosion() {  // "Explosion1": a low thump under a dark, fading rumble
  Buffer b(Samples(0.9));
  Noise noise(2);
  double low = 0, lower = 0, phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double n = noise.Next();
    const double cutoff = 0.02 + 0.25 * std::exp(-t * 6);
    low += cutoff * (n - low);
    lower += 0.5 * cutoff * (low - lower);
    phase += 2 * kPi * (40 + 80 * std::exp(-t * 12)) / kRate;
    const double env = std::min(1.0, t / 0.004) * std::exp(-t * 4.5);
    b[i] = (lower * 3.0 + std::sin(phase) * 0.7 * std::exp(-t * 7)) * env;
  }
  Fade(b);
  Normalise(b, 0.6);
  return b;
}

Buffer AlarmTick() {  // "AlarmLoop": one short two-tone beep, well under a second
  Buffer b(Samples(0.36));
  Tone(b, 0.0, 0.14, 880, 0.5, false, {1, 0, 0.2, 0}, 0.004, 4);
  Tone(b, 0.16, 0.18, 660, 0.5, false, {1, 0, 0.2, 0}, 0.004, 6);
  Fade(b);
  Normalise(b, 0.6);
  return b;
}

Buffer RobotAssembly() {  // "robotAssembly1": servo whirr with ratchet clicks
  Buffer b(Samples(0.45));
  Noise noise(3);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 220 + 260 * t / 0.45 + 20 * std::sin(2 * kPi * 18 * t);
    phase += 2 * kPi * hz / kRate;
    const double whirr = (std::sin(phase) + 0.5 * std::sin(3 * phase)) * 0.3;
    const double clickPhase = std::fmod(t, 0.075);
    const double click = noise.Next() * std::exp(-clickPhase * 300) * 0.8;
    const double env = std::min({1.0, t / 0.02, (0.45 - t) / 0.06});
    b[i] = (whirr + click) * std::max(0.0, env);
  }
  Fade(b);
  Normalise(b, 0.6);
  return b;
}

Buffer RobotInsert() {  // "robotInsert1": a click, then a short rising blip
  Buffer b(Samples(0.24));
  Noise noise(4);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double click = noise.Next() * std::exp(-t * 250);
    double blip = 0;
    if (t > 0.04) {
      const double u = t - 0.04;
      phase += 2 * kPi * (500 + 1800 * u) / kRate;
      blip = std::sin(phase) * std::exp(-u * 14) * std::min(1.0, u / 0.005);
    }
    b[i] = click * 0.7 + blip * 0.6;
  }
  Fade(b);
  Normalise(b, 0.6);
  return b;
}

Buffer LogoJingle() {  // "Splash/LogoJingle": a bright rising chime for the logo screen
  Buffer b(Samples(1.6));
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    Tone(b, i * 0.11, 1.6 - i * 0.11, NoteHz(notes[i]), 0.3, false, {1, 0.35, 0.12, 0.05}, 0.004,
         2.2);
  Tone(b, 0.44, 1.16, NoteHz(60), 0.25, false, {1, 0.2, 0.05, 0}, 0.02, 1.8);
  Fade(b, 0.01);
  Normalise(b, 0.6);
  return b;
}

// A pitch glide: a sine from one frequency to another under a soft bell envelope.
void Glide(Buffer& b, double start, double length, double fromHz, double toHz, double gain) {
  const std::size_t s0 = Samples(start);
  double phase = 0;
  for (std::size_t i = 0; i < Samples(length); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double u = t / length;
    const double hz = fromHz * std::pow(toHz / fromHz, u);
    phase += 2 * kPi * hz / kRate;
    const double env = std::min(1.0, u / 0.15) * std::pow(1 - u, 1.5);
    Put(b, s0 + i, (std::sin(phase) + 0.2 * std::sin(2 * phase)) * env * gain, false);
  }
}

constexpr std::array<double, 4> kBell = {1, 0.35, 0.15, 0.06};
constexpr std::array<double, 4> kSoft = {1, 0.12, 0.03, 0};

// One note of a short effect.
struct Note {
  double start, length;
  int midi;
  double gain;
  std::array<double, 4> partials;
  double attack, decay;
};

// A short effect made of notes, faded at both ends and brought to its peak.
Buffer Notes(double length, std::initializer_list<Note> notes, double peak) {
  Buffer b(Samples(length));
  for (const Note& n : notes)
    Tone(b, n.start, n.length, NoteHz(n.midi), n.gain, false, n.partials, n.attack, n.decay);
  Fade(b);
  Normalise(b, peak);
  return b;
}

Buffer RightAnswer() {  // "Effects/Right": a rising major third with a sparkle on top
  return Notes(0.38,
               {{0.0, 0.38, 76, 0.4, kBell, 0.004, 7},
                {0.07, 0.31, 80, 0.45, kBell, 0.004, 6},
                {0.07, 0.31, 92, 0.08, kSoft, 0.004, 10}},
               0.6);
}

Buffer WrongAnswer() {  // "Effects/Wrong": a soft, low double bump, falling a tone
  return Notes(
      0.34, {{0.0, 0.15, 55, 0.5, kSoft, 0.012, 14}, {0.14, 0.2, 53, 0.5, kSoft, 0.012, 12}}, 0.5);
}

Buffer Coin() {  // "Effects/Coin": a bright two-note ping
  return Notes(
      0.3, {{0.0, 0.08, 83, 0.35, kBell, 0.002, 12}, {0.06, 0.24, 88, 0.4, kBell, 0.002, 9}}, 0.5);
}

Buffer Tap() {  // "Effects/Tap": a tiny wooden blip for every button
  Buffer b(Samples(0.07));
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += 2 * kPi * (900 + 500 * std::exp(-t * 80)) / kRate;
    b[i] = std::sin(phase) * std::min(1.0, t / 0.002) * std::exp(-t * 70);
  }
  Fade(b, 0.002);
  Normalise(b, 0.45);
  return b;
}

Buffer PopupOpen() {  // "Effects/PopupOpen": a quick upward sweep
  Buffer b(Samples(0.2));
  Glide(b, 0.0, 0.2, 420, 940, 0.5);
  Fade(b);
  Normalise(b, 0.45);
  return b;
}

Buffer PopupClose() {  // "Effects/PopupClose": the same sweep downwards, a little shorter
  Buffer b(Samples(0.16));
  Glide(b, 0.0, 0.16, 820, 380, 0.5);
  Fade(b);
  Normalise(b, 0.4);
  return b;
}

Buffer Victory() {  // "Effects/Victory": a bright arpeggio up to a held major chord
  Buffer b(Samples(1.5));
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) Tone(b, i * 0.09, 0.5, NoteHz(notes[i]), 0.3, false, kBell, 0.003, 5);
  for (int note : {72, 76, 79, 84}) Tone(b, 0.4, 1.1, NoteHz(note), 0.2, false, kBell, 0.006, 2.4);
  Tone(b, 0.4, 1.1, NoteHz(48), 0.3, false, kSoft, 0.01, 2.0);
  Tone(b, 0.4, 0.6, NoteHz(96), 0.05, false, kSoft, 0.003, 6);
  Fade(b, 0.01);
  Normalise(b, 0.65);
  return b;
}

Buffer Defeat() {  // "Effects/Defeat": a gentle falling phrase that settles, never scary
  Buffer b(Samples(1.4));
  const int notes[] = {67, 65, 64};
  for (int i = 0; i < 3; ++i) Tone(b, i * 0.2, 0.45, NoteHz(notes[i]), 0.3, false, kSoft, 0.01, 4);
  for (int note : {60, 64, 67}) Tone(b, 0.6, 0.8, NoteHz(note), 0.18, false, kSoft, 0.03, 2.5);
  Tone(b, 0.6, 0.8, NoteHz(48), 0.25, false, kSoft, 0.03, 2.5);
  Fade(b, 0.01);
  Normalise(b, 0.55);
  return b;
}

// ---- music ---------------------------------------------------------------------------

Buffer MenuLoop() {  // "Orbit": calm, 80 bpm, pads and a bell arpeggio
  const double beat = 60.0 / 80.0;
  const int bars = 4;
  Buffer b(Samples(beat * 4 * bars));
  const std::vector<std::vector<int>> chords = {
      {57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
  for (int bar = 0; bar < bars; ++bar) {
    const double t0 = bar * 4 * beat;
    Pad(b, t0, 4 * beat + 0.4, chords[bar], 0.35, true);
    Bass(b, t0, 4 * beat, chords[bar][0] - 12, 0.25, true);
    const auto& c = chords[bar];
    const int pattern[8] = {0, 1, 2, 1, 3, 2, 1, 2};
    for (int step = 0; step < 8; ++step) {
      const int idx = pattern[step];
      const int note = idx == 3 ? c[0] + 12 : c[static_cast<std::size_t>(idx)];
      Tone(b, t0 + step * beat / 2, beat * 1.5, NoteHz(note + 12), 0.12, true, {1, 0.4, 0.15, 0.05},
           0.005, 3.5);
    }
  }
  NormaliseLoudness(b, -16.0, 0.89);
  return b;
}

Buffer GameplayLoop() {  // "Space Station": steady, 110 bpm, bass, drums and a motif
  const double beat = 60.0 / 110.0;
  const int bars = 4;
  Buffer b(Samples(beat * 4 * bars));
  Noise noise(5);
  const int roots[4] = {50, 46, 53, 48};  // D, Bb, F, C
  const int motif[8] = {74, 72, 69, 72, 74, 77, 76, 72};
  for (int bar = 0; bar < bars; ++bar) {
    const double t0 = bar * 4 * beat;
    for (int e = 0; e < 8; ++e) {
      const int note = roots[bar] - 12 + ((e % 4 == 3) ? 7 : 0);
      Bass(b, t0 + e * beat / 2, beat / 2, note, 0.45, true);
      Hat(b, t0 + e * beat / 2, e % 2 ? 0.12 : 0.2, true, noise);
    }
    Kick(b, t0, 0.45, true);
    Kick(b, t0 + 2 * beat, 0.45, true);
    Snare(b, t0 + beat, 0.35, true, noise);
    Snare(b, t0 + 3 * beat, 0.35, true, noise);
    Pad(b, t0, 4 * beat, {roots[bar] + 12, roots[bar] + 16 - (bar == 0 ? 1 : 0), roots[bar] + 19},
        0.12, true);
    if (bar % 2 == 1) {
      for (int n = 0; n < 8; ++n)
        Tone(b, t0 + n * beat / 2, beat * 0.45, NoteHz(motif[n]), 0.1, true, {1, 0.2, 0.3, 0}, 0.01,
             4);
    }
  }
  NormaliseLoudness(b, -16.0, 0.89);
  return b;
}

Buffer CombatLoop() {  // "Long Range Combat": tense, 132 bpm, driving sixteenths
  const double beat = 60.0 / 132.0;
  const int bars = 4;
  Buffer b(Samples(beat * 4 * bars));
  Noise noise(6);
  const int roots[4] = {40, 41, 40, 39};  // E, F, E, D#
  for (int bar = 0; bar < bars; ++bar) {
    const double t0 = bar * 4 * beat;
    for (int s = 0; s < 16; ++s) {
      const int note = roots[bar] + (s % 8 == 6 ? 12 : 0);
      Bass(b, t0 + s * beat / 4, beat / 4, note, 0.4, true);
      Hat(b, t0 + s * beat / 4, s % 4 == 2 ? 0.2 : 0.08, true, noise);
    }
    for (int k = 0; k < 4; ++k) Kick(b, t0 + k * beat, 0.75, true);
    Snare(b, t0 + beat, 0.4, true, noise);
    Snare(b, t0 + 3 * beat, 0.4, true, noise);
    Snare(b, t0 + 3.75 * beat, 0.2, true, noise);
    // Stabs: an open fifth two octaves up.
    for (double at : {0.0, 1.5, 2.5}) {
      Tone(b, t0 + at * beat, beat * 0.4, NoteHz(roots[bar] + 24), 0.12, true, {1, 0.5, 0.3, 0.2},
           0.005, 6);
      Tone(b, t0 + at * beat, beat * 0.4, NoteHz(roots[bar] + 31), 0.1, true, {1, 0.5, 0.3, 0.2},
           0.005, 6);
    }
  }
  NormaliseLoudness(b, -16.0, 0.89);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[2] : "";
  const bool report = mode == "--report";
  const bool check = mode == "--check";
  if (argc != 2 && !report && !check) {
    std::cerr << "usage: sumfire_synth OUTDIR [--report | --check]\n";
    return 2;
  }
  int failures = 0;
  const std::filesystem::path out = argv[1];
  struct Item {
    const char* path;
    Buffer (*render)();
  };
  const Item items[] = {
      {"robotAssembly1.wav", RobotAssembly},
      {"PassSpaceNoise.wav", LaserShot},
      {"Explosion1.wav", Explosion},
      {"AlarmLoop.wav", AlarmTick},
      {"robotInsert1.wav", RobotInsert},
      {"Splash/LogoJingle.wav", LogoJingle},
      {"Music/Orbit LOOP.wav", MenuLoop},
      {"Music/Space Station LOOP.wav", GameplayLoop},
      {"Music/Long Range Combat SHORT LOOP.wav", CombatLoop},
      {"Effects/Right.wav", RightAnswer},
      {"Effects/Wrong.wav", WrongAnswer},
      {"Effects/Coin.wav", Coin},
      {"Effects/Tap.wav", Tap},
      {"Effects/PopupOpen.wav", PopupOpen},
      {"Effects/PopupClose.wav", PopupClose},
      {"Effects/Victory.wav", Victory},
      {"Effects/Defeat.wav", Defeat},
  };
  for (const auto& item : items) {
    const Buffer sound = item.render();
    if (report) {
      const double lufs = Loudness(sound);
      std::printf(
          "%-42s %5.2f s  peak %6.1f dBFS  loudness %s\n", item.path,
          static_cast<double>(sound.size()) / kRate, Db(Peak(sound)),
          lufs > -199
              ? (std::to_string(std::lround(lufs * 10) / 10.0).substr(0, 5) + " LUFS").c_str()
              : "- (shorter than one 0.4 s block)");
    }
    if (check) {
      const bool loop = std::string(item.path).rfind("Music/", 0) == 0;
      const double peak = Db(Peak(sound));
      if (!loop && peak > -3.0) {
        std::printf("%s: peaks at %.1f dBFS, above -3 dBFS\n", item.path, peak);
        ++failures;
      }
      if (loop) {
        const double lufs = Loudness(sound);
        if (std::abs(lufs + 16.0) > 2.0) {
          std::printf("%s: %.1f LUFS, not within 2 LU of -16\n", item.path, lufs);
          ++failures;
        }
        double step = 0;
        for (std::size_t i = 1; i < sound.size(); ++i)
          step = std::max(step, std::abs(sound[i] - sound[i - 1]));
        const double seam = std::abs(sound.front() - sound.back());
        if (seam > step) {
          std::printf("%s: the loop's seam jumps %.3f, more than any step inside (%.3f)\n",
                      item.path, seam, step);
          ++failures;
        }
      }
      continue;
    }
    if (!WriteWav(out / item.path, sound)) {
      std::cerr << "sumfire_synth: cannot write " << (out / item.path) << "\n";
      return 1;
    }
  }
  if (check) std::printf("%d sound(s) off their levels\n", failures);
  return failures == 0 ? 0 : 1;
}
