/*
 * Steps the formula rain through simulated frames and compares what each pooled text shows with
 * the target text and delay the display reports for it. The RainTest fixture registers a scene
 * builder and loads it; each load builds new objects and points the fixture's raw pointers at
 * them. Content and random seeds are process-wide, so they are set before the scene loads and put
 * back afterwards. A derived fixture runs the same scene on a temporary folder with faulty
 * formulas, and the last test loads the registered rain scene without the fixture.
 */
#include "formulas/display/formulas_display.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "formulas/display/formula_rain_scene.hpp"
#include "formulas/expression_evaluator.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/formulas_parser.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::formulas {
namespace {

using engine::Application;
using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::Tweens;

// Advance takes the double. The float copy is used for elapsed times and as the one-frame
// tolerance around phase boundaries.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kFrameF = static_cast<float>(kFrame);
// Four different channels and an alpha below 1, so a copy left with a plain opaque colour or with
// swapped channels is noticed.
constexpr Color kPrototypeColor{0.2f, 0.8f, 0.4f, 0.7f};

// "lhs=answer" where lhs is a raw formula (no × or ÷) whose value is the answer, written the
// way the rain writes answers.
::testing::AssertionResult IsFormulaWithItsAnswer(const std::string& text) {
  // Splits at the last equals sign: in "2+3=5" it is at index 3, leaving "2+3" to evaluate and "5"
  // to compare. Index 0 would mean an empty formula.
  const auto equals = text.rfind('=');
  if (equals == std::string::npos || equals == 0)
    return ::testing::AssertionFailure() << "no formula=answer: \"" << text << "\"";
  const std::string formula = text.substr(0, equals);
  // Both × and ÷ begin with the byte C3 in UTF-8, so one search finds either sign.
  if (formula.find("\xC3") != std::string::npos)
    return ::testing::AssertionFailure() << "human signs in \"" << text << "\"";
  const EvaluationResult value = ExpressionEvaluator::Evaluate(formula);
  if (!value.Ok()) return ::testing::AssertionFailure() << "bad formula in \"" << text << "\"";
  // The comparison is made on text, so a correct value written in another format is rejected too.
  const std::string answer = engine::ToText(value.AsFloat());
  if (text.substr(equals + 1) != answer)
    return ::testing::AssertionFailure() << "\"" << text << "\" should end in =" << answer;
  return ::testing::AssertionSuccess();
}

// The pivot of a copy, and the area's rectangle, in canvas units (nothing here is turned).
Vector2 PivotOnCanvas(const Text& text) {
  // A rectangle's local origin is its pivot, so mapping (0, 0) gives the pivot's place on the
  // canvas.
  return text.GetComponent<RectTransform>()->LocalToCanvas().Apply({0, 0});
}

struct Bounds {
  float left, right, bottom, top;
  bool Contains(Vector2 p) const {
    // The small margin absorbs float rounding, so a pivot lying exactly on an edge still counts as
    // inside.
    constexpr float e = 1e-3f;
    return p.x >= left - e && p.x <= right + e && p.y >= bottom - e && p.y <= top + e;
  }
};

Bounds CanvasBounds(const RectTransform& rect) {
  const auto c = rect.CanvasCorners();  // top left, top right, bottom right, bottom left
  // Three corners are enough for an upright rectangle: the first gives left and top, the second
  // right, the last bottom.
  return {c[0].x, c[1].x, c[3].y, c[0].y};
}

class RainTest : public ::testing::Test {
 protected:
  // Content and seeds must be in place before the scene loads, because the display parses its
  // formulas on creation and the tests read its formula count straight after this.
  void SetUp() override {
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(ContentRoot()));
    FormulaFilesLocator::ClearCache();
    engine::Random::SeedShared(20261222);
    engine::Random::SetSeeds(std::make_unique<engine::FixedSeedSource>(91));
    // The builder is registered rather than called once, so a test can load "Rain" again and get a
    // new scene with the fixture's pointers updated.
    app.Scenes().Register("Rain", [this](engine::Scene& scene) { Build(scene); });
    app.LoadScene("Rain");
  }
  // The content and the seed source outlive the fixture. Leaving them would give later tests this
  // fixture's fixed seeds or a folder that has been deleted.
  void TearDown() override {
    engine::Random::SetSeeds(std::make_unique<engine::ClockSeedSource>());
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
    FormulaFilesLocator::ClearCache();
  }
  // A derived fixture may supply another folder. The call comes from SetUp, not from a
  // constructor, so the override is reached.
  virtual std::filesystem::path ContentRoot() const { return SUMFIRE_TEST_CONTENT_DIR; }

