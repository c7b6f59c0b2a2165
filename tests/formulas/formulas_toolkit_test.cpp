/*
 * Runs the formula checks and the question sampling in process, with string streams in place of
 * the console, and compares exit codes and printed text. Tests write small formula files into a
 * scratch folder, pass their paths or a content folder to the toolkit, and read the result back as
 * plain text or as JSON lines. The content in use and the locator's cache are shared by the whole
 * process, so the fixture sets both before and after each test. The two streams are reused within
 * a test and must be emptied between steps, or older output would join the next comparison.
 */
#include "formulas/formulas_toolkit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../scratch_folder.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "formulas/formula_files_locator.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::formulas::toolkit {
namespace {

namespace fs = std::filesystem;

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
    // Clearing follows the change of content, so that file lists found in a folder used earlier
    // are not carried over.
    FormulaFilesLocator::ClearCache();
  }
  // Repeats the set-up because a test may leave the content pointing into its scratch folder,
  // which does not outlive the test.
  void TearDown() override {
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
    FormulaFilesLocator::ClearCache();
  }
  // The name may hold subfolders, which are created first. Binary mode keeps each "\n" a single
  // byte on every platform, and the temporary stream closes the file at the end of its statement,
  // so the text is complete before the path is returned.
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path file = _dir / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  // The newline that ends the last line adds no empty entry, so the size is the number of lines
  // printed.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  sumfire::testing::ScratchFolder _folder{"sumfire_formulas_tool_tests"};
  // Must stay below _folder: members are initialised in the order they are declared, and this one
  // reads the folder's root.
  const fs::path _dir = _folder.Root();
};

