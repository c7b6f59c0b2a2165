#pragma once
// The bodies of the `sumfire-tool formulas` commands, writing to the given streams and
// returning the exit code (0 good, 1 bad content). Argument checks (exit code 2) belong to the
// command line in front of them.
//
//   check FILE...                  "FILE: N formulas, M item lines" per good file; the parser's
//                                  message as "FILE: message" on err for a bad one; findings
//                                  about content that parses but misbehaves in play on err,
//                                  "FILE: error: ..." (exit 1) for a formula the game cannot
//                                  draw and leaves out, "FILE: warning: ..." otherwise.
//   sample FILE --seed S --count N N questions of the file as JSON lines, drawn as a campaign
//                                  level with seed S would if FILE were its tier's only file.
//   level INDEX --count N          the questions of that campaign level in order, as JSON lines
//                                  with "tier" and "file" added.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formulas/formula.hpp"
#include "formulas/formula_lint.hpp"

namespace sumfire::formulas::toolkit {

// One formula file's text checked: the parser's message, or the counts of what the game keeps
// and the findings of every formula (those the parser skips included), in line order.
struct TextCheck {
  std::optional<std::string> ParseError;
  std::size_t Formulas = 0;
  std::size_t ItemLines = 0;
  std::vector<FormulaWarning> Findings;
};
TextCheck CheckText(std::string_view text);

// Every tier's files of the engine's content, as "Formulas/Easy/halves: line 3: message" texts:
// parse errors, files without a drawable formula, formulas the game cannot draw and tiers
// without files are errors; the rest of the findings are warnings.
void CheckContentFormulas(std::vector<std::string>& errors, std::vector<std::string>& warnings);

int CheckFiles(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);
int SampleFile(const std::string& file, std::int32_t seed, int count, std::ostream& out,
               std::ostream& err);
// contentDir replaces the engine's content folder for the run when given.
int SampleLevel(int levelIndex, int count, const std::optional<std::filesystem::path>& contentDir,
                std::ostream& out, std::ostream& err);

// One question as a JSON line (without the line break):
// {"template": "{0} + {1}", "formula": "3 + 4", "shown": "3 + 4", "answer": 7, "items": [3, 4]}
// followed by the extra string fields in order.
std::string QuestionJson(const FormulaCalcResult& result,
                         const std::vector<std::pair<std::string, std::string>>& extra = {});

}  // namespace sumfire::formulas::toolkit