  // A canvas with an off-centre area whose pivot is not its centre, and a prototype anchored
  // to the area's top right corner: a copy lands inside the area only if its anchors and
  // pivot are honoured.
  void Build(engine::Scene& scene) {
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<engine::ui::Canvas>(Vector2{1080, 1920}, 0.5f);
    area = &canvas.CreateChild("Area");
    // Measured from the canvas centre, the pivot is at (100, -50). With 600 by 400 units and pivot
    // (0.25, 0.75) the area spans x from -50 to 550 and y from -350 to 50.
    area->AddComponent<RectTransform>(Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f}, Vector2{100, -50},
                                      Vector2{600, 400}, Vector2{0.25f, 0.75f});
    SceneObject& protoObject = area->CreateChild("FormulaText");
    protoObject.AddComponent<RectTransform>(Vector2{1, 1}, Vector2{1, 1}, Vector2{-30, -20},
                                            Vector2{200, 50}, Vector2{0, 0.5f});
    prototype = &protoObject.AddComponent<Text>("prototype", 40, kPrototypeColor);
    // The display is added before it has a prototype, so the pool cannot be counted on until the
    // prototype is set, which happens before LoadScene returns.
    display = &area->AddComponent<FormulasDisplay>();
    display->SetFormulaTextPrototype(prototype);
  }

  // A snapshot of raw pointers in pool order. Take it before removing the display, because
  // PooledCount drops to 0 then and nothing could be collected.
  std::vector<Text*> Copies() const {
    std::vector<Text*> copies;
    for (std::size_t i = 0; i < display->PooledCount(); ++i)
      copies.push_back(display->PooledText(i));
    return copies;
  }

  Application app;
  // Declared after the application it refers to, so it is built later and destroyed earlier.
  engine::present::Presentation presentation{app};
  SceneObject* area = nullptr;
  Text* prototype = nullptr;
  FormulasDisplay* display = nullptr;
};