TEST_F(ToolkitTest, CheckReportsCountsErrorsAndWarnings) {
  // The leading comment is neither a formula nor an item line, which leaves the 2 formulas and 3
  // item lines of the summary.
  const auto good = Write("good.txt",
                          "// sums\nformula->{0} + {1}\nitem->1-9,1-9\nitem->10,0-5\n"
                          "formula->{0} * {1}\nitem->2-5,1-10\n");
  const auto bad = Write("bad.txt", "formula->{0}+{1}\n\nitem->3-1,4\n");
  const auto risky = Write("risky.txt",
                           "formula->{0} / {1}\nitem->1-9,0-3\nformula->{0} - {1}\nitem->1-3,2-5\n"
                           "// gap\nformula->{0} / 2\nitem->7\n// gap\n// gap\n"
                           "formula->{0} * 1000\nitem->16777-16778\n");
  // Four formulas: one without items, one that is no expression, one whose divisor is 0 on both
  // item lines, and one that works. The summary counts 3, as the formula without items is left out
  // of it.
  const auto undrawable = Write("undrawable.txt",
                                "formula->{0} + 1\nformula->{0} plus\nitem->1\n"
                                "formula->{0} / {1}\nitem->4,0\nitem->1-9,0\n"
                                "formula->{0} + 2\nitem->1\n");
  std::ostringstream out, err;
  EXPECT_EQ(CheckFiles({good}, out, err), 0);
  EXPECT_EQ(out.str(), good + ": 2 formulas, 3 item lines\n");
  EXPECT_EQ(err.str(), "");

  out.str("");
  err.str("");
  // A file that cannot be parsed gets no summary line, but the files after it are still checked.
  // One bad file is enough for exit code 1.
  EXPECT_EQ(CheckFiles({bad, good}, out, err), 1);
  EXPECT_EQ(out.str(), good + ": 2 formulas, 3 item lines\n");
  EXPECT_EQ(err.str(),
            bad +
                ": On line 2, Error Message: The range value must have a smaller value on "
                "the left of the `-`, and a larger value on the right!\n");

  out.str("");
  err.str("");
  EXPECT_EQ(CheckFiles({risky}, out, err), 0);  // warnings do not fail
  EXPECT_EQ(out.str(), risky + ": 4 formulas, 4 item lines\n");
  const auto warnings = Lines(err.str());
  auto has = [&](const std::string& text) {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
      return w.starts_with(risky + ": warning: ") && w.find(text) != std::string::npos;
    });
  };
  EXPECT_TRUE(has("line 1: The divisor {1} of the formula \"{0} / {1}\" (line 0) can be 0."));
  EXPECT_TRUE(has(
      "line 1: The formula \"{0} / {1}\" (line 0) can give an answer that is not a whole number"));
  EXPECT_TRUE(
      has("line 3: The formula \"{0} - {1}\" (line 2) can give a negative answer, e.g. \"1 - 2\" = "
          "-1."));
  EXPECT_TRUE(
      has("line 6: The formula \"{0} / 2\" (line 5) can give an answer that is not a whole number, "
          "e.g. \"7 / 2\" = 3.5."));
  // A float holds every whole number up to 16777216. 16777 * 1000 = 16777000 is still below that,
  // while 16778 * 1000 = 16778000 is above it, so the example names the upper end of the range.
  EXPECT_TRUE(
      has("line 10: The formula \"{0} * 1000\" (line 9) can give an answer too large to be shown "
          "exactly, e.g. \"16778 * 1000\" = 16778000."));
  // The first formula gives two warnings and the other three give one each. The exact count also
  // catches warnings that should not be there.
  EXPECT_EQ(warnings.size(), 5u) << err.str();

  // Formulas the game cannot draw are errors: the check fails.
  out.str("");
  err.str("");
  EXPECT_EQ(CheckFiles({undrawable}, out, err), 1);
  EXPECT_EQ(out.str(), undrawable + ": 3 formulas, 4 item lines\n");
  const std::string expectedErrors[] = {
      "undrawable.txt: error: line 0: The formula \"{0} + 1\" (line 0) has no item lines",
      "undrawable.txt: error: line 1: The formula \"{0} plus\" (line 1) is not a valid "
      "expression",
      "undrawable.txt: error: line 3: The formula \"{0} / {1}\" (line 3) gives no question "
      "that can be answered",
  };
  for (const auto& expected : expectedErrors)
    EXPECT_NE(err.str().find(expected), std::string::npos) << expected << "\n" << err.str();
  // The working formula must not be named among the errors of its neighbours.
  EXPECT_EQ(err.str().find("{0} + 2"), std::string::npos) << err.str();
  out.str("");
  err.str("");
  EXPECT_EQ(CheckFiles({(_dir / "missing.txt").string()}, out, err), 1);
  EXPECT_NE(err.str().find("missing.txt: "), std::string::npos);
}

TEST_F(ToolkitTest, ContentFormulasReportWhatTheGameCannotDraw) {
  std::vector<std::string> errors, warnings;
  CheckContentFormulas(errors, warnings);
  // The text after << is evaluated only when the expectation fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(warnings.empty()) << warnings.front();

  Write("content/Formulas/Beginner/good.txt", "formula->{0} + 1\nitem->1-9\n");
  Write("content/Formulas/Beginner/risky.txt", "formula->{0} - 5\nitem->1-9\n");
  Write("content/Formulas/Easy/bad.txt", "formula->{0}\nitem->3-1\n");
  // This file parses without fault, yet each draw divides by 0, so it is reported as a formula
  // that gives no question and not as a parse error.
  Write("content/Formulas/Easy/zero.txt", "formula->{0} / 0\nitem->1-3\n");
  Write("content/Formulas/Easy/notes.txt", "// to do\n");
  sumfire::SessionSettings::UseContent(
      std::make_shared<sumfire::engine::Resources>(_dir / "content"));
  FormulaFilesLocator::ClearCache();
  // The same vectors are passed again. They are empty if the shipped content passed above, so the
  // comparison below sees just the findings of this second call.
  CheckContentFormulas(errors, warnings);
  // The order matters: the Easy files come by name, then the tier without files. Easy itself is
  // not reported as empty, because it has files even though none can be played.
  const std::vector<std::string> expected = {
      "Formulas/Easy/bad: On line 1, Error Message: The range value must have a smaller value on "
      "the left of the `-`, and a larger value on the right!",
      "Formulas/Easy/notes: the file has no formula the game can draw",
      "Formulas/Easy/zero: line 0: The formula \"{0} / 0\" (line 0) gives no question that can be "
      "answered; the game leaves it out.",
      "Formulas: there are no formula files in Formulas/Medium/"};
  EXPECT_EQ(errors, expected);
  // Content that plays but misbehaves stays a warning.
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
    return w.starts_with("Formulas/Beginner/risky: line 1: ") &&
           w.find("negative answer") != std::string::npos;
  }));
}

