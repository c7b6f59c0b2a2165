/*
 * Converts the save file's records to JSON text and back. Writing builds an ordered JSON tree, so
 * members come out in the order they are added, and dumps it without whitespace. Reading parses
 * into a node tree, moves the long strings out of that tree into local records, and hands a record
 * to the caller only after its whole shape has matched.
 */
#include "saveload/internal/save_data.hpp"

#include <nlohmann/json.hpp>
#include <utility>

#include "saveload/internal/utils/json_reader.hpp"
#include "saveload/internal/utils/value_parser.hpp"

namespace Orlo::SaveLoadSystem::Internal {
namespace {

using Utils::JsonNode;

// Takes the string out of the parsed document (the save data text is megabytes long).
bool StringField(JsonNode& object, const char* name, std::string& out) {
  // Reading is destructive: the move leaves the node's text unspecified, so a field can be read
  // only once per parsed document.
  JsonNode* field = object.Find(name);
  if (!field || !field->IsString()) return false;
  out = std::move(field->text);
  return true;
}

// On failure the vector may already hold some items, so callers must discard it. SaveDataFromJson
// does, because it fills a local record.
bool ItemsFromJson(JsonNode& object, const char* name, std::vector<SaveDataItem>& out) {
  JsonNode* items = object.Find(name);
  if (!items || !items->IsArray()) return false;
  out.reserve(items->elements.size());
  for (auto& element : items->elements) {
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

// A repeated SectionKey keeps the last item's section. The result is sorted by key, so the list
// order is lost.
std::map<std::string, SaveableValueSection> SaveDataItem::ToDictionary(
    const std::vector<SaveDataItem>& items) {
  std::map<std::string, SaveableValueSection> map;
  for (const auto& item : items) map[item.SectionKey] = item.ValueSection;
  return map;
}

namespace {
using Json = nlohmann::ordered_json;

Json ItemsJson(const std::vector<SaveDataItem>& items) {
  // Starting from an explicit array makes an empty list come out as [] and not as null.
  Json list = Json::array();
  for (const auto& item : items) {
    list.push_back({{"SectionKey", item.SectionKey},
                    {"ValueSection",
                     {{"ValueString", item.ValueSection.ValueString},
                      {"ValueType", item.ValueSection.ValueType}}}});
  }
  return list;
}

// An indent of -1 gives compact text and false keeps non-ASCII characters unescaped. With the
// replace handler, invalid UTF-8 becomes U+FFFD, where the default handler would throw.
std::string Dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace

std::string SaveDataToJson(const SaveData& data) {
  Json references = Json::array();
  for (const auto& reference : data.ReferencesSaveData) {
    references.push_back({{"ReferenceID", reference.ReferenceID},
                          {"ValueDataItems", ItemsJson(reference.ValueDataItems)},
                          {"ReferenceDataItems", ItemsJson(reference.ReferenceDataItems)}});
  }
  Json json = {{"CapsuleID", data.CapsuleID}};
  json["ReferencesSaveData"] = std::move(references);
  return Dump(json);
}

std::string SaveFileWrapperToJson(const SaveFileWrapper& wrapper) {
  return Dump(
      Json{{"SaveFilePassword", wrapper.SaveFilePassword}, {"SafeFileText", wrapper.SafeFileText}});
}

bool SaveDataFromJson(std::string_view text, SaveData& out, std::string& reason) {
  JsonNode json;
  if (!Utils::JsonReader::Parse(text, json)) {
    reason = "not JSON";
    return false;
  }
  SaveData data;
  bool ok = json.IsObject() && StringField(json, "CapsuleID", data.CapsuleID);
  JsonNode* references = ok ? json.Find("ReferencesSaveData") : nullptr;
  // The pointer is tested before use, so the loop below runs only on a real array. An empty array
  // is accepted and gives no references.
  ok = ok && references && references->IsArray();
  if (ok) {
    data.ReferencesSaveData.reserve(references->elements.size());
    for (auto& element : references->elements) {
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
  // The caller's object is replaced only here, so every failure above leaves it as it was.
  out = std::move(data);
  return true;
}

bool SaveFileWrapperFromJson(std::string_view text, SaveFileWrapper& out, std::string& reason) {
  JsonNode json;
  SaveFileWrapper wrapper;
  // The order matters: the fields are looked up only once the text has parsed to an object.
  // Members with other names are ignored.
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