TEST_F(RainTest, CreationPoolsEmptyCopiesHidesThePrototypeAndParsesEveryTier) {
  ASSERT_EQ(display->PooledCount(), 10u);
  // Ten copies plus the prototype, which stays in the area as a hidden child.
  EXPECT_EQ(area->ChildCount(), 11u);
  EXPECT_FALSE(prototype->Object().ActiveSelf());
  EXPECT_EQ(prototype->GetText(), "prototype");
  std::vector<Text*> copies = Copies();
  for (std::size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(copies[i], nullptr);
    EXPECT_NE(copies[i], prototype);
    EXPECT_EQ(copies[i]->Object().Parent(), area);
    EXPECT_TRUE(copies[i]->Object().ActiveInHierarchy());
    EXPECT_EQ(copies[i]->GetText(), "");
    EXPECT_FALSE(display->IsAnimating(i));
    // Comparing each copy with the earlier ones covers every pair, so no text can sit in the pool
    // twice.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(copies[i], copies[j]);
  }
  EXPECT_EQ(display->FormulaCount(),
            FormulasParser::ParseStringToFormulas(FormulaFilesLocator::LocateAll()).size());
  // Creation alone starts no tween; rounds begin with the first update.
  EXPECT_EQ(Tweens::Runner(app).ActiveCount(), 0u);

  // Added at run time with its settings given up front; a prototype that starts hidden still
  // gives visible copies.
  SceneObject& other = area->CreateChild("Other");
  other.AddComponent<RectTransform>();
  SceneObject& hidden = other.CreateChild("Hidden");
  hidden.AddComponent<RectTransform>();
  Text& hiddenText = hidden.AddComponent<Text>("x");
  hidden.SetActive(false);
  auto& small = other.AddComponent<FormulasDisplay>(engine::ObjectRef<Text>(hiddenText), 3);
  ASSERT_EQ(small.PooledCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(small.PooledText(i)->Object().ActiveSelf());
}

TEST_F(RainTest, FirstFrameStartsARoundForEveryCopyInsideTheAreaInThePrototypeColour) {
  // Changed after creation: a round takes the prototype's colour and scale as they are now.
  const Color now{0.9f, 0.3f, 0.1f, 0.6f};
  prototype->SetColor(now);
  prototype->Object().GetTransform().SetLocalScale({1.5f, 1.5f, 1});
  for (Text* copy : Copies()) {
    // The copies are spoiled by hand, so the checks below prove that starting a round writes the
    // colour and empties the text.
    copy->SetColor(Color::White());
    copy->SetText("left over");
  }
  app.Advance(kFrame);

  const Bounds bounds = CanvasBounds(*area->GetComponent<RectTransform>());
  for (std::size_t i = 0; i < display->PooledCount(); ++i) {
    SCOPED_TRACE(i);
    Text* copy = display->PooledText(i);
    EXPECT_TRUE(display->IsAnimating(i));
    EXPECT_TRUE(Tweens::IsTweening(copy));
    EXPECT_EQ(copy->GetText(), "");
    EXPECT_EQ(copy->GetColor(), now);
    EXPECT_EQ(copy->Object().GetTransform().LocalScale(), (Vector3{1.5f, 1.5f, 1}));
    EXPECT_TRUE(bounds.Contains(PivotOnCanvas(*copy)));
    // Each copy waits a random time between 0.5 and 2.5 s, which keeps the copies out of step and
    // explains why no text shows in the first frame.
    EXPECT_GE(display->RoundDelay(i), 0.5f);
    EXPECT_LE(display->RoundDelay(i), 2.5f);
    EXPECT_TRUE(IsFormulaWithItsAnswer(display->TargetText(i)));
  }
}

// Follows every copy frame by frame through two or more rounds: empty during the delay,
// typed in left to right over 0.75 s, complete at the end of typing, punched in scale for
// 0.4 s, faded to alpha 0 over 0.25 s, then free and restarted (empty, prototype colour) the
// next frame at a new random place.
TEST_F(RainTest, EachRoundTypesPunchesFadesAndFreesTheCopyWhichThenRestarts) {
  const std::size_t n = display->PooledCount();
  ASSERT_EQ(n, 10u);
  // What has been seen of one copy so far. Frames count from 1, and the first round starts in
  // frame 1 because the first update starts all copies.
  struct Track {
    int startFrame = 1;
    int rounds = 0;
    bool sawPartial = false;
    bool sawPunch = false;
    std::vector<Vector2> places;
  };
  std::vector<Track> tracks(n);
  const Bounds bounds = CanvasBounds(*area->GetComponent<RectTransform>());
  const Vector3 baseScale = prototype->Object().GetTransform().LocalScale();

  // 540 frames are 9 s. The longest round takes 2.5 + 0.75 + 0.4 + 0.25 = 3.9 s, so even the
  // slowest copy completes two.
  for (int frame = 1; frame <= 60 * 9; ++frame) {
    app.Advance(kFrame);
    for (std::size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(testing::Message() << "copy " << i << " frame " << frame);
      Track& track = tracks[i];
      const Text& text = *display->PooledText(i);
      const std::string& target = display->TargetText(i);
      if (frame == track.startFrame) {
        ASSERT_TRUE(display->IsAnimating(i));
        ASSERT_TRUE(IsFormulaWithItsAnswer(target));
        ASSERT_TRUE(bounds.Contains(PivotOnCanvas(text)));
        track.places.push_back(PivotOnCanvas(text));
        ASSERT_EQ(text.GetColor(), kPrototypeColor);
      }
      const float d = display->RoundDelay(i);
      // Time into the round, counting the starting frame, so e is already 1/60 s there. With a
      // delay of 1 s, typing ends at 1.75 s, the punch at 2.15 s and the fade at 2.4 s.
      const float e = static_cast<float>(frame - track.startFrame + 1) * kFrameF;
      const float typed = d + 0.75f, punched = typed + 0.4f, faded = punched + 0.25f;
      // Each phase is checked only when it is more than a frame away from its boundary. Frame
      // steps rarely land exactly on a boundary, and a stricter test would fail on rounding.
      if (e < d - kFrameF) {
        ASSERT_EQ(text.GetText(), "");
      }
      if (e < typed - kFrameF) {
        // The shown text must be a prefix of the target. An empty text is one as well, so
        // sawPartial asks for a text that is neither empty nor complete.
        ASSERT_EQ(target.compare(0, text.GetText().size(), text.GetText()), 0) << text.GetText();
        if (!text.GetText().empty() && text.GetText().size() < target.size())
          track.sawPartial = true;
      }
      if (e > typed + kFrameF) {
        ASSERT_EQ(text.GetText(), target);
      }
      const Vector3 scale = text.Object().GetTransform().LocalScale();
      if (e < typed - kFrameF) {
        ASSERT_EQ(scale, baseScale);
      }
      if (e > typed + kFrameF && e < punched - kFrameF) {
        // The scale may swing to either side of its base, hence the absolute difference. The flag
        // needs more than 0.005, so rounding noise is not taken for a punch.
        ASSERT_LE(std::abs(scale.x - baseScale.x), 0.025f + 1e-4f);
        if (std::abs(scale.x - baseScale.x) > 0.005f) track.sawPunch = true;
      }
      if (e < punched - kFrameF) {
        ASSERT_FLOAT_EQ(text.Alpha(), kPrototypeColor.a);
      }
      // Strictly between the ends: the fade has begun but must not be finished early.
      if (e > punched + kFrameF && e < faded - kFrameF) {
        ASSERT_LT(text.Alpha(), kPrototypeColor.a);
        ASSERT_GT(text.Alpha(), 0.0f);
      }
      if (!display->IsAnimating(i)) {
        // The round is over in this frame: faded out, free, restarted by the next update.
        ASSERT_NEAR(e, faded, 1.5f * kFrameF);
        ASSERT_FLOAT_EQ(text.Alpha(), 0.0f);
        ASSERT_EQ(text.GetText(), target);
        ASSERT_TRUE(std::abs(scale.x - baseScale.x) < 1e-4f);
        ASSERT_FALSE(Tweens::IsTweening(&text));
        ++track.rounds;
        // A round seen to end in frame 200 is followed by a new one in the update of frame 201,
        // which counts as that round's first frame.
        track.startFrame = frame + 1;
      }
    }
  }
  // The limits start inside out, so the first place replaces all four.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(tracks[i].rounds, 2);
    EXPECT_TRUE(tracks[i].sawPartial);
    EXPECT_TRUE(tracks[i].sawPunch);
    for (Vector2 p : tracks[i].places) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  }
  // The places spread over the whole area, not around one point.
  const float w = bounds.right - bounds.left, h = bounds.top - bounds.bottom;
  // The area is 600 by 400, so some place must fall within 150 units of the left and right edges
  // and within 100 of the bottom and top. Two rounds of ten copies give at least twenty places to
  // judge by.
  EXPECT_LT(minX, bounds.left + 0.25f * w);
  EXPECT_GT(maxX, bounds.right - 0.25f * w);
  EXPECT_LT(minY, bounds.bottom + 0.25f * h);
  EXPECT_GT(maxY, bounds.top - 0.25f * h);
}

