/*
 * Checks easing curves, tweens, sequences and effects by stepping a TweenRunner by hand with
 * chosen time steps, so expected values can be worked out on paper. Move builds a linear tween
 * over a Box, which a test plays directly or appends to a sequence; Frames then advances time, and
 * the test reads the Box, a counter or a log of callbacks. The tweens reach these locals through
 * captured references, so the locals must outlive the updates that use them. Functions that depend
 * only on a progress value are sampled without a runner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/tween/effects.hpp"
#include "engine/tween/runner.hpp"
#include "engine/tween/tween.hpp"

namespace sumfire::engine::tween {
namespace {

struct Box {
  float value = 0;
  bool alive = true;
};

// The start value is not passed in but read through the getter, which lets tests change the box
// before the tween starts. The box address is the key for IsTweening, Kill and Complete.
std::shared_ptr<ValueTween<float>> Move(Box& box, float to, float duration) {
  auto t = To<float>([&box] { return box.value; }, [&box](const float& v) { box.value = v; }, to,
                     duration);
  t->SetEase(Ease::Linear).SetTarget(&box).SetAliveCheck([&box] { return box.alive; });
  return t;
}

// Steps one frame at a time instead of making one large update, so starts, loop turns and
// callbacks fall on frame boundaries as in a running game.
void Frames(TweenRunner& runner, int frames, float dt = 0.1f) {
  for (int i = 0; i < frames; ++i) runner.Update(dt);
}

TEST(Ease, EndsAreExactAndBackOvershoots) {
  for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::OutCubic, Ease::OutQuart, Ease::InBack,
                 Ease::OutBack, Ease::InOutQuad, Ease::InOutBack}) {
    EXPECT_FLOAT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(e, 1.0f), 1.0f);
  }
  // Both extremes begin at 0, so they record only how far the curves leave the range: above 1 for
  // the first, below 0 for the second.
  float maxOut = 0, minIn = 0;
  for (int i = 1; i < 100; ++i) {
    maxOut = std::max(maxOut, Evaluate(Ease::OutBack, i / 100.0f));
    minIn = std::min(minIn, Evaluate(Ease::InBack, i / 100.0f));
  }
  EXPECT_GT(maxOut, 1.05f);  // overshoots the end
  EXPECT_LT(minIn, -0.05f);  // pulls back first
  EXPECT_GT(Evaluate(Ease::OutQuad, 0.5f), 0.5f);
  EXPECT_GT(Evaluate(Ease::OutQuart, 0.5f), Evaluate(Ease::OutCubic, 0.5f));
}

TEST(Tween, DelayThenStartValueReadWhenStarting) {
  TweenRunner runner;
  Box box;
  auto t = runner.Play(Move(box, 10, 1.0f));
  // The delay can still be set after Play because no update has run yet.
  t->SetDelay(0.5f);
  Frames(runner, 3);  // 0.3 s: still waiting
  EXPECT_FLOAT_EQ(box.value, 0);
  box.value = 2;      // moved by someone else before the tween starts
  Frames(runner, 2);  // 0.5 s: starts now from 2
  Frames(runner, 5);  // 1.0 s: half way
  // Half way from 2 to 10 is 6. A start value captured at Play would give 5 instead.
  EXPECT_NEAR(box.value, 6, 1e-4);
  Frames(runner, 6);
  EXPECT_FLOAT_EQ(box.value, 10);
  EXPECT_TRUE(t->IsCompleted());
  EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST(Tween, KillStopsWhereItIsCompleteJumpsToEndAndRunsCallbacks) {
  TweenRunner runner;
  Box a, b;
  int aDone = 0, bDone = 0;
  runner.Play(Move(a, 10, 1))->OnComplete([&] { ++aDone; });
  runner.Play(Move(b, 10, 1))->OnComplete([&] { ++bDone; });
  Frames(runner, 3);
  EXPECT_TRUE(runner.IsTweening(&a));
  // Kill and Complete return how many tweens they affected. Kill leaves a at 3, which is 0.3 of
  // the way to 10, and skips its OnComplete.
  EXPECT_EQ(runner.Kill(&a), 1);
  EXPECT_EQ(runner.Complete(&b), 1);
  EXPECT_NEAR(a.value, 3, 1e-4);
  EXPECT_FLOAT_EQ(b.value, 10);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);
  EXPECT_FALSE(runner.IsTweening(&a));
  EXPECT_FALSE(runner.IsTweening(&b));
  // Long enough for a to reach 10 if it were still running, and for a second completion of b to
  // show up.
  Frames(runner, 10);
  EXPECT_NEAR(a.value, 3, 1e-4);
  EXPECT_EQ(bDone, 1);
}

TEST(Tween, CompleteBeforeStartUsesCurrentValueAsStart) {
  TweenRunner runner;
  Box box{4};
  int done = 0;
  auto t = runner.Play(Move(box, 1, 1));
  t->SetDelay(2).OnComplete([&] { ++done; });
  // No update has run and the delay of 2 s is still pending, yet the end value is written and the
  // callback fires once.
  runner.Complete(&box);
  EXPECT_FLOAT_EQ(box.value, 1);
  EXPECT_EQ(done, 1);
}

TEST(Tween, ZeroDurationFinishesAtNextUpdate) {
  TweenRunner runner;
  Box box;
  int done = 0;
  runner.Play(Move(box, 1, 0))->OnComplete([&] { ++done; });
  EXPECT_FLOAT_EQ(box.value, 0);
  // Play itself writes nothing, and even a step of 0 s must finish the tween. Elapsed time over
  // duration would be 0/0 here, so progress cannot come from that division.
  runner.Update(0.0f);
  EXPECT_FLOAT_EQ(box.value, 1);
  EXPECT_EQ(done, 1);
}

TEST(Tween, DestroyedTargetStopsTheTweenWithoutTouchingIt) {
  TweenRunner runner;
  Box box;
  int done = 0;
  runner.Play(Move(box, 10, 1))->OnComplete([&] { ++done; });
  Frames(runner, 2);
  // The flag stands for destruction while the box stays readable, so the test can prove that
  // nothing was written after it.
  box.alive = false;
  const float before = box.value;
  Frames(runner, 20);
  EXPECT_FLOAT_EQ(box.value, before);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(runner.ActiveCount(), 0u);
  // Complete on a dead target kills instead of writing.
  Box other;
  runner.Play(Move(other, 5, 1));
  other.alive = false;
  runner.Complete(&other);
  EXPECT_FLOAT_EQ(other.value, 0);
}

TEST(Tween, LoopsRestartAndYoyo) {
  struct Case {
    LoopType type;
    int loops;
    float time;
    float expected;
  };
  // With runs of 1 s from 0 to 10, Yoyo at 1.8 s is 0.8 into the backward run, giving 10 - 8 = 2.
  // At 4.2 s an endless Yoyo is in its fifth run, forward again, giving 2. Past the last loop the
  // value rests where that run ended: 0 after two Yoyo runs, 10 after three.
  const std::vector<Case> cases = {
      {LoopType::Restart, 3, 1.5f, 5}, {LoopType::Restart, 3, 3.0f, 10},
      {LoopType::Yoyo, 2, 1.5f, 5},    {LoopType::Yoyo, 2, 1.8f, 2},
      {LoopType::Yoyo, 2, 2.5f, 0},    {LoopType::Yoyo, 3, 3.0f, 10},
      {LoopType::Yoyo, -1, 4.2f, 2},   {LoopType::Restart, -1, 7.5f, 5},
  };
  for (const auto& c : cases) {
    TweenRunner runner;
    Box box;
    runner.Play(Move(box, 10, 1))->SetLoops(c.loops, c.type);
    // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the product
    // lands just below a whole number.
    const int frames = static_cast<int>(c.time * 10 + 0.5f);
    Frames(runner, frames);
    EXPECT_NEAR(box.value, c.expected, 1e-3) << "loops " << c.loops << " t " << c.time;
  }
}

TEST(Tween, EndlessYoyoCompletesAtEndOfCurrentRun) {
  TweenRunner runner;
  Box box{0.5f};
  int done = 0;
  auto t = Move(box, 0.8f, 0.3f);
  t->SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++done; });
  runner.Play(t);
  // After 0.4 s the second run, from 0.8 back to 0.5, is 0.1 s old. An endless tween has no final
  // loop, so Complete ends at this run's target, 0.5.
  Frames(runner, 4, 0.1f);  // on its way back
  runner.Complete(&box);
  EXPECT_NEAR(box.value, 0.5f, 1e-5);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(runner.IsTweening(&box));
}

TEST(Sequence, AppendJoinIntervalCallbacksInOrder) {
  TweenRunner runner;
  Box bg, welcome;
  std::vector<std::string> log;
  auto seq = MakeSequence();
  // Timeline: bg rises from 0 to 0.5 s, welcome from 0.5 to 1 s, the callback fires at 1 s, the
  // pause lasts until 2 s, and both fade from 2 to 2.5 s. Join shares the start of the preceding
  // Append, so it adds no length.
  seq->Append(Move(bg, 1, 0.5f))
      .Append(Move(welcome, 1, 0.5f))
      .AppendCallback([&] { log.push_back("shown"); })
      .AppendInterval(1.0f)
      .Append(Move(welcome, 0, 0.5f))
      .Join(Move(bg, 0, 0.5f));
  seq->OnStart([&] { log.push_back("start"); }).OnComplete([&] { log.push_back("done"); });
  EXPECT_FLOAT_EQ(seq->Duration(), 2.5f);
  runner.Play(seq);
  Frames(runner, 5);  // 0.5 s
  EXPECT_NEAR(bg.value, 1, 1e-4);
  EXPECT_NEAR(welcome.value, 0, 1e-4);
  Frames(runner, 5);  // 1.0 s
  EXPECT_NEAR(welcome.value, 1, 1e-4);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "shown"}));
  Frames(runner, 13);  // 2.3 s: both fading together
  // The fade is 0.3 s into its 0.5 s, so 60 % is gone and 0.4 is left.
  EXPECT_NEAR(bg.value, 0.4f, 1e-3);
  EXPECT_NEAR(welcome.value, 0.4f, 1e-3);
  Frames(runner, 3);
  EXPECT_FLOAT_EQ(bg.value, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "shown", "done"}));
  EXPECT_TRUE(runner.IsTweening(&bg) == false);
}

TEST(Sequence, TargetsOfNestedTweensCountAndKillTheSequence) {
  TweenRunner runner;
  Box text;
  auto seq = MakeSequence();
  seq->AppendInterval(0.5f).Append(Move(text, 1, 1));
  runner.Play(seq);
  // The nested tween would only begin at 0.5 s, but its target already counts. Kill then returns 1
  // for the sequence as a whole, and text never moves.
  EXPECT_TRUE(runner.IsTweening(&text));
  runner.Update(0.1f);
  EXPECT_EQ(runner.Kill(&text), 1);
  EXPECT_TRUE(seq->IsKilled());
  const float stopped = text.value;
  Frames(runner, 20);
  EXPECT_FLOAT_EQ(text.value, stopped);
}

TEST(Sequence, CompleteRunsEveryPendingCallbackAndEndsAllValues) {
  TweenRunner runner;
  Box a, b;
  std::vector<std::string> log;
  auto first = Move(a, 3, 1);
  first->OnComplete([&] { log.push_back("a"); });
  auto seq = MakeSequence();
  seq->Append(first).AppendCallback([&] { log.push_back("mid"); }).Append(Move(b, 4, 1));
  seq->OnComplete([&] { log.push_back("seq"); });
  runner.Play(seq);
  runner.Update(0.2f);
  // At 0.2 s the first move is under way and the second has not begun. Complete still walks the
  // steps in order, so the nested callback comes before "mid" and the sequence's own callback
  // comes last.
  seq->Complete();
  EXPECT_FLOAT_EQ(a.value, 3);
  EXPECT_FLOAT_EQ(b.value, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "mid", "seq"}));
}

TEST(Sequence, RestartLoopRewindsAndRepeatsCallbacks) {
  TweenRunner runner;
  Box rot;
  int ticks = 0;
  auto seq = MakeSequence();
  // One run lasts 2 s with the callback at 1 s. At 2.5 s rot has gone back to 0 and climbed to 1.5
  // again, and the second tick is due at 3 s.
  seq->Append(Move(rot, 3, 1)).AppendCallback([&] { ++ticks; }).AppendInterval(1);
  seq->SetLoops(-1, LoopType::Restart);
  runner.Play(seq);
  Frames(runner, 25);  // 2.5 s: in the second run, just after the rewind
  EXPECT_EQ(ticks, 1);
  EXPECT_NEAR(rot.value, 1.5f, 1e-3);
  Frames(runner, 10);
  EXPECT_EQ(ticks, 2);
}

TEST(Sequence, NestedOrPlayingTweensCannotJoin) {
  TweenRunner runner;
  Box a;
  auto t = Move(a, 1, 1);
  auto seq = MakeSequence();
  seq->Append(t);
  EXPECT_THROW(MakeSequence()->Append(t), std::logic_error);
  EXPECT_THROW(runner.Play(t), std::logic_error);
  auto playing = runner.Play(Move(a, 1, 1));
  // This update is what makes the tween ineligible; one that was played but not yet updated can
  // still be appended, as the next test shows.
  runner.Update(0.1f);
  EXPECT_THROW(MakeSequence()->Append(playing), std::logic_error);
}

TEST(Sequence, APlayedTweenMovesIntoASequenceBeforeItStarts) {
  TweenRunner runner;
  Box a, b;
  auto first = runner.Play(Move(a, 1, 0.5f));
  auto second = runner.Play(Move(b, 1, 0.5f));
  auto seq = runner.Play(MakeSequence());
  // Appending takes both tweens over from the runner. Were b still played on its own, it would
  // also stand at 0.6 after 0.3 s.
  seq->Append(first).Append(second);
  Frames(runner, 3);  // 0.3 s: only the first runs
  EXPECT_NEAR(a.value, 0.6f, 1e-4);
  EXPECT_FLOAT_EQ(b.value, 0);
  EXPECT_EQ(runner.ActiveCount(), 1u);  // the sequence alone
  EXPECT_TRUE(runner.IsTweening(&b));   // through the sequence
  Frames(runner, 8);
  EXPECT_FLOAT_EQ(a.value, 1);
  EXPECT_FLOAT_EQ(b.value, 1);
}

TEST(Tween, CallbacksMayKillOrStartTweensOfTheSameTarget) {
  TweenRunner runner;
  Box box;
  auto second = Move(box, -5, 1);
  runner.Play(Move(box, 1, 0.2f))->OnComplete([&] {
    runner.Kill(&box);  // the finishing tween is already complete: nothing to stop
    // Play is called from inside Update here, so the runner must cope with its set of tweens
    // changing during the pass.
    runner.Play(second);
  });
  Frames(runner, 2);
  // The new tween does not advance in the frame that started it; a step of 0.1 s from 1 towards -5
  // would already give 0.4.
  EXPECT_FLOAT_EQ(box.value, 1);
  EXPECT_TRUE(runner.IsTweening(&box));
  Frames(runner, 10);
  EXPECT_FLOAT_EQ(box.value, -5);
}

TEST(Effects, PunchReturnsToStartAndElasticityLimitsTheBackSwing) {
  const Vector3 punch{0, 0.25f, 0};
  float minNoElastic = 0, minElastic = 0, maxValue = 0;
  for (int i = 0; i <= 100; ++i) {
    const float t = i / 100.0f;
    minNoElastic = std::min(minNoElastic, PunchOffset(punch, t, 3, 0).y);
    minElastic = std::min(minElastic, PunchOffset(punch, t, 3, 1).y);
    maxValue = std::max(maxValue, PunchOffset(punch, t, 3, 1).y);
  }
  EXPECT_FLOAT_EQ(minNoElastic, 0);
  EXPECT_LT(minElastic, -0.05f);
  EXPECT_GT(maxValue, 0.15f);
  // The offset at the end must be exactly zero, since the tween below is compared with its start
  // scale without tolerance.
  EXPECT_EQ(PunchOffset(punch, 1, 3, 1), Vector3{});

  TweenRunner runner;
  Vector3 scale{1, 1, 1};
  runner.Play(
      Punch([&] { return scale; }, [&](const Vector3& v) { scale = v; }, punch, 0.35f, 3, 1));
  Frames(runner, 1, 0.05f);
  EXPECT_NE(scale, (Vector3{1, 1, 1}));
  Frames(runner, 10, 0.05f);
  EXPECT_EQ(scale, (Vector3{1, 1, 1}));
}

TEST(Effects, ShakeIsSeededStaysWithinStrengthAndEndsAtStart) {
  // Generator, runner and position are all fresh per call, so two traces can differ only through
  // the seed.
  auto run = [](std::uint64_t seed) {
    SeededRandomSource rng(seed);
    TweenRunner runner;
    Vector3 pos{2, 3, -10};
    std::vector<Vector3> trace;
    runner.Play(Shake([&] { return pos; }, [&](const Vector3& v) { pos = v; }, 1.5f,
                      Vector3{0.1f, 0.1f, 0.1f}, 20, 90, true, &rng));
    // 100 frames of 1/60 s make about 1.67 s, past the 1.5 s duration, so the last entry shows the
    // resting position.
    for (int i = 0; i < 100; ++i) {
      runner.Update(1.0f / 60.0f);
      trace.push_back(pos);
    }
    return trace;
  };
  const auto a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  bool moved = false;
  for (const auto& p : a) {
    EXPECT_LE(std::abs(p.x - 2), 0.1001f);
    EXPECT_LE(std::abs(p.y - 3), 0.1001f);
    EXPECT_FLOAT_EQ(p.z, -10);
    // Guards against a shake that never moves, which would pass the limits above.
    moved = moved || std::abs(p.x - 2) > 0.02f;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(a.back(), (Vector3{2, 3, -10}));
}

TEST(Effects, TypedTextTable) {
  struct Case {
    const char* from;
    const char* to;
    float progress;
    bool rich;
    const char* expected;
  };
  // Results fit a count over the longer text, rounded down: "abcdef" to "XY" at 0.5 covers 3
  // positions, so both new letters show and the old text resumes at "def". With rich text, tags
  // take no positions and are output whole even at progress 0.
  const std::vector<Case> cases = {
      {"", "hello", 0.0f, true, ""},
      {"", "hello", 0.4f, true, "he"},
      {"", "hello", 1.0f, true, "hello"},
      {"abcdef", "XY", 0.5f, true, "XYdef"},  // types over the old text
      {"abcd", "", 0.5f, true, "cd"},         // typing towards "" wipes from the left
      {"abcd", "", 1.0f, true, ""},
      {"", "<color=#FF0000FF>12</color>", 0.5f, true, "<color=#FF0000FF>1</color>"},
      {"", "<color=#FF0000FF>12</color>", 0.0f, true, "<color=#FF0000FF></color>"},
      {"", "<b>12", 0.5f, false, "<b"},  // without rich text the tag is plain characters
      {"", "7 \xC3\x97 3", 0.6f, true, "7 \xC3\x97"},  // × is one character
  };
  for (const auto& c : cases)
    EXPECT_EQ(TypedTextAt(c.from, c.to, c.progress, c.rich, ScrambleMode::None), c.expected)
        << c.from << " -> " << c.to << " @" << c.progress;
}

TEST(Effects, ScrambleFillsUnrevealedWithNumerals) {
  SeededRandomSource rng(3);
  const std::string text =
      TypedTextAt("old", "Level 12", 0.25f, true, ScrambleMode::Numerals, &rng);
  // Stops the test here on a wrong length, because substr throws if the text is shorter than the
  // offset. A quarter of 8 characters reveals 2, leaving 6 digits.
  ASSERT_EQ(text.size(), 8u);
  EXPECT_EQ(text.substr(0, 2), "Le");
  for (char c : text.substr(2)) EXPECT_TRUE(c >= '0' && c <= '9') << text;
  EXPECT_EQ(TypedTextAt("old", "Level 12", 1.0f, true, ScrambleMode::Numerals, &rng), "Level 12");
}

TEST(Effects, TypeTextTweenStartsFromTextAtStart) {
  TweenRunner runner;
  std::string shown = "...";
  auto t = TypeText([&] { return shown; }, [&](const std::string& s) { shown = s; }, "7 x 3", 0.5f);
  t->SetDelay(0.1f);
  runner.Play(t);
  shown = "abcde";
  // Uses up exactly the delay: the tween starts at progress 0 from the text set after Play, so
  // nothing changes yet.
  runner.Update(0.1f);
  EXPECT_EQ(shown, "abcde");
  runner.Update(0.2f);  // 40 %
  EXPECT_EQ(shown, "7 cde");
  runner.Update(0.3f);
  EXPECT_EQ(shown, "7 x 3");
}

}  // namespace
}  // namespace sumfire::engine::tween
