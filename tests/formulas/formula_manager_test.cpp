/*
 * Pins down which questions a campaign level or a versus match asks, and where their formula files
 * come from. A level number gives a tier and a seed; the tier's files are listed from the content
 * folder, the seeded generator picks one file, and a manager then hands out questions through
 * UseNextFormula. Tests that need no folders pass FormulaFile values built by Files, while the
 * locator and fallback tests write real files through TempContent. Content folder and file cache
 * are shared by the whole process, so a test that rewrites files must clear the cache before it
 * reads them again. Every handed-out question advances generators, so sequences can only be
 * compared between managers that have given equally many questions.
 */
#include "formulas/formula_manager.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/formulas_parser.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::formulas {
namespace {

namespace fs = std::filesystem;
using D = FormulaGlobals::Difficulty;

// A content folder of its own for one test; the engine's content folder is restored after.
class TempContent {
 public:
  // The object's address is part of the folder name, so two instances alive in one test, as in the
  // fallback test, get separate folders.
  TempContent() {
    _root = fs::temp_directory_path() /
            ("sumfire-formulas-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an earlier run that ended before its destructor would otherwise be listed as
    // formula files.
    fs::remove_all(_root);
    fs::create_directories(_root);
    sumfire::SessionSettings::UseContent(std::make_shared<sumfire::engine::Resources>(_root));
  }
  ~TempContent() {
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
    // Listings read from the temporary folder must not outlive it; the next lookup reads the
    // restored content.
    FormulaFilesLocator::ClearCache();
    // The overload with an error code keeps a failed delete from throwing, which inside a
    // destructor would end the test program.
    std::error_code ec;
    fs::remove_all(_root, ec);
  }
  // Creates the folders on the way and replaces a file that already exists, which the cache check
  // relies on. Binary mode keeps line ends exactly as given, and the temporary stream is closed at
  // the end of its statement, so the text is on disk when the call returns.
  void Write(const std::string& relative, const std::string& text) {
    const fs::path file = _root / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  const fs::path& Root() const { return _root; }

 private:
  fs::path _root;
};

// The one string serves as both name and path, so a key such as "Formulas/Beginner/broken" turns
// up in the log lines about that file.
std::vector<FormulaFile> Files(std::initializer_list<std::pair<const char*, const char*>> files) {
  std::vector<FormulaFile> out;
  for (const auto& [name, text] : files) out.push_back(FormulaFile{name, name, text});
  return out;
}

// Moves the manager on by count questions: a second call continues the sequence and does not
// repeat it.
std::vector<std::string> Questions(IFormulaManager& manager, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(manager.UseNextFormula().FinalFormulaString);
  return out;
}

// The Medium cases 13, 18, 23 and 1003 all leave 3 when divided by 5, but so do 3 and 8, which are
// still Beginner and Easy. A negative level counts as Beginner.
TEST(FormulaManagerTest, TierTableAndLevelSeed) {
  struct Case {
    int level;
    D tier;
  };
  const Case cases[] = {{0, D::Beginner}, {7, D::Beginner},  {8, D::Easy},     {9, D::Beginner},
                        {10, D::Easy},    {11, D::Easy},     {12, D::Easy},    {13, D::Medium},
                        {14, D::Easy},    {18, D::Medium},   {23, D::Medium},  {24, D::Easy},
                        {3, D::Beginner}, {-1, D::Beginner}, {1003, D::Medium}};
  for (const auto& c : cases)
    EXPECT_EQ(CampaignFormulaRules::DetermineDifficultyFormulasOnLevel(c.level), c.tier) << c.level;
  EXPECT_EQ(CampaignFormulaRules::LevelRandomSeed(0), 1000);
  EXPECT_EQ(CampaignFormulaRules::LevelRandomSeed(13), 1013);
  // The seed is 1000 plus the level, wrapped in 32 bits: the largest int plus 1 is the smallest,
  // and the other 999 are added to that. Plain signed addition would be undefined here.
  EXPECT_EQ(CampaignFormulaRules::LevelRandomSeed(std::numeric_limits<int>::max()),
            std::numeric_limits<int>::min() + 999);
}

TEST(FormulaManagerTest, CampaignLevelPicksItsFileWithTheFirstDraw) {
  const auto files = Files({{"a", "formula->1+{0}\nitem->1-9"},
                            {"b", "formula->2+{0}\nitem->1-9"},
                            {"c", "formula->3+{0}\nitem->1-9\nformula->3*{0}\nitem->1-9"},
                            {"d", "formula->4+{0}\nitem->1-9"},
                            {"e", "formula->5+{0}\nitem->1-9"}});
  // The tier is still worked out from the level although the files are passed in, so it does not
  // depend on which file is drawn.
  for (int level : {0, 1, 2, 5, 9, 17}) {
    const auto picked = CampaignLevelFormulas::Create(level, files);
    const std::int32_t seed = 1000 + level;
    EXPECT_EQ(picked.LevelRandomSeed, seed);
    EXPECT_EQ(picked.LevelIndex, level);
    EXPECT_EQ(picked.Tier, CampaignFormulaRules::DetermineDifficultyFormulasOnLevel(level));

    // The same steps by hand: generator seeded with the level seed, first draw the file,
    // every formula seeded with the level seed, then one formula index per question.
    SeededRandom generator(seed);
    // The upper bound is exclusive, so 0 to 5 covers the five files. The same generator goes on to
    // draw the formula indexes below; taking the file from another generator would shift every
    // later question.
    const int fileIndex = generator.Next(0, 5);
    EXPECT_EQ(picked.FileIndex, fileIndex);
    EXPECT_EQ(picked.FileName, files[static_cast<std::size_t>(fileIndex)].Name);
    auto formulas = FormulasParser::ParseStringToFormulas(
        std::string_view(files[static_cast<std::size_t>(fileIndex)].Text));
    for (auto& f : formulas) f->SetRandomSeed(seed);
    ASSERT_TRUE(picked.Manager->HasFormulas());
    for (int i = 0; i < 30; ++i) {
      // Two generators take part in each question: the level's picks the formula, then that
      // formula's own picks the numbers. A formula's numbers therefore depend only on how often it
      // has been picked itself.
      const auto expected =
          formulas[static_cast<std::size_t>(generator.Next(0, static_cast<int>(formulas.size())))]
              ->CalculateFormula();
      ASSERT_EQ(picked.Manager->UseNextFormula().FinalFormulaString, expected.FinalFormulaString);
    }
  }
  // An explicit empty list is an error at once, even for a Beginner level.
  EXPECT_THROW(CampaignLevelFormulas::Create(0, {}), FormulaContentError);
  // A bad picked file stops the level with the parser's message.
  try {
    // With a single file the draw can only give index 0, so the bad file is certain to be picked.
    // The item line comes before any formula line, which the parser refuses.
    CampaignLevelFormulas::Create(0, Files({{"bad", "item->1"}}));
    FAIL();
  } catch (const FormulaParseError& e) {
    EXPECT_STREQ(e.what(),
                 "Type item given on line 0, before Type formula was used! Aborting parse!");
  }
}

TEST(FormulaManagerTest, SameLevelAlwaysAsksTheSameQuestions) {
  const auto files =
      Files({{"a", "formula->{0}+{1}\nitem->1-9,1-9\nformula->{0}*{1}\nitem->2-9,2-9"},
             {"b", "formula->{0}-{1}\nitem->10-20,1-9"}});
  auto first = CampaignLevelFormulas::Create(4, files);
  auto second = CampaignLevelFormulas::Create(4, files);
  EXPECT_EQ(Questions(*first.Manager, 100), Questions(*second.Manager, 100));
  auto other = CampaignLevelFormulas::Create(5, files);
  // A fresh manager is needed because the first one for level 4 has already given 100 questions.
  // Levels 4 and 5 have seeds 1004 and 1005; whole lists are compared, as single questions may
  // coincide.
  auto again = CampaignLevelFormulas::Create(4, files);
  EXPECT_NE(Questions(*other.Manager, 100), Questions(*again.Manager, 100));
}

TEST(FormulaManagerTest, VersusPlayersGetTheSameQuestionsFromTheirOwnCopies) {
  const std::vector<std::string> texts = {"formula->{0}+{1}\nitem->1-9,1-9",
                                          "formula->{0}*{1}\nitem->2-9,2-9\nitem->10,1-10",
                                          "formula->{0}/{1}\nitem->12,3\nitem->20,5"};
  engine::Random::SeedShared(77);
  const std::int32_t seed = VersusFormulaRules::DrawSeed();
  EXPECT_GE(seed, 0);
  // Both players start from equal texts and an equal seed, but each call builds formulas of its
  // own.
  auto p1 = VersusFormulaRules::CreatePlayerManager(texts, seed);
  auto p2 = VersusFormulaRules::CreatePlayerManager(texts, seed);
  ASSERT_EQ(p1->Formulas().size(), 3u);
  // Each formula carries its own generator. If both managers held the same object, one player's
  // draws would move the other player's numbers on.
  for (std::size_t i = 0; i < p1->Formulas().size(); ++i)
    EXPECT_NE(p1->Formulas()[i], p2->Formulas()[i]);  // no formula is shared
  // Player 1 answering faster does not change player 2's sequence.
  const auto fast = Questions(*p1, 60);
  // Six batches of ten must join up to the same list as one batch of sixty.
  std::vector<std::string> slow;
  for (int i = 0; i < 6; ++i) {
    auto part = Questions(*p2, 10);
    slow.insert(slow.end(), part.begin(), part.end());
  }
  EXPECT_EQ(fast, slow);

  // Cleaning empties this pool only. Asking it for another question is a logic error, while the
  // other player can go on.
  p1->Clean();
  EXPECT_FALSE(p1->HasFormulas());
  EXPECT_THROW(p1->UseNextFormula(), std::logic_error);
  EXPECT_TRUE(p2->HasFormulas());
}

// The value "item->," is an item line with no numbers. Formulas without placeholders need one,
// since a formula with no item line at all is skipped.
TEST(FormulaManagerTest, LocatorListsTierFilesInStableOrderAndCachesThem) {
  TempContent content;
  content.Write("Formulas/Beginner/b_second.txt", "formula->2\nitem->,");
  content.Write("Formulas/Beginner/B_upper.txt", "formula->0\nitem->,");
  content.Write("Formulas/Beginner/a_first.txt", "formula->1\nitem->,");
  content.Write("Formulas/Beginner/nested/ignored.txt", "formula->9\nitem->,");
  content.Write("Formulas/Easy/only.txt", "formula->3\nitem->,");
  content.Write("Formulas/Medium/m.txt", "formula->4\nitem->,");
  content.Write("Formulas/Medium/.hidden.txt", "formula->5\nitem->,");

  const auto beginner = FormulaFilesLocator::LocateFiles(D::Beginner);
  ASSERT_EQ(beginner.size(), 3u);
  // Names sort by byte value, not by alphabet: "B" is 0x42 and "a" is 0x61, so "B_upper" comes
  // first. The file in the nested folder is not listed.
  EXPECT_EQ(beginner[0].Name, "B_upper");
  EXPECT_EQ(beginner[1].Name, "a_first");
  EXPECT_EQ(beginner[2].Name, "b_second");
  // Paths are relative to the content folder, use forward slashes and have no extension.
  EXPECT_EQ(beginner[1].Path, "Formulas/Beginner/a_first");
  EXPECT_EQ(FormulaFilesLocator::LocateAll("Beginner"),
            (std::vector<std::string>{"formula->0\nitem->,", "formula->1\nitem->,",
                                      "formula->2\nitem->,"}));
  // Texts follow the order of the tiers asked for, so Medium comes before Easy here.
  EXPECT_EQ(FormulaFilesLocator::LocateAll(std::vector<std::string>{"Medium", "Easy"}),
            (std::vector<std::string>{"formula->4\nitem->,", "formula->3\nitem->,"}));
  // Three Beginner files, one Easy and one Medium; the nested file and the one whose name starts
  // with a dot are not counted.
  EXPECT_EQ(FormulaFilesLocator::LocateAll().size(), 5u);
  EXPECT_TRUE(FormulaFilesLocator::LocateAll("Hard").empty());
  content.Write("Formulas/stray.txt", "formula->6\nitem->,");
  EXPECT_TRUE(FormulaFilesLocator::LocateAll("").empty());
  EXPECT_TRUE(FormulaFilesLocator::LocateAll(static_cast<D>(7)).empty());

  // Kept for the process: a changed file is seen only after the cache is cleared.
  content.Write("Formulas/Easy/only.txt", "formula->33\nitem->,");
  // Easy was already read by the two-tier call above, so the old text is still returned.
  EXPECT_EQ(FormulaFilesLocator::LocateAll(D::Easy)[0], "formula->3\nitem->,");
  FormulaFilesLocator::ClearCache();
  EXPECT_EQ(FormulaFilesLocator::LocateAll(D::Easy)[0], "formula->33\nitem->,");

  // Level 8 is an Easy level; its only file is picked.
  const auto level = CampaignLevelFormulas::Create(8);
  EXPECT_EQ(level.Tier, D::Easy);
  EXPECT_EQ(level.FileName, "only");
  EXPECT_EQ(level.Manager->UseNextFormula().Answer, 33.0f);
}

TEST(FormulaManagerTest, EmptyTierFallsBackToBeginnerThenAnyTierWithFiles) {
  TempContent content;
  engine::ScopedLogCapture log(true);
  content.Write("Formulas/Easy/e.txt", "formula->2\nitem->,");
  // Level 13 is a Medium level and Medium is empty; Beginner is empty too.
  auto level = CampaignLevelFormulas::Create(13);
  // The tier reported is the one that supplied the file, not the Medium that level 13 asked for.
  EXPECT_EQ(level.Tier, D::Easy);
  EXPECT_EQ(level.FileName, "e");
  EXPECT_EQ(level.Manager->UseNextFormula().Answer, 2.0f);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Formulas/Medium/")) << "names the folder";

  content.Write("Formulas/Beginner/b.txt", "formula->1\nitem->,");
  // The lookup above found Beginner empty; without clearing, the new file could go unseen.
  FormulaFilesLocator::ClearCache();
  level = CampaignLevelFormulas::Create(13);
  EXPECT_EQ(level.Tier, D::Beginner);
  EXPECT_EQ(level.Manager->UseNextFormula().Answer, 1.0f);
  EXPECT_EQ(CampaignLevelFormulas::Create(8).Tier, D::Easy);  // a tier with files is kept

  // No tier with files at all is the content error naming the level's folder.
  TempContent empty;
  try {
    CampaignLevelFormulas::Create(13);
    FAIL();
  } catch (const FormulaContentError& e) {
    // The message names Medium, the level's own tier, even though the other tiers were tried too.
    EXPECT_NE(std::string(e.what()).find("Formulas/Medium/"), std::string::npos) << e.what();
  }
}

TEST(FormulaManagerTest, FormulaThatNeverGivesAQuestionLeavesThePool) {
  engine::ScopedLogCapture log(true);
  const auto files = Files(
      {{"Formulas/Beginner/broken", "formula->{0} / {1}\nitem->5,0\nformula->{0} + 1\nitem->1-9"}});
  auto manager = FormulaPoolManager::FromFiles(files, 7);
  // The good formula gives 2 to 10, so an answer of 0 could not have come from it.
  for (int i = 0; i < 30; ++i) EXPECT_NE(manager->UseNextFormula().Answer, 0.0f);
  // The broken formula has the single combination 5 / 0. It leaves the pool when it is first
  // picked, which is also why the error is logged once and not on each later question.
  ASSERT_EQ(manager->Formulas().size(), 1u);
  EXPECT_EQ(manager->Formulas()[0]->FormulaFormatableString(), "{0} + 1");
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1u) << "logged once";
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Error, "\"{0} / {1}\" (Formulas/Beginner/broken, line 0)"));

  // The same seed still gives the same questions after the drop.
  auto again = FormulaPoolManager::FromFiles(files, 7);
  auto other = FormulaPoolManager::FromFiles(files, 7);
  EXPECT_EQ(Questions(*again, 10), Questions(*other, 10));

  // Only a pool left empty stops the level.
  auto hopeless = FormulaPoolManager::FromFiles(
      Files({{"h", "formula->{0} / 0\nitem->1-3\nformula->{0} plus\nitem->1"}}), 1);
  EXPECT_THROW(hopeless->UseNextFormula(), FormulaContentError);
  EXPECT_FALSE(hopeless->HasFormulas());
}

}  // namespace
}  // namespace sumfire::formulas
