/*
 * Keeps the tag list and raises an event after each actual change, so handlers already see the
 * updated list. AddTags works through AddTag and raises one event per new tag.
 */
#include "framework/world/model_tags.hpp"

#include <algorithm>

namespace sumfire {

void ModelTags::AddTag(const std::string& tag) {
  if (_dropped || tag.empty()) return;
  if (std::find(_tags.begin(), _tags.end(), tag) != _tags.end()) return;
  _tags.push_back(tag);
  _tagAddedEvent.Raise(Parent(), tag);
}

void ModelTags::AddTags(const std::vector<std::string>& tags) {
  for (const std::string& tag : tags) AddTag(tag);
}

void ModelTags::RemoveTag(const std::string& tag) {
  if (tag.empty()) return;
  auto it = std::find(_tags.begin(), _tags.end(), tag);
  if (it == _tags.end()) return;
  const std::string removed = *it;  // the handlers get a stable copy
  _tags.erase(it);
  _tagRemovedEvent.Raise(Parent(), removed);
}

bool ModelTags::HasTag(const std::string& tag) const {
  if (tag.empty()) return _tags.empty();
  return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

bool ModelTags::HasAnyTag(const std::vector<std::string>& tags) const {
  if (tags.empty()) return _tags.empty();
  return std::any_of(tags.begin(), tags.end(), [this](const std::string& tag) {
    // Empty strings in the request are skipped: {"", "a"} matches only through "a".
    return !tag.empty() && std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
  });
}

bool ModelTags::HasAllTags(const std::vector<std::string>& tags) const {
  if (tags.empty()) return _tags.empty();
  return std::all_of(tags.begin(), tags.end(), [this](const std::string& tag) {
    // The list never stores an empty tag, so a request such as {"a", ""} is always false.
    return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
  });
}

void ModelTags::Removed() {
  BaseModel* owner = Parent();
  // The list is checked again after every event, so a tag added by a handler meanwhile is removed
  // too; _dropped is set only afterwards.
  while (!_tags.empty()) {
    const std::string tag = _tags.back();
    _tags.pop_back();
    _tagRemovedEvent.Raise(owner, tag);
  }
  _dropped = true;
  _tagAddedEvent.Clear();
  _tagRemovedEvent.Clear();
  _tags.clear();
  _tags.shrink_to_fit();
}

}  // namespace sumfire