TEST_F(ToolkitTest, SamplePrintsJsonLinesOfTheExactShape) {
  // One item line with single values leaves one possible question, so the exact text does not
  // depend on the seed.
  const auto file = Write("one.txt", "formula->{0} + {1}\nitem->3,4\n");
  std::ostringstream out, err;
  EXPECT_EQ(SampleFile(file, 1, 2, out, err), 0);
  EXPECT_EQ(
      out.str(),
      "{\"template\": \"{0} + {1}\", \"formula\": \"3 + 4\", \"shown\": \"3 + 4\", \"answer\": 7, "
      "\"items\": [3, 4]}\n"
      "{\"template\": \"{0} + {1}\", \"formula\": \"3 + 4\", \"shown\": \"3 + 4\", \"answer\": 7, "
      "\"items\": [3, 4]}\n");
  EXPECT_EQ(err.str(), "");

  // 6 * 3 / 4 = 4.5 and 7 / 2 = 3.5, both exact in a float. The second formula has no
  // placeholders, but still needs an item line to be drawn, and the lone comma gives it one
  // without values.
  const auto mixed =
      Write("mixed.txt", "formula->{0} * {1} / {2}\nitem->6,3,4\nformula->7/2\nitem->,\n");
  out.str("");
  EXPECT_EQ(SampleFile(mixed, 42, 40, out, err), 0);
  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 40u);
  bool sawHalf = false;
  for (const auto& line : lines) {
    const auto json = nlohmann::json::parse(line);
    ASSERT_EQ(json.size(), 5u);
    if (json["template"] == "7/2") {
      EXPECT_EQ(json["answer"].get<double>(), 3.5);
      // The shown text swaps the operator for its printed sign and keeps the spacing of the
      // template, while the formula field stays plain ASCII.
      EXPECT_EQ(json["shown"], "7\u00F72");
      EXPECT_TRUE(json["items"].empty());
      sawHalf = true;
    } else {
      EXPECT_EQ(json["formula"], "6 * 3 / 4");
      EXPECT_EQ(json["shown"], "6 \u00D7 3 \u00F7 4");
      EXPECT_EQ(json["answer"].get<double>(), 4.5);
    }
  }
  EXPECT_TRUE(sawHalf);

  // Texts are escaped; extra fields follow in order.
  FormulaCalcResult odd;
  odd.FinalFormulaString = "say \"hi\"\\";
  // A quarter is exact in binary, so the printed number carries no rounding digits.
  odd.Answer = 0.25f;
  EXPECT_EQ(QuestionJson(odd, {{"tier", "Easy"}}),
            "{\"template\": \"\", \"formula\": \"say \\\"hi\\\"\\\\\", \"shown\": \"say "
            "\\\"hi\\\"\\\\\", "
            "\"answer\": 0.25, \"items\": [], \"tier\": \"Easy\"}");
}