TEST_F(RainTest, TheSameSeedsGiveTheSameRain) {
  // 200 frames are about 3.3 s, enough for a copy with a short delay to be in a later round, so
  // more than the first draw is compared.
  for (int i = 0; i < 200; ++i) app.Advance(kFrame);
  std::vector<std::string> first;
  for (std::size_t i = 0; i < display->PooledCount(); ++i)
    first.push_back(display->TargetText(i) + engine::Format("@{0}", display->RoundDelay(i)));

  // Both random sources go back to the values from SetUp before the reload; otherwise the new
  // scene would carry on from the numbers already used.
  engine::Random::SeedShared(20261222);
  engine::Random::SetSeeds(std::make_unique<engine::FixedSeedSource>(91));
  app.LoadScene("Rain");
  for (int i = 0; i < 200; ++i) app.Advance(kFrame);
  for (std::size_t i = 0; i < display->PooledCount(); ++i)
    EXPECT_EQ(display->TargetText(i) + engine::Format("@{0}", display->RoundDelay(i)), first[i]);
}

TEST_F(RainTest, RemovingTheDisplayStopsEveryRoundAndForgetsTheCopies) {
  for (int i = 0; i < 70; ++i) app.Advance(kFrame);
  // One running tween entry for each of the ten copies.
  ASSERT_EQ(Tweens::Runner(app).ActiveCount(), 10u);
  std::vector<Text*> copies = Copies();
  // Shared ownership keeps the component alive after its removal, so its pool can still be asked
  // about. The fixture's raw pointer gives no such hold.
  auto keep = display->SharedAs<FormulasDisplay>();

  // A removal takes effect in the frame's destroy step (after that frame's tweens).
  display->Destroy();
  app.Advance(kFrame);
  EXPECT_EQ(keep->PooledCount(), 0u);
  EXPECT_EQ(Tweens::Runner(app).ActiveCount(), 0u);
  std::vector<std::string> texts;
  // Read after the destroying frame, because that frame's tweens may still have typed another
  // character.
  for (Text* copy : copies) texts.push_back(copy->GetText());
  // The copies stay where they are, untouched from now on.
  for (int i = 0; i < 120; ++i) app.Advance(kFrame);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(Tweens::IsTweening(copies[i]));
    // Tweens can be tied to the text or to its transform, so both are asked.
    EXPECT_FALSE(Tweens::IsTweening(&copies[i]->Object().GetTransform()));
    EXPECT_EQ(copies[i]->GetText(), texts[i]);
  }
}

