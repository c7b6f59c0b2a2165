// Formula packs: which folders are packs, the questions an active pack gives (broken files and
// missing tiers falling back to the built-in files), the scaffold and the pack check.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../scratch_folder.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/formula_manager.hpp"
#include "formulas/packs/formula_packs.hpp"

namespace sumfire::formulas::packs {
namespace {

// Each test gets its own scratch folder as the packs root, so the packs it writes are the only
// ones found there.
class FormulaPacksTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The active pack and the located files outlast a single test, so both are put back here: the
    // empty id returns to the built-in files, and the cleared cache makes the next look-up read
    // the folders again.
    ActivatePack("", root);
    FormulaFilesLocator::ClearCache();
  }
  void Write(const std::filesystem::path& relative, const std::string& text) {
    const auto file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  sumfire::testing::ScratchFolder folder{"sumfire_pack_tests"};
  // Initialised from folder, so it has to stay declared after it.
  const std::filesystem::path root = folder.Root();
};

TEST(FormulaPackIds, FolderNamesThatArePacks) {
  // The last id is 40 characters long, the longest length accepted here; the list below refuses
  // the same digits with one more.
  for (const char* id : {"a", "sevens", "bonds_to-10", "0123456789012345678901234567890123456789"})
    EXPECT_TRUE(IsValidPackId(id)) << id;
  for (const char* id : {"", "Sevens", "two words", "..", "a/b", "caf\u00e9",
                         "01234567890123456789012345678901234567890"})
    EXPECT_FALSE(IsValidPackId(id)) << id;
}

TEST_F(FormulaPacksTest, InstalledPacksReadTheirNamesAndSkipBadFolders) {
  Write("sevens/pack.json", R"({"name": "Sevens", "author": "Ms Reed", "description": "7s"})");
  Write("bonds/pack.json", "not json");
  Write("Bad Name/pack.json", "{}");
  // A folder without any pack.json still counts as a pack.
  std::filesystem::create_directories(root / "plain");
  const auto packs = InstalledPacks(root);
  // "Bad Name" is left out for its capitals and space. The other three come back in the order of
  // their ids: bonds, plain, sevens.
  ASSERT_EQ(packs.size(), 3u);
  EXPECT_EQ(packs[0].Id, "bonds");
  EXPECT_EQ(packs[0].Name, "bonds");  // unreadable pack.json: named by its folder
  EXPECT_EQ(packs[1].Id, "plain");
  EXPECT_EQ(packs[2].Name, "Sevens");
  EXPECT_EQ(packs[2].Author, "Ms Reed");
  EXPECT_EQ(packs[2].Description, "7s");
}

TEST_F(FormulaPacksTest, TheActivePackReplacesOnlyTheTiersItProvides) {
  // Taken before any pack is active, as the baseline the fallback checks below compare with.
  const auto shippedEasy = FormulaFilesLocator::LocateFiles("Easy");
  const auto shippedBeginner = FormulaFilesLocator::LocateFiles("Beginner");
  const auto shippedMedium = FormulaFilesLocator::LocateFiles("Medium");
  ASSERT_FALSE(shippedEasy.empty());
  Write("sevens/Formulas/Easy/b_sevens.txt", "formula->7 * {0}\nitem->1-10\n");
  Write("sevens/Formulas/Easy/a_broken.txt", "formula->{0} + {1}\nitem->1-9\n");  // one group
  Write("sevens/Formulas/Easy/notes.md", "not a formula file");
  // The range "x" is no number, so this tier has a file but not one usable question.
  Write("sevens/Formulas/Medium/only_broken.txt", "formula->{0}\nitem->x\n");

  ASSERT_TRUE(ActivatePack("sevens", root));
  EXPECT_EQ(ActivePackId(), "sevens");
  const auto easy = FormulaFilesLocator::LocateFiles("Easy");
  ASSERT_EQ(easy.size(), 1u);  // the broken file is skipped
  EXPECT_EQ(easy[0].Name, "b_sevens");
  EXPECT_EQ(easy[0].Path, "Packs/sevens/Formulas/Easy/b_sevens.txt");
  // A tier the pack leaves out, and one whose every file is broken: the built-in files.
  EXPECT_EQ(FormulaFilesLocator::LocateFiles("Beginner").size(), shippedBeginner.size());
  EXPECT_EQ(FormulaFilesLocator::LocateFiles("Medium").size(), shippedMedium.size());
  // A campaign level of the Easy tier asks the pack's questions.
  auto level = CampaignLevelFormulas::Create(8);
  // Level 8 belongs to the Easy tier, and the pack leaves one usable file there, so the file drawn
  // is certain.
  EXPECT_EQ(level.FileName, "b_sevens");
  const auto question = level.Manager->UseNextFormula();
  // rfind with position 0 can match only at the start, so this tests the prefix "7 * " whatever
  // number follows.
  EXPECT_EQ(question.FinalFormulaString.rfind("7 * ", 0), 0u) << question.FinalFormulaString;

  ASSERT_TRUE(ActivatePack("", root));
  EXPECT_EQ(FormulaFilesLocator::LocateFiles("Easy").size(), shippedEasy.size());
  // An unknown id is refused, and with no pack active before the call the active id stays empty.
  EXPECT_FALSE(ActivatePack("missing", root));
  EXPECT_EQ(ActivePackId(), "");
}

TEST_F(FormulaPacksTest, AScaffoldedPackPassesItsCheck) {
  std::ostringstream out, err;
  ASSERT_EQ(ScaffoldPack("times7", root, out, err), 0) << err.str();
  EXPECT_EQ(ScaffoldPack("times7", root, out, err), 1);  // never over an existing pack
  // The results differ by cause: 1 for a pack that already exists, 2 for an id that is not valid,
  // here because of the capital and the space.
  EXPECT_EQ(ScaffoldPack("Times 7", root, out, err), 2);
  std::ostringstream checkOut, checkErr;
  EXPECT_EQ(CheckPack(root / "times7", checkOut, checkErr), 0) << checkErr.str();
  // The scaffold has to pass without a single warning, not merely without an error.
  EXPECT_EQ(checkErr.str(), "");
  EXPECT_NE(checkOut.str().find("times_table_of_7.txt: answers from 7 to 70"), std::string::npos)
      << checkOut.str();
  EXPECT_EQ(InstalledPacks(root).at(0).Id, "times7");
}

TEST_F(FormulaPacksTest, TheCheckWarnsAboutOddAnswersAndFewQuestionsAndFailsOnBrokenFiles) {
  Write("odd/pack.json", "{}");
  // The three formulas give 1-5, 2-5 and 3-5 (-4 to -2), 3/2 (1.5) and 11*100 (1100). That makes
  // five questions with answers from -4 to 1100, and one example for each kind of odd answer.
  Write("odd/Formulas/Easy/odd.txt",
        "formula->{0} - 5\nitem->1-3\nformula->{0} / 2\nitem->3\nformula->{0} * 100\nitem->11\n");
  std::ostringstream out, err;
  // Warnings alone leave the result at 0; only a broken file makes it 1, as the second check below
  // shows.
  EXPECT_EQ(CheckPack(root / "odd", out, err), 0);
  const std::string warnings = err.str();
  EXPECT_NE(out.str().find("odd.txt: answers from -4 to 1100"), std::string::npos) << out.str();
  EXPECT_NE(warnings.find("1 - 5 = -4 is negative"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("3 / 2 = 1.5 is not a whole number"), std::string::npos);
  EXPECT_NE(warnings.find("11 * 100 = 1100 is above 1,000"), std::string::npos);
  EXPECT_NE(warnings.find("Easy: warning: only 5 different questions"), std::string::npos);

  Write("odd/Formulas/Medium/broken.txt", "formula->{0}\nitem->1-\n");
  // Fresh streams, so that text from the first check cannot satisfy the look-up below.
  std::ostringstream out2, err2;
  EXPECT_EQ(CheckPack(root / "odd", out2, err2), 1);
  EXPECT_NE(err2.str().find("broken.txt: On line 1"), std::string::npos) << err2.str();
}

}  // namespace
}  // namespace sumfire::formulas::packs
