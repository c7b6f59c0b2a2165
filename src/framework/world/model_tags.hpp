#pragma once
// The string tags of an entity: distinct, non-empty, in the order of adding, compared
// exactly. Once the component is removed it holds no tags and refuses new ones.

#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "framework/core/base_model_component.hpp"

namespace sumfire {

class ModelTags : public BaseModelComponent {
 public:
  // (owner model, tag)
  using ModelTagHandler = std::function<void(BaseModel*, const std::string&)>;

  ModelTags() = default;

  engine::Event<BaseModel*, const std::string&>& TagAddedEvent() { return _tagAddedEvent; }
  engine::Event<BaseModel*, const std::string&>& TagRemovedEvent() { return _tagRemovedEvent; }

  // Ignored for an empty or present tag (and once removed).
  void AddTag(const std::string& tag);
  void AddTags(const std::vector<std::string>& tags);
  // Ignored for an empty or absent tag.
  void RemoveTag(const std::string& tag);

  // For an empty tag: true exactly when there are no tags.
  bool HasTag(const std::string& tag) const;
  // For an empty list: true exactly when there are no tags.
  bool HasAnyTag(const std::vector<std::string>& tags) const;
  bool HasAllTags(const std::vector<std::string>& tags) const;
  bool IsEmpty() const { return _tags.empty(); }
  // A copy; empty once the component is removed.
  std::vector<std::string> GetTags() const { return _tags; }
  // The tags without copying (for hot paths such as filter evaluation).
  const std::vector<std::string>& Tags() const { return _tags; }

 protected:
  // Removes every tag from the last to the first (with TagRemovedEvent), then drops the
  // handlers and the list.
  void Removed() override;

 private:
  engine::EventSource<BaseModel*, const std::string&> _tagAddedEvent;
  engine::EventSource<BaseModel*, const std::string&> _tagRemovedEvent;
  std::vector<std::string> _tags;
  bool _dropped = false;
};

}  // namespace sumfire
