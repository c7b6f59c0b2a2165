#include "saveload/internal/save_data.hpp"

#include "saveload/internal/utils/json_reader.hpp"
#include "saveload/internal/utils/value_parser.hpp"

namespace Orlo::SaveLoadSystem::Internal {
namespace {

using Utils::JsonNode;

bool StringField(const JsonNode& object, const char* name, std::string& out) {
  const JsonNode* field = object.Find(name);
  if (!field || !field->IsString()) return false;
  out = std::move(const_cast<JsonNode*>(field)->text);
  return true;
}

bool ItemsFromJson(const JsonNode& object, const char* name, std::vector<SaveDataItem>& out) {
  const JsonNode* items = object.Find(name);
  if (!items || !items->IsArray()) return false;
  out.reserve(items->elements.size());
  for (const auto& element : items->elements) {
    if (!element.IsObject()) return false;
    SaveDataItem item;
    if (!StringField(element, "SectionKey", item.SectionKey) ||
        !Utils::SectionFromNode(element.Find("ValueSection"), item.ValueSection))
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

namespace {
void AppendItems(std::string& out, const std::vector<SaveDataItem>& items) {
  out.push_back('[');
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_back(',');
    out += "{\"SectionKey\":";
    Utils::AppendJsonString(out, items[i].SectionKey);
    out += ",\"ValueSection\":";
    Utils::AppendSection(out, items[i].ValueSection);
    out.push_back('}');
  }
  out.push_back(']');
}
}  // namespace

std::string SaveDataToJson(const SaveData& data) {
  std::size_t estimate = 64;
  for (const auto& reference : data.ReferencesSaveData)
    for (const auto* items : {&reference.ValueDataItems, &reference.ReferenceDataItems})
      for (const auto& item : *items) estimate += item.ValueSection.ValueString.size() * 5 / 4 + 96;
  std::string out;
  out.reserve(estimate);
  out += "{\"CapsuleID\":";
  Utils::AppendJsonString(out, data.CapsuleID);
  out += ",\"ReferencesSaveData\":[";
  for (std::size_t i = 0; i < data.ReferencesSaveData.size(); ++i) {
    const auto& reference = data.ReferencesSaveData[i];
    if (i > 0) out.push_back(',');
    out += "{\"ReferenceID\":";
    Utils::AppendJsonString(out, reference.ReferenceID);
    out += ",\"ValueDataItems\":";
    AppendItems(out, reference.ValueDataItems);
    out += ",\"ReferenceDataItems\":";
    AppendItems(out, reference.ReferenceDataItems);
    out.push_back('}');
  }
  out += "]}";
  return out;
}

std::string SaveFileWrapperToJson(const SaveFileWrapper& wrapper) {
  std::string out;
  out.reserve(wrapper.SafeFileText.size() * 5 / 4 + wrapper.SaveFilePassword.size() + 48);
  out += "{\"SaveFilePassword\":";
  Utils::AppendJsonString(out, wrapper.SaveFilePassword);
  out += ",\"SafeFileText\":";
  Utils::AppendJsonString(out, wrapper.SafeFileText);
  out.push_back('}');
  return out;
}

bool SaveDataFromJson(std::string_view text, SaveData& out, std::string& reason) {
  JsonNode json;
  if (!Utils::JsonReader::Parse(text, json)) {
    reason = "not JSON";
    return false;
  }
  SaveData data;
  bool ok = json.IsObject() && StringField(json, "CapsuleID", data.CapsuleID);
  const JsonNode* references = ok ? json.Find("ReferencesSaveData") : nullptr;
  ok = ok && references && references->IsArray();
  if (ok) {
    data.ReferencesSaveData.reserve(references->elements.size());
    for (const auto& element : references->elements) {
      SaveDataForReference reference;
      ok = element.IsObject() && StringField(element, "ReferenceID", reference.ReferenceID) &&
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
  JsonNode json;
  SaveFileWrapper wrapper;
  if (!Utils::JsonReader::Parse(text, json) || !json.IsObject() ||
      !StringField(json, "SaveFilePassword", wrapper.SaveFilePassword) ||
      !StringField(json, "SafeFileText", wrapper.SafeFileText)) {
    reason = "not JSON";
    return false;
  }
  out = std::move(wrapper);
  return true;
}

}  // namespace Orlo::SaveLoadSystem::Internal
