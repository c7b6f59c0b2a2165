#pragma once
// Formula packs: folders <data>/Packs/<id>/ with a pack.json ({"name", "author",
// "description"}) and formula files in Formulas/Beginner|Easy|Medium/, in the shipped format.
// One pack is active at a time; its files replace the shipped files of the tiers it provides.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/data_folder.hpp"

namespace sumfire::formulas::packs {

struct FormulaPack {
  std::string Id;  // the folder name
  std::string Name;
  std::string Author;
  std::string Description;
  std::filesystem::path Folder;
};

// 1 to 40 characters of a-z, 0-9, "_" and "-".
bool IsValidPackId(std::string_view id);

// <data>/Packs of the data folder.
std::filesystem::path PacksFolder(const engine::DataFolder& data);

// The packs in a folder, by id. Folders with another name are skipped with a warning; a
// missing or unreadable pack.json is warned about and the pack is named by its id.
std::vector<FormulaPack> InstalledPacks(const std::filesystem::path& packsFolder);

// Makes the questions come from the pack of that id (from the shipped files when empty).
// False, with a warning, when no such pack is installed: the shipped files are used then.
bool ActivatePack(const std::string& id, const std::filesystem::path& packsFolder);
// The id of the active pack; empty for the shipped files.
const std::string& ActivePackId();

// A pack chosen for the whole run (`sumfire --pack ID`): activated now, and the player's saved
// choice is not applied while it holds. Returns what ActivatePack returns.
bool PinPackForRun(const std::string& id, const std::filesystem::path& packsFolder);
// Applies the player's saved choice (empty: the built-in questions) unless a pack is pinned for
// the run. A choice naming a pack that is gone uses the built-in questions (logged).
void ApplyPackPreference(const std::string& preferredId, const std::filesystem::path& packsFolder);

// `sumfire-tool pack new ID`: a pack folder with a pack.json and a commented example file per
// tier. 0 on success, 1 when it exists or cannot be written, 2 for a bad id.
int ScaffoldPack(const std::string& id, const std::filesystem::path& packsFolder, std::ostream& out,
                 std::ostream& err);

// `sumfire-tool pack check DIR`: the formula checks on every file of the pack, each file's
// range of answers, warnings about answers that are negative, not whole or above 1,000 and
// about tiers with fewer than 15 distinct questions. 0 good, 1 bad content.
int CheckPack(const std::filesystem::path& folder, std::ostream& out, std::ostream& err);

}  // namespace sumfire::formulas::packs
