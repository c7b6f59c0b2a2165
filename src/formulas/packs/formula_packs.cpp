/*
 * Keeps the choice of formula pack that supplies the questions, lists the packs on disk, and
 * creates and checks pack folders for the command-line tool. ActivatePack is where the active id
 * changes: PinPackForRun and ApplyPackPreference both go through it, and it sets the locator's
 * folder together with the id so that the two agree. The id and the pin are process-wide statics
 * with no locking, so callers must not change them from several threads. ScaffoldPack and
 * CheckPack work on the folders they are given and leave that state alone.
 */
#include "formulas/packs/formula_packs.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/core/data_folder.hpp"
#include "engine/core/log.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/formula_globals.hpp"
#include "formulas/formulas_parser.hpp"
#include "formulas/formulas_toolkit.hpp"

namespace sumfire::formulas::packs {
namespace {

// The messages below spell this limit out as "1 to 40", so they must change with it.
constexpr std::size_t kMaxIdLength = 40;
constexpr int kDrawsPerFormula = 2000;  // enough to meet every question of a small file
constexpr std::size_t kFewestQuestions = 15;
// Exactly 1000 still passes. CheckPack's warning text repeats the number as "1,000".
constexpr double kLargestAnswer = 1000;

std::string& Active() {
  static std::string id;
  return id;
}

bool& Pinned() {
  static bool pinned = false;
  return pinned;
}

// An empty file gives an empty string, not nullopt, so callers can tell it from a file that would
// not open. Binary mode leaves line ends as they are on disk.
std::optional<std::string> ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A missing key and a value of another type both give an empty string, so {"name": 5} counts as
// having no name.
std::string Field(const nlohmann::json& json, const char* name) {
  const auto found = json.find(name);
  return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Each tier's example: what a teacher changes first.
struct Example {
  // Used by ScaffoldPack as the folder name under Formulas/.
  const char* tier;
  const char* file;
  const char* text;
};
// The number bonds list their pairs one by one because each range is drawn separately: a line
// "1-9,1-9" could give 2 + 3, which does not make 10.
constexpr Example kExamples[] = {
    {"Beginner", "number_bonds_to_10.txt",
     "// Number bonds to 10: what goes with each number to make 10.\n"
     "// Lines starting with // are comments. A \"formula->\" line is a question with {0}, {1}\n"
     "// ... where numbers go. Each \"item->\" line below it gives those numbers: one number or\n"
     "// a range such as 1-9 for each place, separated by commas. Each question draws one item\n"
     "// line, then a number from each of its ranges.\n"
     "formula->10 - {0}\n"
     "item->1-9\n"
     "formula->{0} + {1}\n"
     "item->1,9\n"
     "item->2,8\n"
     "item->3,7\n"
     "item->4,6\n"
     "item->5,5\n"
     "item->6,4\n"
     "item->7,3\n"
     "item->8,2\n"
     "item->9,1\n"},
    {"Easy", "times_table_of_7.txt",
     "// The times table of 7: 7 x 1 to 7 x 10, both ways round.\n"
     "// Write * for times and / for divided by; the game shows the usual signs.\n"
     "formula->7 * {0}\n"
     "item->1-10\n"
     "formula->{0} * 7\n"
     "item->1-10\n"},
    {"Medium", "halving.txt",
     "// Halving the even numbers from 2 to 40. One item line per number keeps every answer\n"
     "// whole (a range 1-40 would also ask for half of 7).\n"
     "formula->{0} / 2\n"
     "item->2\n"
     "item->4\n"
     "item->6\n"
     "item->8\n"
     "item->10\n"
     "item->12\n"
     "item->14\n"
     "item->16\n"
     "item->18\n"
     "item->20\n"
     "item->22\n"
     "item->24\n"
     "item->26\n"
     "item->28\n"
     "item->30\n"
     "item->32\n"
     "item->34\n"
     "item->36\n"
     "item->38\n"
     "item->40\n"},
};

// Values within 1e-6 of a whole number print as that number, so 6.9999999 becomes "7" and 1234567
// keeps all its digits. Others use the stream's default of six significant digits: one third
// prints as "0.333333".
std::string FormatAnswer(double value) {
  std::ostringstream text;
  if (std::fabs(value - std::round(value)) < 1e-6) {
    text << static_cast<long long>(std::llround(value));
  } else {
    text << value;
  }
  return text.str();
}

}  // namespace

bool IsValidPackId(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdLength) return false;
  // With dots, slashes and colons excluded, an id joined to the packs folder names a direct child
  // of it, never "..", a nested path or an absolute one.
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::filesystem::path PacksFolder(const engine::DataFolder& data) {
  return data.Root() / "Packs";
}

std::vector<FormulaPack> InstalledPacks(const std::filesystem::path& packsFolder) {
  std::vector<FormulaPack> packs;
  std::error_code error;
  if (!std::filesystem::is_directory(packsFolder, error)) return packs;
  // If the folder cannot be opened, the error_code overload yields an end iterator, so the result
  // is an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(packsFolder, error)) {
    if (!entry.is_directory(error)) continue;
    const std::string id = entry.path().filename().string();
    if (!IsValidPackId(id)) {
      engine::Log::Warning("The pack folder \"" + id +
                           "\" is skipped: a pack's folder name is 1 to 40 of a-z, 0-9, _ and -.");
      continue;
    }
    // Id and Name both start as the folder name; Name is replaced only by a non-empty "name" in
    // pack.json.
    FormulaPack pack{id, id, {}, {}, entry.path()};
    const auto text = ReadText(entry.path() / "pack.json");
    if (!text) {
      engine::Log::Warning("The pack \"" + id + "\" has no pack.json; it is named by its folder.");
    } else {
      // With exceptions switched off, malformed text gives a discarded value, which is no object.
      // Broken JSON and valid JSON such as [1] therefore take the same branch.
      const auto json = nlohmann::json::parse(*text, nullptr, false);
      if (!json.is_object()) {
        engine::Log::Warning("The pack.json of the pack \"" + id +
                             "\" is not a JSON object; the pack is named by its folder.");
      } else {
        if (auto name = Field(json, "name"); !name.empty()) pack.Name = std::move(name);
        pack.Author = Field(json, "author");
        pack.Description = Field(json, "description");
      }
    }
    packs.push_back(std::move(pack));
  }
  // Directory iteration has no defined order; sorting makes the list the same on every machine.
  std::sort(packs.begin(), packs.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
  return packs;
}

bool ActivatePack(const std::string& id, const std::filesystem::path& packsFolder) {
  // The old pack is dropped before the new id is looked at, so every early return below leaves the
  // built-in questions in use.
  FormulaFilesLocator::SetPackFolder(std::nullopt);
  Active().clear();
  if (id.empty()) return true;
  std::error_code error;
  // The id is tested first, and the short circuit keeps an invalid one from being joined to a
  // path.
  if (!IsValidPackId(id) || !std::filesystem::is_directory(packsFolder / id, error)) {
    engine::Log::Warning("The formula pack \"" + id +
                         "\" is not installed; the built-in questions are used.");
    return false;
  }
  FormulaFilesLocator::SetPackFolder(packsFolder / id, "Packs/" + id);
  Active() = id;
  return true;
}

// Returns a reference to the live id, which changes with the next activation; copy it to remember
// the present one.
const std::string& ActivePackId() {
  return Active();
}

bool PinPackForRun(const std::string& id, const std::filesystem::path& packsFolder) {
  // Set before the result is known, so a pinned pack that is not installed still keeps the saved
  // choice from being applied. Pinning an empty id holds the built-in questions in the same way.
  Pinned() = true;
  return ActivatePack(id, packsFolder);
}

void ApplyPackPreference(const std::string& preferredId, const std::filesystem::path& packsFolder) {
  // An unchanged choice costs nothing. A choice that failed leaves the active id empty, so the
  // next call tries again and finds a pack installed in the meantime.
  if (Pinned() || preferredId == Active()) return;
  ActivatePack(preferredId, packsFolder);
}

int ScaffoldPack(const std::string& id, const std::filesystem::path& packsFolder, std::ostream& out,
                 std::ostream& err) {
  if (!IsValidPackId(id)) {
    err << "\"" << id << "\" is no pack id: use 1 to 40 of a-z, 0-9, _ and -\n";
    return 2;
  }
  const auto folder = packsFolder / id;
  std::error_code error;
  // Anything of that name stops the command, a plain file included, so a teacher's edited pack is
  // not overwritten.
  if (std::filesystem::exists(folder, error)) {
    err << folder.string() << " exists already; nothing written\n";
    return 1;
  }
  // The ordered variant keeps the keys as written here; plain nlohmann::json would sort them and
  // put "author" first.
  nlohmann::ordered_json meta = {
      {"name", id}, {"author", ""}, {"description", "What this pack practises, in one sentence."}};
  bool written = engine::WriteFileAtomically(folder / "pack.json", meta.dump(2) + "\n");
  for (const auto& example : kExamples) {
    const auto tierFolder = folder / "Formulas" / example.tier;
    std::filesystem::create_directories(tierFolder, error);
    // After the first failure the short circuit skips the remaining file writes, and the flag
    // stays false to the end.
    written =
        written && !error && engine::WriteFileAtomically(tierFolder / example.file, example.text);
  }
  if (!written) {
    err << "The pack could not be written to " << folder.string() << "\n";
    return 1;
  }
  out << folder.string() << "\n";
  return 0;
}

int CheckPack(const std::filesystem::path& folder, std::ostream& out, std::ostream& err) {
  // Becomes 1 for a pack.json that is no object or a file that fails CheckFiles; warnings leave it
  // at 0.
  int exitCode = 0;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    err << folder.string() << ": no such folder\n";
    return 1;
  }
  const std::string id = folder.filename().string();
  if (!IsValidPackId(id))
    err << folder.string() << ": warning: the folder name is no pack id (1 to 40 of a-z, 0-9, _ "
        << "and -); the game skips it\n";
  if (const auto text = ReadText(folder / "pack.json"); !text) {
    err << folder.string() << ": warning: no pack.json\n";
  } else if (!nlohmann::json::parse(*text, nullptr, false).is_object()) {
    err << (folder / "pack.json").string() << ": error: not a JSON object\n";
    exitCode = 1;
  }
  std::size_t tiersWithFiles = 0;
  for (const auto& tier : FormulaGlobals::GetAllDifficultyStrings()) {
    const auto tierFolder = folder / "Formulas" / tier;
    if (!std::filesystem::is_directory(tierFolder, error)) continue;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(tierFolder, error))
      if (entry.is_regular_file(error) && entry.path().extension() == ".txt")
        files.push_back(entry.path());
    // Sorted so that the report lists files in the same order on each run.
    std::sort(files.begin(), files.end());
    if (files.empty()) continue;
    ++tiersWithFiles;
    // Shared by all files of the tier, so a question found twice counts once. The times table
    // example gives 19, not 20, because both of its formulas produce 7 * 7.
    std::set<std::string> questions;
    for (const auto& file : files) {
      const std::string shown = file.string();
      if (toolkit::CheckFiles({shown}, out, err) != 0) exitCode = 1;
      const auto text = ReadText(file);
      if (!text) continue;
      std::vector<std::shared_ptr<Formula>> formulas;
      try {
        std::vector<std::shared_ptr<Formula>> withoutItems;  // the check above names them
        formulas = FormulasParser::ParseStringToFormulas(*text, shown, &withoutItems);
      } catch (const FormulaParseError&) {
        continue;  // reported by the check above
      }
      std::optional<double> lowest, highest;
      // A set, because 2000 draws repeat the same few questions many times; each odd answer is
      // reported once, in text order.
      std::set<std::string> odd;
      for (auto& formula : formulas) {
        // A fixed seed makes repeated checks of an unchanged file report the same answers.
        formula->SetRandomSeed(1);
        for (int draw = 0; draw < kDrawsPerFormula; ++draw) {
          FormulaCalcResult result;
          try {
            result = formula->CalculateFormula();
          } catch (const std::exception&) {
            // Ends this formula only; its earlier draws stay counted and the next formula is still
            // tried.
            break;  // the check above names it
          }
          const double answer = result.Answer;
          questions.insert(result.FinalFormulaString);
          // The first draw sets both bounds. If no draw succeeds they stay empty and no range is
          // printed.
          lowest = lowest ? std::min(*lowest, answer) : answer;
          highest = highest ? std::max(*highest, answer) : answer;
          // One reason per answer, in this order: -2.5 is reported as negative, 1000.5 as not
          // whole, 1001 as above 1,000.
          if (answer < 0)
            odd.insert(result.FinalFormulaString + " = " + FormatAnswer(answer) + " is negative");
          else if (std::fabs(answer - std::round(answer)) > 1e-6)
            odd.insert(result.FinalFormulaString + " = " + FormatAnswer(answer) +
                       " is not a whole number");
          else if (answer > kLargestAnswer)
            odd.insert(result.FinalFormulaString + " = " + FormatAnswer(answer) +
                       " is above 1,000");
        }
      }
      if (lowest)
        out << shown << ": answers from " << FormatAnswer(*lowest) << " to "
            << FormatAnswer(*highest) << "\n";
      std::size_t shownWarnings = 0;
      for (const auto& warning : odd) {
        // With 8 odd answers, five are printed, then the sixth pass prints "3 more" and stops.
        if (++shownWarnings > 5) {
          err << shown << ": warning: " << odd.size() - 5 << " more such answers\n";
          break;
        }
        err << shown << ": warning: " << warning << "\n";
      }
    }
    // Reached only by tiers that have files; a tier the pack leaves out is no reason for a
    // warning.
    if (questions.size() < kFewestQuestions)
      err << (folder / "Formulas" / tier).string() << ": warning: only " << questions.size()
          << " different questions (a level asks more; they repeat often)\n";
  }
  if (tiersWithFiles == 0) {
    err << folder.string()
        << ": warning: no formula files in Formulas/Beginner, Formulas/Easy or Formulas/Medium; "
           "the pack changes nothing\n";
  }
  return exitCode;
}

}  // namespace sumfire::formulas::packs