TEST_F(RainTest, DestroyingTheObjectStopsEveryRound) {
  for (int i = 0; i < 100; ++i) app.Advance(kFrame);
  ASSERT_EQ(Tweens::Runner(app).ActiveCount(), 10u);
  // The area holds the display and is the parent of the copies, so both go in the same destroy
  // step.
  area->Destroy();
  app.Advance(kFrame);
  EXPECT_EQ(Tweens::Runner(app).ActiveCount(), 0u);
  // Further frames would expose a tween that still reaches for a destroyed text.
  for (int i = 0; i < 10; ++i) app.Advance(kFrame);
  // Unloading a scene in the middle of the rain is just as clean.
  app.LoadScene("Rain");
  for (int i = 0; i < 100; ++i) app.Advance(kFrame);
  ASSERT_EQ(Tweens::Runner(app).ActiveCount(), 10u);
  app.LoadScene("Rain");
  // Zero right after loading: the old rounds have ended with their scene, and the new ones wait
  // for the next Advance.
  EXPECT_EQ(Tweens::Runner(app).ActiveCount(), 0u);
}

TEST_F(RainTest, ACopiedDisplayRainsWithItsOwnCopyOfThePrototype) {
  SceneObject& copy = app.ActiveScene()->Instantiate(*area, area->Parent());
  auto* copied = copy.GetComponent<FormulasDisplay>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->PooledCount(), 10u);
  // The copied display must refer to the prototype inside its own subtree. Still pointing at the
  // original's would tie the two displays together.
  EXPECT_EQ(&copied->FormulaTextPrototype()->Object().Parent()->GetTransform(),
            &copy.GetTransform());
  // The copies of the original's ten texts are gone; the new pool replaces them.
  EXPECT_EQ(copy.ChildCount(), 11u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(copied->PooledText(i)->Object().Parent(), &copy);
    EXPECT_NE(copied->PooledText(i), display->PooledText(i));
  }
  EXPECT_EQ(display->PooledCount(), 10u);
  EXPECT_EQ(area->ChildCount(), 11u);
  app.Advance(kFrame);
  // Ten rounds for each display, started by the same frame.
  EXPECT_EQ(Tweens::Runner(app).ActiveCount(), 20u);
  EXPECT_EQ(copied->FormulaTextPrototype()->GetColor(), kPrototypeColor);
  for (std::size_t i = 0; i < 10; ++i)
    EXPECT_EQ(copied->PooledText(i)->GetColor(), kPrototypeColor);
}

TEST_F(RainTest, APrototypeThatIsMissingOrHoldsTheDisplayIsLoggedAndRainsNothing) {
  engine::ScopedLogCapture log(true);
  SceneObject& missing = area->CreateChild("NoPrototype");
  missing.AddComponent<RectTransform>();
  auto& none = missing.AddComponent<FormulasDisplay>(engine::ObjectRef<Text>(), 4);

  SceneObject& itself = area->CreateChild("OwnText");
  itself.AddComponent<RectTransform>();
  Text& ownText = itself.AddComponent<Text>("x");
  // Here the prototype's object carries the display itself. Hiding it would hide the display and
  // copying it would copy the display, so the object has to stay active and childless.
  auto& own = itself.AddComponent<FormulasDisplay>(engine::ObjectRef<Text>(ownText), 4);

  for (FormulasDisplay* d : {&none, &own}) {
    EXPECT_EQ(d->PooledCount(), 0u);
    EXPECT_EQ(d->Object().ChildCount(), 0u);
  }
  EXPECT_TRUE(itself.ActiveSelf());
  // One error for each of the two displays.
  EXPECT_EQ(log.Sink().Count(engine::LogLevel::Error), 2u);
  for (int i = 0; i < 10; ++i) app.Advance(kFrame);
  EXPECT_EQ(Tweens::Runner(app).ActiveCount(), 10u);  // the fixture's display only
}

