#pragma once
// The records of a save file's content text and wrapper, and their JSON forms.

#include <map>
#include <string>
#include <vector>

#include "saveload/internal/saveable_value_section.hpp"

namespace Orlo::SaveLoadSystem::Internal {

struct SaveDataItem {
  std::string SectionKey;
  SaveableValueSection ValueSection;

  SaveDataItem() = default;
  SaveDataItem(std::string key, SaveableValueSection section)
      : SectionKey(std::move(key)), ValueSection(std::move(section)) {}

  static std::map<std::string, SaveableValueSection> ToDictionary(
      const std::vector<SaveDataItem>& items);
  bool operator==(const SaveDataItem&) const = default;
};

struct SaveDataForReference {
  std::string ReferenceID;
  std::vector<SaveDataItem> ValueDataItems;
  std::vector<SaveDataItem> ReferenceDataItems;
  bool operator==(const SaveDataForReference&) const = default;
};

struct SaveData {
  std::string CapsuleID;
  std::vector<SaveDataForReference> ReferencesSaveData;
  bool operator==(const SaveData&) const = default;
};

struct SaveFileWrapper {
  std::string SaveFilePassword;
  std::string SafeFileText;
};

// Compact JSON in field order.
std::string SaveDataToJson(const SaveData& data);
std::string SaveFileWrapperToJson(const SaveFileWrapper& wrapper);
// False (with a reason) when the text is not valid JSON or not of the record's shape.
bool SaveDataFromJson(std::string_view text, SaveData& out, std::string& reason);
bool SaveFileWrapperFromJson(std::string_view text, SaveFileWrapper& out, std::string& reason);

}  // namespace Orlo::SaveLoadSystem::Internal
