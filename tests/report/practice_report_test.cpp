// The practice report: facts read from question texts, the figures built from play records,
// and a report of a synthesised save checked against its records in both languages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../saveload/test_support.hpp"
#include "engine/core/data_folder.hpp"
#include "localization/localization_system.hpp"
#include "report/practice_report.hpp"
#include "report/report_file.hpp"
#include "saveload/storage.hpp"
#include "userdata/tools/save_synth.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::report {
namespace {

using LevelData = userdata::UserLevelsData::LevelData;

// Play records go in and figures or a web page come out, checked at three depths. Question texts
// are first parsed alone, then small hand-made levels are turned into figures that can be counted
// on paper. Last, a synthesised save is written, loaded again and reported, with the expected
// counts worked out from the synthesiser's rules instead of from the loaded data. The page tests
// read the written file back as text and search it.
TEST(PracticeReportFacts, QuestionTextsInBothForms) {
  struct Case {
    const char* text;
    std::optional<Fact> fact;
    // Kept apart from the fact because the operation can be known when no single pair of operands
    // is: 3 + 4 + 5 is an addition but not a fact. Mixed operations give neither, the leading
    // minus of -3 + 5 is not taken for a subtraction, and an operand too large for an integer
    // yields nothing.
    std::optional<Operation> op;
  };
  const Case cases[] = {
      {"7*3", Fact{Operation::Multiply, 7, 3}, Operation::Multiply},
      {"7 \u00d7 3", Fact{Operation::Multiply, 7, 3}, Operation::Multiply},
      {"12/4", Fact{Operation::Divide, 12, 4}, Operation::Divide},
      {"12 \u00f7 4", Fact{Operation::Divide, 12, 4}, Operation::Divide},
      {"5 - 2", Fact{Operation::Subtract, 5, 2}, Operation::Subtract},
      {"5 \u2212 2", Fact{Operation::Subtract, 5, 2}, Operation::Subtract},
      {"3 + 4", Fact{Operation::Add, 3, 4}, Operation::Add},
      {"3 + 4 + 5", std::nullopt, Operation::Add},
      {"(2 + 3) * 4", std::nullopt, std::nullopt},
      {"2 + 3 - 1", std::nullopt, std::nullopt},
      {"-3 + 5", std::nullopt, Operation::Add},
      {"", std::nullopt, std::nullopt},
      {"seven", std::nullopt, std::nullopt},
      {"99999999999999999999 * 2", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseFact(c.text), c.fact);
    EXPECT_EQ(ParseOperation(c.text), c.op);
  }
}

// The record holds no mark for right or wrong; the report has to compare the two values. An empty
// given value stands for a question left unanswered.
MathInputTrackData Answer(std::string question, float answer, std::optional<float> given,
                          double seconds) {
  MathInputTrackData record;
  record.EquationString = std::move(question);
  record.Answer = answer;
  record.UserAnswer = given;
  record.TimeToGiveAnswer = seconds;
  return record;
}

LevelData Level(std::int32_t level, std::vector<MathInputTrackData> answers, double seconds) {
  LevelData data(level);
  // The play must exist first, since the event and the answers are added to it. The time played is
  // carried by the event alone: the seconds of the answers do not add to it.
  data.AddPlay({});
  TimelineEventTrackData event;
  event.UnscaledTimeSpentInEvent = seconds;
  data.AddEventDataToPlay(event);
  for (const auto& answer : answers) data.AddMathInputDataToPlay(answer);
  return data;
}

TEST(PracticeReportFigures, CountsMediansGridTroubleFactsAndLevels) {
  // Given out of level order, and a level started but never played: neither changes a figure.
  std::vector<LevelData> levels = {
      Level(2,
            {Answer("7*8", 56, 54, 6), Answer("7 \u00d7 8", 56, 54, 4),
             Answer("12 \u00f7 4", 3, 3, 2), Answer("3+4", 7, std::nullopt, 9)},
            100),
      LevelData(5),
      Level(0,
            {Answer("7*8", 56, 56, 3), Answer("3*4", 12, 12, 1), Answer("3*4", 12, 13, 2),
             Answer("11*2", 22, 22, 1), Answer("2+2", 4, 4, 1)},
            50),
  };
  const auto report = BuildPracticeReport(levels);
  // Level 5 has no play, so it counts neither here nor in the list of levels.
  EXPECT_EQ(report.levelsPlayed, 2);
  EXPECT_EQ(report.plays, 2);
  EXPECT_DOUBLE_EQ(report.secondsPlayed, 150);
  EXPECT_EQ(report.questionsAsked, 9);
  EXPECT_EQ(report.questionsAnswered, 8);  // the unanswered one counts as asked only
  EXPECT_EQ(report.questionsCorrect, 5);

  const auto& multiply = report.operations[static_cast<std::size_t>(Operation::Multiply)];
  // Three spellings of 7 times 8 in level 2 and level 0, two of 3*4 and one of 11*2 make six. The
  // median of an even count is the mean of the middle two, (2 + 3) / 2.
  EXPECT_EQ(multiply.answered, 6);
  EXPECT_EQ(multiply.correct, 3);
  EXPECT_DOUBLE_EQ(multiply.medianSeconds, 2.5);  // of 1 1 2 3 4 6
  const auto& add = report.operations[static_cast<std::size_t>(Operation::Add)];
  EXPECT_EQ(add.asked, 2);
  EXPECT_EQ(add.answered, 1);

  const auto cell = [&](int a, int b) {
    // The grid is indexed from zero while operands start at one, so 7 times 8 is at row 6, column
    // 7.
    return report.multiplication[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b - 1)];
  };
  EXPECT_EQ(cell(7, 8).answered, 3);
  EXPECT_EQ(cell(7, 8).correct, 1);
  EXPECT_EQ(cell(3, 4).answered, 2);
  EXPECT_EQ(cell(4, 3).answered, 0);  // the grid keeps the order the question was asked in
  // 11 × 2 lies outside the grid.
  std::int32_t inGrid = 0;
  for (const auto& row : report.multiplication)
    for (const auto& c : row) inGrid += c.answered;
  // Three answers to 7 times 8 and two to 3 times 4. The sixth multiplication still counts in the
  // operation's figures above.
  EXPECT_EQ(inGrid, 5);