// A content folder of our own: one good formula, one that never gives a question and a file
// that does not parse.
class BrokenContentRainTest : public RainTest {
 protected:
  // The files and the log capture must be ready before the base SetUp, which loads the scene and
  // thereby parses the files and logs the broken one.
  void SetUp() override {
    // The process id and the test name keep test runs going on at the same time out of each
    // other's folders.
    root = std::filesystem::temp_directory_path() /
           ("sumfire-rain-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    // One candidate per place, so the only question is 2+3, shown as "2+3=5".
    Write("Formulas/Beginner/good.txt", "formula->{0}+{1}\nitem->2,3\n");
    // This one parses, but its only question is 1/0, which has no value.
    Write("Formulas/Easy/never.txt", "formula->{0}/{1}\nitem->1,0\n");
    // An item line with no formula before it, which the parser rejects.
    Write("Formulas/Medium/broken.txt", "item->1\n");
    log = std::make_unique<engine::ScopedLogCapture>(true);
    RainTest::SetUp();
  }
  // The base class goes first, so the content has been switched back before the folder is deleted.
  void TearDown() override {
    RainTest::TearDown();
    log.reset();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path ContentRoot() const override { return root; }
  void Write(const std::string& path, const std::string& text) {
    // An output stream does not create folders, so they are made first. The temporary stream
    // closes at the end of its statement, leaving the file complete for the loader.
    std::filesystem::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  }

  std::filesystem::path root;
  std::unique_ptr<engine::ScopedLogCapture> log;
};

TEST_F(BrokenContentRainTest, LeavesOutWhatCannotBeShownAndGoesOn) {
  EXPECT_TRUE(log->Sink().Contains(engine::LogLevel::Error, "Formulas/Medium/broken"));
  // The good formula and the division both parse. The division is counted until a draw finds that
  // it gives no question; then it is dropped and the count falls to 1.
  EXPECT_EQ(display->FormulaCount(), 2u);
  for (int i = 0; i < 60 * 4; ++i) app.Advance(kFrame);
  EXPECT_EQ(display->FormulaCount(), 1u);
  // Either spacing of the formula in the message will do.
  EXPECT_TRUE(log->Sink().Contains(engine::LogLevel::Error, "{0} / {1}") ||
              log->Sink().Contains(engine::LogLevel::Error, "{0}/{1}"));
  for (std::size_t i = 0; i < display->PooledCount(); ++i) {
    EXPECT_TRUE(display->IsAnimating(i));
    EXPECT_EQ(display->TargetText(i), "2+3=5");
  }
  EXPECT_EQ(Tweens::Runner(app).ActiveCount(), 10u);
}

TEST_F(BrokenContentRainTest, WithNothingToShowTheCopiesStayEmpty) {
  // Without clearing the cache, the reload could still be given the text of the file removed
  // below.
  FormulaFilesLocator::ClearCache();
  std::filesystem::remove(root / "Formulas/Beginner/good.txt");
  app.LoadScene("Rain");
  // Three seconds exceed the longest delay of 2.5 s, so a round started in the first frame would
  // have begun typing by now.
  for (int i = 0; i < 60 * 3; ++i) app.Advance(kFrame);
  EXPECT_EQ(display->FormulaCount(), 0u);
  EXPECT_EQ(Tweens::Runner(app).ActiveCount(), 0u);
  for (std::size_t i = 0; i < display->PooledCount(); ++i) {
    EXPECT_FALSE(display->IsAnimating(i));
    EXPECT_EQ(display->PooledText(i)->GetText(), "");
  }
}

TEST(FormulaRainSceneTest, TheSceneRainsFromTheShippedFormulas) {
  sumfire::SessionSettings::UseContent(
      std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
  engine::Random::SeedShared(5);
  Application app;
  engine::present::Presentation presentation{app};
  RegisterFormulaRainScene(app);
  app.LoadScene(kFormulaRainScene);
  for (int i = 0; i < 60 * 4; ++i) app.Advance(kFrame);
  auto* display = app.ActiveScene()->FindComponent<FormulasDisplay>();
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(display->PooledCount(), 10u);
  int typed = 0;
  for (std::size_t i = 0; i < display->PooledCount(); ++i) {
    EXPECT_TRUE(display->IsAnimating(i));
    // Equal only from the end of typing until the copy restarts. The copies are out of step, so
    // the test asks for at least one, not for all.
    if (display->PooledText(i)->GetText() == display->TargetText(i)) ++typed;
  }
  EXPECT_GT(typed, 0);
}

}  // namespace
}  // namespace sumfire::formulas
