/*
 * Checks a save file for two commands and turns the outcome into text and an exit code. Both go
 * through ReadSound, which reports failures itself, so the commands print only for a sound file.
 */
#include "saveload/save_tools.hpp"

#include <fstream>
#include <optional>
#include <sstream>

#include "saveload/internal/utils/value_parser.hpp"
#include "saveload/save_file.hpp"

namespace Orlo::SaveLoadSystem {
namespace {

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
  std::error_code ec;
  // Opening a folder as a stream can succeed on some systems, so it is ruled out first.
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sound content of the file, or none after reporting why not.
std::optional<SaveFileFormat::ReadResult> ReadSound(const std::filesystem::path& file,
                                                    std::ostream& out, std::ostream& err,
                                                    int& exitCode) {
  auto text = ReadWhole(file);
  if (!text) {
    err << "cannot read " << file.string() << "\n";
    exitCode = kSaveToolUnreadable;
    return std::nullopt;
  }
  // The encoding is fixed here: a file saved with None is reported as corrupt, because its opening
  // brace is not a Base64 character.
  auto result = SaveFileFormat::ReadFileText(*text, EncodingType::Base64);
  if (!result.Ok) {
    out << "corrupt: " << result.Reason << "\n";
    exitCode = kSaveToolCorrupt;
    return std::nullopt;
  }
  exitCode = kSaveToolOk;
  return result;
}

}  // namespace

int RunSaveVerify(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  int exitCode = kSaveToolOk;
  auto result = ReadSound(file, out, err, exitCode);
  if (!result) return exitCode;
  out << "ok: " << result->Data.CapsuleID << ", " << result->Data.ReferencesSaveData.size()
      << " objects\n";
  return kSaveToolOk;
}

int RunSaveDump(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  int exitCode = kSaveToolOk;
  auto result = ReadSound(file, out, err, exitCode);
  if (!result) return exitCode;
  // This prints the stored text rather than Data written out again. SaveDataFromJson has already
  // accepted it.
  auto json = Internal::Utils::Json::parse(result->ContentText);
  // With the replace handler, invalid UTF-8 comes out as replacement characters instead of making
  // dump throw.
  out << json.dump(2, ' ', false, Internal::Utils::Json::error_handler_t::replace) << "\n";
  return kSaveToolOk;
}

}  // namespace Orlo::SaveLoadSystem
