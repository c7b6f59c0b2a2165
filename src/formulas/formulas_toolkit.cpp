/*
 * Checks formula texts and prints sample questions as one JSON object per line. CheckText does the
 * parsing and linting for both checks: CheckFiles writes to streams and returns an exit code,
 * while CheckContentFormulas fills two message lists. Both samplers build a CampaignLevelFormulas
 * and hand its manager to PrintQuestions, so they draw questions by the campaign's own steps.
 * Problems with input are reported as messages and an exit code of 1 rather than thrown to the
 * caller.
 */
#include "formulas/formulas_toolkit.hpp"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/format.hpp"
#include "engine/core/resources.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/formula_lint.hpp"
#include "formulas/formula_manager.hpp"
#include "formulas/formulas_parser.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::formulas::toolkit {
namespace {

std::string JsonString(const std::string& text) {
  // The indent of -1 keeps the value on one line. Non-ASCII characters such as "×" are written as
  // they are, and invalid UTF-8 is replaced, where the default handler would throw.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> ReadFile(const std::string& file, std::ostream& err) {
  auto text = engine::ReadFileText(std::filesystem::path(file));
  if (!text) err << file << ": The file cannot be read.\n";
  return text;
}

int PrintQuestions(IFormulaManager& manager, int count, const std::string& label,
                   const std::vector<std::pair<std::string, std::string>>& extra, std::ostream& out,
                   std::ostream& err) {
  // This check comes before the first draw, which would throw std::logic_error on an empty
  // manager. A count of 0 or less prints nothing and succeeds, even without formulas.
  if (count > 0 && !manager.HasFormulas()) {
    err << label << ": There are no formulas to draw questions from.\n";
    return 1;
  }
  try {
    for (int i = 0; i < count; ++i) out << QuestionJson(manager.UseNextFormula(), extra) << '\n';
  } catch (const std::exception& e) {
    // Questions printed before the failure stay in the output. Flushing them first keeps them
    // ahead of the error message when both streams go to the same place.
    out.flush();
    err << label << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

std::string QuestionJson(const FormulaCalcResult& result,
                         const std::vector<std::pair<std::string, std::string>>& extra) {
  // The line is put together by hand, which keeps the keys in this order; a default nlohmann
  // object would sort them by name.
  std::string line = "{\"template\": ";
  line += JsonString(result.SourceFormula ? result.SourceFormula->FormulaFormatableString() : "");
  line += ", \"formula\": " + JsonString(result.FinalFormulaString);
  line += ", \"shown\": " + JsonString(result.GetHumanVersionFinalFormulaString());
  // The answer and the items are written without quotes, so they read as numbers, while the other
  // values are strings.
  line += ", \"answer\": " + engine::ToText(result.Answer);
  line += ", \"items\": [";
  const auto& items = result.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) line += ", ";
    line += std::to_string(items[i]);
  }
  line += "]";
  // Extra pairs are appended without looking for duplicates, so their keys must differ from the
  // fixed ones above.
  for (const auto& [key, value] : extra) line += ", " + JsonString(key) + ": " + JsonString(value);
  line += "}";
  return line;
}

TextCheck CheckText(std::string_view text) {
  TextCheck check;
  std::vector<std::shared_ptr<Formula>> formulas;
  std::vector<std::shared_ptr<Formula>> withoutItems;
  try {
    // Passing withoutItems makes the parser hand over formulas that have no item lines instead of
    // logging them, so they can be linted too.
    formulas = FormulasParser::ParseStringToFormulas(text, {}, &withoutItems);
  } catch (const FormulaParseError& e) {
    // After a parse error the check carries only the message: the counts keep their defaults and
    // there are no findings, not even for the lines above the bad one.
    check.ParseError = e.what();
    return check;
  }
  // Only formulas with at least one item line are counted here.
  check.Formulas = formulas.size();
  for (const auto& formula : formulas) check.ItemLines += formula->Items().size();
  check.Findings = FormulaLint::Check(withoutItems);
  auto more = FormulaLint::Check(formulas);
  check.Findings.insert(check.Findings.end(), more.begin(), more.end());
  // The two groups of findings are merged by line. The sort is stable, so findings on the same
  // line keep their order, those of formulas without items first. Findings with a negative line,
  // printed without a number, come before the rest.
  std::stable_sort(check.Findings.begin(), check.Findings.end(),
                   [](const auto& a, const auto& b) { return a.Line < b.Line; });
  return check;
}

int CheckFiles(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  int exitCode = 0;
  // A bad file does not end the loop, so one run reports on every file. Once set to 1, the exit
  // code stays 1; warnings alone leave it at 0.
  for (const auto& file : files) {
    const auto text = ReadFile(file, err);
    if (!text) {
      exitCode = 1;
      continue;
    }
    const TextCheck check = CheckText(*text);
    if (check.ParseError) {
      err << file << ": " << *check.ParseError << '\n';
      exitCode = 1;
      continue;
    }
    out << file << ": " << check.Formulas << " formulas, " << check.ItemLines << " item lines\n";
    for (const auto& finding : check.Findings) {
      err << file << (finding.Error ? ": error: " : ": warning: ");
      if (finding.Line >= 0) err << "line " << finding.Line << ": ";
      err << finding.Message << '\n';
      if (finding.Error) exitCode = 1;
    }
  }
  return exitCode;
}

void CheckContentFormulas(std::vector<std::string>& errors, std::vector<std::string>& warnings) {
  for (const auto& tier : FormulaGlobals::GetAllDifficultyStrings()) {
    const auto files = FormulaFilesLocator::LocateFiles(tier);
    if (files.empty())
      errors.push_back("Formulas: there are no formula files in " +
                       std::string(FormulaFilesLocator::FORMULAS_LOCATION) + tier + "/");
    for (const auto& file : files) {
      const TextCheck check = CheckText(file.Text);
      if (check.ParseError) errors.push_back(file.Path + ": " + *check.ParseError);
      // A file of nothing but comments, or of formulas without items, parses well and still gives
      // nothing to draw. The parse error is ruled out first so that a broken file is not reported
      // a second time.
      if (!check.ParseError && check.Formulas == 0)
        errors.push_back(file.Path + ": the file has no formula the game can draw");
      for (const auto& finding : check.Findings) {
        std::string text = file.Path + ": ";
        if (finding.Line >= 0) text += "line " + std::to_string(finding.Line) + ": ";
        text += finding.Message;
        (finding.Error ? errors : warnings).push_back(std::move(text));
      }
    }
  }
}

int SampleFile(const std::string& file, std::int32_t seed, int count, std::ostream& out,
               std::ostream& err) {
  const auto text = ReadFile(file, err);
  if (!text) return 1;
  CampaignLevelFormulas level;
  try {
    // With a single entry in the list, the file draw in FromSeed can only land on this file. The
    // given path is also stored as the file's path, so parse messages about the formulas can name
    // it.
    level = CampaignLevelFormulas::FromSeed(
        seed, {FormulaFile{std::filesystem::path(file).stem().string(), file, *text}});
  } catch (const std::exception& e) {
    err << file << ": " << e.what() << '\n';
    return 1;
  }
  return PrintQuestions(*level.Manager, count, file, {}, out, err);
}

int SampleLevel(int levelIndex, int count, const std::optional<std::filesystem::path>& contentDir,
                std::ostream& out, std::ostream& err) {
  if (contentDir) {
    std::error_code ec;
    // The overload with an error code does not throw: a path that cannot be examined counts as a
    // missing folder.
    if (!std::filesystem::is_directory(*contentDir, ec)) {
      err << contentDir->string() << ": The content folder does not exist.\n";
      return 1;
    }
    // The content has to be switched before Create looks for the level's files. The switch applies
    // to the whole session and is not undone here, so it outlasts this call.
    SessionSettings::UseContent(
        std::make_shared<engine::Resources>(SessionSettings::Content().WithRoot(*contentDir)));
  }
  const std::string label = "level " + std::to_string(levelIndex);
  CampaignLevelFormulas level;
  try {
    level = CampaignLevelFormulas::Create(levelIndex);
  } catch (const std::exception& e) {
    err << label << ": " << e.what() << '\n';
    return 1;
  }
  // The tier is read from the level rather than worked out from the index, so after a fallback the
  // output names the tier that was used.
  const std::vector<std::pair<std::string, std::string>> extra = {
      {"tier", std::string(FormulaGlobals::ToString(level.Tier))}, {"file", level.FileName}};
  return PrintQuestions(*level.Manager, count, label + " (" + level.FileName + ")", extra, out,
                        err);
}

}  // namespace sumfire::formulas::toolkit