TEST_F(ToolkitTest, SampleFailuresExitWithOne) {
  engine::ScopedLogCapture log(true);
  std::ostringstream out, err;
  EXPECT_EQ(SampleFile(Write("bad.txt", "item->1\n"), 1, 3, out, err), 1);
  EXPECT_NE(
      err.str().find(
          "bad.txt: Type item given on line 0, before Type formula was used! Aborting parse!"),
      std::string::npos);
  err.str("");
  // The only item line divides 1 by 0. The file parses, so the failure comes from the later step
  // that drops formulas without a usable question.
  EXPECT_EQ(SampleFile(Write("zero.txt", "formula->{0} / {1}\nitem->1,0\n"), 1, 3, out, err), 1);
  // The formula is dropped with a logged error naming it; then no formula is left.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "zero.txt, line 0)"));
  EXPECT_NE(err.str().find("None of the formulas can give a question"), std::string::npos);
  err.str("");
  EXPECT_EQ(SampleFile(Write("empty.txt", "// nothing yet\n"), 1, 3, out, err), 1);
  // The stream was not emptied between the three failures, so this shows that none of them printed
  // a question.
  EXPECT_EQ(out.str(), "");
}

// Level 13 is sampled twice with the same arguments, and the texts must match to the byte, so
// nothing may depend on state left by the first run.
TEST_F(ToolkitTest, LevelPrintsTheCampaignQuestionsReproducibly) {
  std::ostringstream first, second, err;
  EXPECT_EQ(SampleLevel(13, 25, std::nullopt, first, err), 0);
  EXPECT_EQ(SampleLevel(13, 25, std::nullopt, second, err), 0);
  EXPECT_EQ(first.str(), second.str());
  EXPECT_EQ(err.str(), "");
  const auto lines = Lines(first.str());
  ASSERT_EQ(lines.size(), 25u);
  std::string fileName;
  for (const auto& line : lines) {
    const auto json = nlohmann::json::parse(line);
    EXPECT_EQ(json["tier"], "Medium");
    fileName = json["file"].get<std::string>();
    // The raw text is compared because a parsed object no longer tells in which order the fields
    // were printed.
    EXPECT_TRUE(line.ends_with(", \"tier\": \"Medium\", \"file\": \"" + fileName + "\"}")) << line;
  }
  // The level's questions are what sampling its file with the level seed gives.
  std::ostringstream sampled;
  const auto path = std::string(SUMFIRE_TEST_CONTENT_DIR) + "/Formulas/Medium/" + fileName + ".txt";
  // Level 13 goes with seed 1013, that is 1000 + 13. Another seed would draw other questions from
  // the same file.
  EXPECT_EQ(SampleFile(path, 1013, 25, sampled, err), 0);
  const auto sampledLines = Lines(sampled.str());
  ASSERT_EQ(sampledLines.size(), 25u);
  // The sampled line loses its closing brace before the comparison: {"a": 1} becomes {"a": 1,
  // which the level's line must start with before it goes on to tier and file.
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(lines[i].starts_with(sampledLines[i].substr(0, sampledLines[i].size() - 1))) << i;
}

TEST_F(ToolkitTest, LevelReadsAnotherContentFolder) {
  Write("content/Formulas/Beginner/only_one.txt", "formula->{0} + {0}\nitem->2,2\n");
  std::ostringstream out, err;
  // With one file and one possible question, the file choice and the draw have a single outcome,
  // so the whole line can be compared. Both values appear in items although the template uses only
  // {0}.
  EXPECT_EQ(SampleLevel(0, 1, _dir / "content", out, err), 0);
  EXPECT_EQ(
      out.str(),
      "{\"template\": \"{0} + {0}\", \"formula\": \"2 + 2\", \"shown\": \"2 + 2\", \"answer\": 4, "
      "\"items\": [2, 2], \"tier\": \"Beginner\", \"file\": \"only_one\"}\n");
  out.str("");
  {
    // No Easy files there: the Easy level asks Beginner questions, with a logged error.
    engine::ScopedLogCapture log(true);
    EXPECT_EQ(SampleLevel(8, 1, _dir / "content", out, err), 0);
    EXPECT_NE(out.str().find("\"tier\": \"Beginner\""), std::string::npos) << out.str();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Formulas/Easy/"));
  }
  out.str("");
  err.str("");
  // A folder that does not exist ends in exit code 1 with nothing printed, not in questions from
  // the content in use.
  EXPECT_EQ(SampleLevel(0, 1, _dir / "nowhere", out, err), 1);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace sumfire::formulas::toolkit