  ASSERT_GE(report.troubleFacts.size(), 3u);
  EXPECT_EQ(report.troubleFacts[0].fact, (Fact{Operation::Multiply, 7, 8}));
  EXPECT_EQ(report.troubleFacts[0].wrong, 2);
  // The wrong answer 54 was given twice but is listed once. Both ways of writing the question are
  // merged into one fact.
  EXPECT_EQ(report.troubleFacts[0].typicalWrongAnswers, std::vector<float>{54});
  EXPECT_EQ(report.troubleFacts[1].fact, (Fact{Operation::Multiply, 3, 4}));
  // Facts never wrong follow, the slowest first.
  EXPECT_EQ(report.troubleFacts[2].fact, (Fact{Operation::Divide, 12, 4}));

  ASSERT_EQ(report.levels.size(), 2u);
  EXPECT_EQ(report.levels[0].level, 0);
  EXPECT_EQ(report.levels[0].correct, 4);
  EXPECT_EQ(report.levels[0].answered, 5);
  EXPECT_EQ(report.levels[1].level, 2);
}

TEST(PracticeReportFigures, TroubleFactsAreTheTenWorstWithTheirCommonestWrongAnswers) {
  std::vector<MathInputTrackData> answers;
  // 6*b is asked b times and answered wrongly each time, so the number of mistakes equals b. The
  // given values 1 and 2 are no multiples of 6 and cannot be right by chance.
  for (int b = 1; b <= 12; ++b)
    for (int wrong = 0; wrong < b; ++wrong)
      answers.push_back(
          Answer("6*" + std::to_string(b), 6.0f * b, wrong % 3 == 0 ? 1.0f : 2.0f, 1));
  const auto report = BuildPracticeReport({Level(0, answers, 10)});
  ASSERT_EQ(report.troubleFacts.size(), PracticeReport::kTroubleFactCount);
  EXPECT_EQ(report.troubleFacts.front().fact.right, 12);
  // Ten facts are kept from 12 mistakes down to 3, so 6*1 and 6*2 fall off the end.
  EXPECT_EQ(report.troubleFacts.back().fact.right, 3);
  // For 6*12 every third answer is 1, four in all, and the other eight are 2, so 2 comes first.
  EXPECT_EQ(report.troubleFacts.front().typicalWrongAnswers, (std::vector<float>{2, 1}));
}

class PracticeReportOfASave : public ::testing::Test {
 protected:
  std::shared_ptr<userdata::UserData> LoadPlayer() {
    auto player = std::make_shared<userdata::UserData>();
    Orlo::SaveLoadSystem::StorageGlobals::CreateStorage(
        {player}, Orlo::SaveLoadSystem::StorageGlobals::GameEnvironment(engine::DataFolder(root)))
        ->Load();
    return player;
  }
  // A file that cannot be opened gives an empty string, in which a search for unwanted text finds
  // nothing. Each page is therefore also searched for text that must be there.
  static std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  saveload_test::TempDataFolder folder{"sumfire_report_tests"};
  // Members are initialised in the order of declaration, so this has to stay below folder.
  const std::filesystem::path root = folder.Root();
};

