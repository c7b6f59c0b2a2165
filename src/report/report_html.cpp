// The printable page of a practice report.

#include <algorithm>
#include <cmath>
#include <sstream>

#include "localization/localization_system.hpp"
#include "report/practice_report.hpp"

namespace sumfire::report {
namespace {

// The single quote passes unchanged, so the result belongs in element content or in attributes
// written with double quotes, as the grid's title is.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Nothing answered gives 0, which also avoids a division by zero; callers that must tell this from
// all wrong check answered themselves. Halves round away from zero: 1 of 8 is 12.5 and becomes 13.
std::int32_t Percent(std::int32_t correct, std::int32_t answered) {
  if (answered <= 0) return 0;
  return static_cast<std::int32_t>(std::lround(100.0 * correct / answered));
}

// Red at half right or less, through yellow to green at all right: a fact half wrong needs
// practice as much as one never right.
std::string AccuracyColour(std::int32_t percent) {
  // Multiplies before the integer division to keep the fine steps. 75 gives 25 * 120 / 50 = 60,
  // yellow; 100 gives 120, green; 40 gives -24, which the clamp lifts to 0, red.
  const std::int32_t hue = std::clamp((percent - 50) * 120 / 50, 0, 120);
  return "hsl(" + std::to_string(hue) + ",70%,72%)";
}

// Binds the localization to one language so that the section functions need only keys and values.
// It keeps a reference, so the localization system must outlive the page. Text escapes its result,
// while Integer and Decimal return the localized number as it is.
class Page {
 public:
  Page(localization::LocalizationSystem& localization, std::string languageID)
      : _localization(localization), _language(std::move(languageID)) {}

  std::string Text(const std::string& key) {
    return Escape(_localization.LanguageLocalize(_language, key).GetTranslation());
  }
  // Escapes the finished sentence as a whole, so the inserted values are covered together with the
  // translation.
  std::string Text(const std::string& key, std::vector<std::string> params) {
    std::vector<localization::LocalizedString> values;
    for (auto& param : params) values.emplace_back(std::move(param));
    return Escape(
        _localization.LanguageLocalizeFormat(_language, key, std::move(values)).GetTranslation());
  }
  std::string Integer(std::int64_t value) {
    return _localization.LanguageLocalize(_language, value).GetTranslation();
  }
  std::string Decimal(double value) {
    return _localization.LanguageLocalize(_language, value).GetTranslation();
  }
  // Answers are stored as floats, so a value within 0.0001 of a whole number prints as that
  // number: 21.0 shows as an integer, 3.5 goes to Decimal. The size limit keeps llround within the
  // 64-bit range.
  std::string Answer(float value) {
    if (std::fabs(value - std::round(value)) < 1e-4f && std::fabs(value) < 1e15f)
      return Integer(static_cast<std::int64_t>(std::llround(value)));
    return Decimal(static_cast<double>(value));
  }
  // The number is localized first and then placed in the translated pattern, so each language
  // decides where the percent sign stands.
  std::string PercentText(std::int32_t correct, std::int32_t answered) {
    return Text("report_percent", {Integer(Percent(correct, answered))});
  }
  std::string Seconds(double seconds) { return Text("report_seconds", {Decimal(seconds)}); }
  // The sign comes from the parsed operation, not from the question text, so "7*3" and "7 × 3"
  // print alike.
  std::string FactText(const Fact& fact) {
    return Integer(fact.left) + " " + std::string(OperationSymbol(fact.op)) + " " +
           Integer(fact.right);
  }

