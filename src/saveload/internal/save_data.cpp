#include "saveload/internal/save_data.hpp"

#include "saveload/internal/utils/value_parser.hpp"

namespace Orlo::SaveLoadSystem::Internal {
namespace {
using Utils::Json;

Json ItemsToJson(const std::vector<SaveDataItem>& items) {
  Json array = Json::array();
  for (const auto& item : items) {
    Json entry = Json::object();
    entry["SectionKey"] = item.SectionKey;
    entry["ValueSection"] = Utils::SectionToJson(item.ValueSection);
    array.push_back(std::move(entry));
  }
  return array;
}

bool StringField(const Json& object, const char* name, std::string& out) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool ItemsFromJson(const Json& object, const char* name, std::vector<SaveDataItem>& out) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_array()) return false;
  out.reserve(it->size());
  for (const auto& element : *it) {
    if (!element.is_object()) return false;
    SaveDataItem item;
    if (!StringField(element, "SectionKey", item.SectionKey)) return false;
    auto section = element.find("ValueSection");
    if (section == element.end() || !Utils::SectionFromJson(*section, item.ValueSection))
      return false;
    out.push_back(std::move(item));
  }
  return true;
}

}  // namespace

std::map<std::string, SaveableValueSection> SaveDataItem::ToDictionary(
    const std::vector<SaveDataItem>& items) {
  std::map<std::string, SaveableValueSection> map;
  for (const auto& item : items) map[item.SectionKey] = item.ValueSection;
  return map;
}

std::string SaveDataToJson(const SaveData& data) {
  Json json = Json::object();
  json["CapsuleID"] = data.CapsuleID;
  Json references = Json::array();
  for (const auto& reference : data.ReferencesSaveData) {
    Json entry = Json::object();
    entry["ReferenceID"] = reference.ReferenceID;
    entry["ValueDataItems"] = ItemsToJson(reference.ValueDataItems);
    entry["ReferenceDataItems"] = ItemsToJson(reference.ReferenceDataItems);
    references.push_back(std::move(entry));
  }
  json["ReferencesSaveData"] = std::move(references);
  return Utils::DumpCompact(json);
}

std::string SaveFileWrapperToJson(const SaveFileWrapper& wrapper) {
  Json json = Json::object();
  json["SaveFilePassword"] = wrapper.SaveFilePassword;
  json["SafeFileText"] = wrapper.SafeFileText;
  return Utils::DumpCompact(json);
}

bool SaveDataFromJson(std::string_view text, SaveData& out, std::string& reason) {
  Json json = Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) {
    reason = "not JSON";
    return false;
  }
  SaveData data;
  bool ok = json.is_object() && StringField(json, "CapsuleID", data.CapsuleID);
  auto references = ok ? json.find("ReferencesSaveData") : json.end();
  ok = ok && references != json.end() && references->is_array();
  if (ok) {
    data.ReferencesSaveData.reserve(references->size());
    for (const auto& element : *references) {
      SaveDataForReference reference;
      ok = element.is_object() && StringField(element, "ReferenceID", reference.ReferenceID) &&
           ItemsFromJson(element, "ValueDataItems", reference.ValueDataItems) &&
           ItemsFromJson(element, "ReferenceDataItems", reference.ReferenceDataItems);
      if (!ok) break;
      data.ReferencesSaveData.push_back(std::move(reference));
    }
  }
  if (!ok) {
    reason = "not JSON";
    return false;
  }
  out = std::move(data);
  return true;
}

bool SaveFileWrapperFromJson(std::string_view text, SaveFileWrapper& out, std::string& reason) {
  Json json = Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) {
    reason = "not JSON";
    return false;
  }
  SaveFileWrapper wrapper;
  if (!json.is_object() || !StringField(json, "SaveFilePassword", wrapper.SaveFilePassword) ||
      !StringField(json, "SafeFileText", wrapper.SafeFileText)) {
    reason = "not JSON";
    return false;
  }
  out = std::move(wrapper);
  return true;
}

}  // namespace Orlo::SaveLoadSystem::Internal