TEST_F(PracticeReportOfASave, FiguresMatchTheRecordsAndFollowTheLanguage) {
  // The literal totals further down depend on these two values, and the answers must number over
  // 999 for the page to show a thousands separator.
  constexpr int kLevels = 40, kPlays = 2;
  std::ostringstream out, err;
  ASSERT_EQ(userdata::RunSaveSynth(root, kLevels, kPlays, out, err), 0) << err.str();
  // The saves may still be queued in the background; the player is loaded only once they are
  // written.
  Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
  auto player = LoadPlayer();
  const auto report = BuildPracticeReport(player->LevelsData()->GetAllLevelData());

  // What the synthesised player did, counted from its own rules (not from the records).
  int answered = 0, correct = 0, seven = 0, sevenRight = 0;
  for (int level = 0; level < kLevels; ++level)
    for (int play = 0; play < kPlays; ++play)
      for (int a = 0; a < userdata::kSynthAnswersPerPlay - 1; ++a) {
        const int left = level % 12 + 1, right = (a + play) % 9 + 2;
        // Level 0 asks 1 × 6, and 1 + 6 + 0 = 7 divides by 7, so that answer is wrong. 7 × 7 comes
        // up in levels 6, 18 and 30, three times each, and all nine are right.
        const bool right_answer = (left + right + level) % 7 != 0;
        ++answered;
        correct += right_answer;
        if (left == 7 && right == 7) {
          ++seven;
          sevenRight += right_answer;
        }
      }
  EXPECT_EQ(report.levelsPlayed, kLevels);
  EXPECT_EQ(report.plays, kLevels * kPlays);
  EXPECT_EQ(report.questionsAsked, kLevels * kPlays * userdata::kSynthAnswersPerPlay);
  EXPECT_EQ(report.questionsAnswered, answered);  // the child's answers survive the save
  EXPECT_EQ(report.questionsCorrect, correct);
  EXPECT_EQ(report.operations[static_cast<std::size_t>(Operation::Multiply)].answered, answered);
  EXPECT_EQ(report.multiplication[6][6].answered, seven);
  EXPECT_EQ(report.multiplication[6][6].correct, sevenRight);
  EXPECT_EQ(report.multiplication[0][0].answered, 0);  // never asked: × 1 is not drawn
  // The last term is extra time that grows with the play index: nothing for play 0 and 4 * 0.25 =
  // 1 second for play 1. The (0 + 1) sums those indexes and has to follow kPlays.
  EXPECT_NEAR(report.secondsPlayed,
              kLevels * kPlays * (4 * 12.345678 + 6) + kLevels * 4 * 0.25 * (0 + 1), 1e-6);
  EXPECT_EQ(report.levels.size(), static_cast<std::size_t>(kLevels));

  auto& localization = localization::Localization::Instance();
  const auto english =
      WritePracticeReport(*player, localization, "2026-12-24",
                          DefaultReportPath(engine::DataFolder(root), "2026-12-24"));
  ASSERT_TRUE(english);
  EXPECT_EQ(*english, root / "Reports" / "report-2026-12-24.html");
  const std::string page = ReadFile(*english);
  EXPECT_NE(page.find("<h1>Practice report</h1>"), std::string::npos);
  // 40 levels of 2 plays with 14 answers each. An ASSERT, because the literals 1,120 and 1.120
  // searched for in the pages rest on it.
  ASSERT_EQ(answered, 1120);
  EXPECT_NE(page.find("<b>1,120</b>"), std::string::npos);  // grouped as the language writes
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("http://www.w3.org/2000/svg\""), page.find("http"));  // nothing fetched

  // The language is taken from the player's preferences when a page is written, so the same player
  // and localization now give German.
  player->PreferedData()->SetLanguageID("german");
  const auto german = WritePracticeReport(*player, localization, "2026-12-24", root / "de.html");
  ASSERT_TRUE(german);
  const std::string seite = ReadFile(*german);
  EXPECT_NE(seite.find("<h1>\u00dcbungsbericht</h1>"), std::string::npos);
  // German writes decimal commas and a space before the percent sign.
  const double median =
      report.operations[static_cast<std::size_t>(Operation::Multiply)].medianSeconds;
  const auto germanCulture = localization::CultureInfo::Find("de-DE");
  ASSERT_TRUE(germanCulture);
  // Makes sure the German number really differs from the English one before both pages are
  // searched.
  EXPECT_NE(germanCulture->FormatFixed1(median).find(','), std::string::npos);
  EXPECT_NE(seite.find(germanCulture->FormatFixed1(median) + " s"), std::string::npos);
  EXPECT_NE(page.find(localization::CultureInfo::Invariant().FormatFixed1(median) + " s"),
            std::string::npos);
  EXPECT_NE(seite.find(" %</b>"), std::string::npos);
  EXPECT_NE(seite.find("<b>1.120</b>"), std::string::npos);
}

TEST_F(PracticeReportOfASave, ASaveWithoutAnswersGivesTheEmptyPage) {
  // Nothing was saved in this folder, so the load leaves a player without any play.
  auto player = LoadPlayer();
  const auto report = BuildPracticeReport(player->LevelsData()->GetAllLevelData());
  EXPECT_FALSE(report.HasAnswers());
  // The folder nested does not exist yet, so writing the page has to create it.
  const auto file = WritePracticeReport(*player, localization::Localization::Instance(),
                                        "2026-01-02", root / "nested" / "empty.html");
  ASSERT_TRUE(file);
  const std::string page = ReadFile(*file);
  EXPECT_NE(page.find("class=\"empty\""), std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
}

}  // namespace
}  // namespace sumfire::report