 private:
  localization::LocalizationSystem& _localization;
  std::string _language;
};

// Goes into the style element unescaped. A4 is 210 mm wide, and two margins of 14 mm leave the 182
// mm that body takes as its maximum. The last rule asks browsers to print background colours,
// without which the bars and the grid cells would lose their meaning on paper.
constexpr const char* kStyle = R"(
@page { size: A4; margin: 14mm; }
* { box-sizing: border-box; }
body { font-family: "Andika", "DejaVu Sans", sans-serif; color: #1d2330; margin: 0 auto;
       max-width: 182mm; padding: 8mm 0; font-size: 11pt; }
h1 { font-size: 20pt; margin: 0 0 2mm; color: #25407a; }
h2 { font-size: 13pt; margin: 7mm 0 2mm; color: #25407a; break-after: avoid; }
.date { color: #5a6272; margin: 0 0 5mm; }
.summary { display: flex; gap: 4mm; flex-wrap: wrap; }
.summary div { flex: 1 1 30mm; border: 1px solid #c9d1e0; border-radius: 3mm; padding: 3mm; }
.summary b { display: block; font-size: 16pt; }
table { border-collapse: collapse; width: 100%; break-inside: avoid; }
th, td { border-bottom: 1px solid #dde2ec; padding: 1.5mm 2mm; text-align: left; }
td.num, th.num { text-align: right; }
.bar { background: #e6e9f0; height: 3.5mm; width: 40mm; border-radius: 2mm; overflow: hidden; }
.bar span { display: block; height: 100%; }
table.grid { width: auto; }
table.grid th, table.grid td { border: 1px solid #fff; width: 13mm; height: 9mm;
       text-align: center; padding: 0; font-size: 8.5pt; }
table.grid td.never { background: #d9d9d9; color: #777; }
.legend { color: #5a6272; font-size: 9pt; margin-top: 1.5mm; }
.empty { font-size: 14pt; padding: 10mm 0; }
section { break-inside: avoid; }
* { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
)";

void Summary(std::ostringstream& html, Page& page, const PracticeReport& report) {
  html << "<div class=\"summary\">";
  html << "<div>" << page.Text("report_levels_played") << "<b>" << page.Integer(report.levelsPlayed)
       << "</b></div>";
  // Rounded to the nearest minute: 90 seconds show as 2, and less than 30 seconds as 0.
  html << "<div>" << page.Text("report_time_played") << "<b>"
       << page.Text(
              "report_minutes",
              {page.Integer(static_cast<std::int64_t>(std::lround(report.secondsPlayed / 60)))})
       << "</b></div>";
  html << "<div>" << page.Text("report_questions_answered") << "<b>"
       << page.Integer(report.questionsAnswered) << "</b></div>";
  // Measured against the answered questions, so skipped ones do not lower the accuracy.
  html << "<div>" << page.Text("report_accuracy") << "<b>"
       << page.PercentText(report.questionsCorrect, report.questionsAnswered) << "</b></div>";
  html << "</div>\n";
}

void Operations(std::ostringstream& html, Page& page, const PracticeReport& report) {
  html << "<section><h2>" << page.Text("report_per_operation") << "</h2><table><tr><th>"
       << page.Text("report_operation") << "</th><th class=\"num\">" << page.Text("report_answered")
       << "</th><th class=\"num\">" << page.Text("report_accuracy")
       << "</th><th></th><th class=\"num\">" << page.Text("report_median_time") << "</th></tr>\n";
  // The index doubles as the Operation value in the cast below, so the enum must stay contiguous
  // from 0 and in step with kOperationCount.
  for (std::size_t i = 0; i < kOperationCount; ++i) {
    const auto& stats = report.operations[i];
    const std::int32_t percent = Percent(stats.correct, stats.answered);
    html << "<tr><td><b>" << Escape(OperationSymbol(static_cast<Operation>(i))) << "</b></td>";
    html << "<td class=\"num\">" << page.Integer(stats.answered) << "</td>";
    // Dashes keep an operation without answers apart from one with 0 percent right. This branch
    // fills the remaining four columns and closes the row itself, so it must match the header's
    // column count.
    if (stats.answered == 0) {
      html << "<td class=\"num\">&ndash;</td><td></td><td class=\"num\">&ndash;</td></tr>\n";
      continue;
    }
    html << "<td class=\"num\">" << page.PercentText(stats.correct, stats.answered) << "</td>";
    // percent is written directly and not through page.Integer, because CSS needs plain digits
    // whatever the page's language.
    html << "<td><div class=\"bar\"><span style=\"width:" << percent
         << "%;background:" << AccuracyColour(percent) << "\"></span></div></td>";
    html << "<td class=\"num\">" << page.Seconds(stats.medianSeconds) << "</td></tr>\n";
  }
  html << "</table></section>\n";
}

// Rows are the left number and columns the right one, so 3 × 7 and 7 × 3 have separate cells and
// can differ in colour.
void Grid(std::ostringstream& html, Page& page, const PracticeReport& report) {
  html << "<section><h2>" << page.Text("report_multiplication_grid")
       << "</h2><table class=\"grid\"><tr><th>&times;</th>";
  for (int column = 1; column <= PracticeReport::kGridSize; ++column)
    html << "<th>" << page.Integer(column) << "</th>";
  html << "</tr>\n";
  for (int row = 1; row <= PracticeReport::kGridSize; ++row) {
    html << "<tr><th>" << page.Integer(row) << "</th>";
    for (int column = 1; column <= PracticeReport::kGridSize; ++column) {
      // Rows and columns count from 1 for the reader, the array from 0.
      const auto& cell = report.multiplication[static_cast<std::size_t>(row - 1)]
                                              [static_cast<std::size_t>(column - 1)];
      // A fact without answers still shows its product, on the grey of the "never" class, so it is
      // not mistaken for a red one.
      if (cell.answered == 0) {
        html << "<td class=\"never\">" << page.Integer(row * column) << "</td>";
        continue;
      }
      const std::int32_t percent = Percent(cell.correct, cell.answered);
      // The colour is the same for everything up to half right; the title attribute gives the
      // percentage behind it.
      html << "<td style=\"background:" << AccuracyColour(percent) << "\" title=\""
           << page.PercentText(cell.correct, cell.answered) << "\">" << page.Integer(row * column)
           << "</td>";
    }
    html << "</tr>\n";
  }
  html << "</table><p class=\"legend\">" << page.Text("report_grid_legend") << "</p></section>\n";
}

// Prints the facts in the order BuildPracticeReport ranked them. The list can be empty although
// questions were answered, when none of them was a single fact; the section is then left out with
// its heading.
void TroubleFacts(std::ostringstream& html, Page& page, const PracticeReport& report) {
  if (report.troubleFacts.empty()) return;
  html << "<section><h2>" << page.Text("report_trouble_facts") << "</h2><table><tr><th>"
       << page.Text("report_fact") << "</th><th class=\"num\">" << page.Text("report_wrong")
       << "</th><th class=\"num\">" << page.Text("report_median_time") << "</th><th>"
       << page.Text("report_typical_wrong") << "</th></tr>\n";
  for (const auto& fact : report.troubleFacts) {
    html << "<tr><td>" << page.FactText(fact.fact) << "</td><td class=\"num\">"
         << page.Integer(fact.wrong) << " / " << page.Integer(fact.answered)
         << "</td><td class=\"num\">" << page.Seconds(fact.medianSeconds) << "</td><td>";
    // The separator goes before each answer but the first. A fact listed only for being slow has
    // no wrong answers and leaves the cell empty.
    for (std::size_t i = 0; i < fact.typicalWrongAnswers.size(); ++i)
      html << (i ? ", " : "") << page.Answer(fact.typicalWrongAnswers[i]);
    html << "</td></tr>\n";
  }
  html << "</table></section>\n";
}

void LevelChart(std::ostringstream& html, Page& page, const PracticeReport& report) {
  // This guard also keeps count at 1 or more for the arithmetic below.
  if (report.levels.empty()) return;
  constexpr double kWidth = 680, kHeight = 220, kLeft = 46, kRight = 12, kTop = 10, kBottom = 30;
  const double plotWidth = kWidth - kLeft - kRight;
  const double plotHeight = kHeight - kTop - kBottom;
  const std::size_t count = report.levels.size();
  // Spaces the points evenly by position in the list, not by level number, so skipped levels leave
  // no gap. The plot is 680 - 46 - 12 = 622 wide: three levels stand at 46, 357 and 668. A single
  // level goes to the middle, as count - 1 would divide by zero.
  auto x = [&](std::size_t i) {
    return count == 1 ? kLeft + plotWidth / 2
                      : kLeft + plotWidth * static_cast<double>(i) / static_cast<double>(count - 1);
  };
  // SVG's y axis points down, so the percentage is turned over. With a plot height of 180, 100
  // percent lies at 10, 50 at 100 and 0 at 190.
  auto y = [&](double percent) { return kTop + plotHeight * (1 - percent / 100); };
  html << "<section><h2>" << page.Text("report_accuracy_by_level") << "</h2>";
  html << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << kWidth << " " << kHeight
       << "\" width=\"100%\" role=\"img\" font-size=\"11\" fill=\"#5a6272\">";
  for (int percent = 0; percent <= 100; percent += 25) {
    html << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\"" << y(percent)
         << "\" y2=\"" << y(percent) << "\" stroke=\"#dde2ec\"/>";
    html << "<text x=\"" << kLeft - 6 << "\" y=\"" << y(percent) + 4 << "\" text-anchor=\"end\">"
         << page.Text("report_percent", {page.Integer(percent)}) << "</text>";
  }
  // At most about twelve level labels along the bottom.
  const std::size_t step = std::max<std::size_t>(1, (count + 11) / 12);
  // The step is rounded up, so there are never more than twelve labels: 12 levels give step 1, 13
  // give step 2 and seven labels. Stored levels start at 0, so the label adds 1.
  for (std::size_t i = 0; i < count; i += step)
    html << "<text x=\"" << x(i) << "\" y=\"" << kHeight - 12 << "\" text-anchor=\"middle\">"
         << page.Integer(report.levels[i].level + 1) << "</text>";
  html << "<text x=\"" << kLeft + plotWidth / 2 << "\" y=\"" << kHeight - 1
       << "\" text-anchor=\"middle\">" << page.Text("report_level") << "</text>";
  html << "<polyline fill=\"none\" stroke=\"#2f6fd6\" stroke-width=\"2\" points=\"";
  for (std::size_t i = 0; i < count; ++i)
    html << (i ? " " : "") << x(i) << ","
         << y(Percent(report.levels[i].correct, report.levels[i].answered));
  html << "\"/>";
  // A line through one point draws nothing, so the dot is what shows a single level. At 60 levels
  // the dots, 6 wide, stand about 10.5 apart; longer charts keep only the line.
  if (count <= 60)
    for (std::size_t i = 0; i < count; ++i)
      html << "<circle cx=\"" << x(i) << "\" cy=\""
           << y(Percent(report.levels[i].correct, report.levels[i].answered))
           << "\" r=\"3\" fill=\"#2f6fd6\"/>";
  html << "</svg></section>\n";
}

}  // namespace

std::string RenderReportHtml(const PracticeReport& report,
                             localization::LocalizationSystem& localization,
                             const std::string& languageID, const std::string& date) {
  Page page(localization, languageID);
  std::ostringstream html;
  // The result may be null for a language that is not loaded; the page is then marked as "en".
  const auto culture = localization.GetLanguage(languageID);
  html << "<!DOCTYPE html>\n<html lang=\"" << Escape(culture ? culture->Culture().Name : "en")
       << "\"><head><meta charset=\"utf-8\"><title>" << page.Text("report_title")
       << "</title>\n<style>" << kStyle << "</style></head><body>\n";
  html << "<h1>" << page.Text("report_title") << "</h1><p class=\"date\">"
       << page.Text("report_made_on", {Escape(date)}) << "</p>\n";
  // Ends the document here with its own closing tags, so the sections below run only for a report
  // with at least one answer.
  if (!report.HasAnswers()) {
    html << "<p class=\"empty\">" << page.Text("report_empty") << "</p></body></html>\n";
    return html.str();
  }
  // Each section appends to the same stream, so the order of these calls is the order on the page.
  Summary(html, page, report);
  Operations(html, page, report);
  Grid(html, page, report);
  TroubleFacts(html, page, report);
  LevelChart(html, page, report);
  html << "</body></html>\n";
  return html.str();
}

}  // namespace sumfire::report
