#pragma once
// The rules of an entity filter: tags that must (any / all) or must not be present, and
// component classes that must be held (optionally enabled). Rules compare equal regardless of
// their order.
//
// Construction API: one construction may be open at a time in the whole application, so a
// construction is opened and closed in one go:
//   FilterRules::OpenConstructHasAllTags("PlayerModel_Targetable");
//   FilterRules::AddComponentToConstruct<LivesComp>(true);
//   FilterRules rules;
//   FilterRules::CloseConstruct(rules);

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/type.hpp"

namespace sumfire {

class EntityModel;

enum class TagFilterType : std::int32_t { HasAnyTag = 0, HasAllTags = 1, HasNoneOfTags = 2 };

struct TagRule {
  std::string Tag;
  TagFilterType FilterType = TagFilterType::HasAnyTag;
  bool IsValid() const { return !Tag.empty(); }
  bool operator==(const TagRule&) const = default;
};

struct IncComponentRule {
  Type ComponentType;
  bool MustBeEnabled = false;
  bool IsValid() const { return !ComponentType.IsNone(); }
  bool operator==(const IncComponentRule&) const = default;
};

// Misuse of the construction API.
class FilterConstructionError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class FilterRules {
 public:
  FilterRules() = default;

  // --- construction (global state) -----------------------------------------------------
  // Each throws FilterConstructionError when a construction is already open.
  static void OpenConstructNoTags();
  static void OpenConstructHasAnyTags(const std::string& tag,
                                      const std::vector<std::string>& tags = {});
  static void OpenConstructHasAllTags(const std::string& tag,
                                      const std::vector<std::string>& tags = {});
  static void OpenConstructNoneOfTags(const std::string& tag,
                                      const std::vector<std::string>& tags = {});
  static void OpenConstructOnFilterRules(const FilterRules& rules);
  // Add to the open construction (nothing when none is open); equal rules are not repeated.
  template <typename T>
  static void AddComponentToConstruct(bool mustBeEnabled) {
    AddComponentToConstruct(Type::Of<T>(), mustBeEnabled);
  }
  static void AddComponentToConstruct(Type componentType, bool mustBeEnabled);
  // Ignored for an empty tag.
  static void AddTagToConstruct(const std::string& tag, TagFilterType filterType);
  // Gives the constructed rules and closes the construction (empty rules when none was open).
  static void CloseConstruct(FilterRules& rules);
  static FilterRules CloseConstruct();
  static bool IsConstructionOpen();

  // --- ready-made rules ---------------------------------------------------------------
  static FilterRules CreateNoTagsFilter();
  // One rule of that type per element of tags, then one for tag (empty tags are skipped).
  static FilterRules CreateHasAnyTagsFilter(const std::string& tag,
                                            const std::vector<std::string>& tags = {});
  static FilterRules CreateHasAllTagsFilter(const std::string& tag,
                                            const std::vector<std::string>& tags = {});
  static FilterRules CreateHasNoneOfTagsFilter(const std::string& tag,
                                               const std::vector<std::string>& tags = {});

  // Whether the entity passes every present rule. Does not allocate.
  bool HasFilterPermission(const EntityModel& entity) const;
  bool Equals(const FilterRules& other) const;
  bool operator==(const FilterRules& other) const { return Equals(other); }

  const std::vector<TagRule>& TagRules() const { return _filterTags; }
  const std::vector<IncComponentRule>& ComponentRules() const { return _componentsToFilterOn; }

 private:
  static FilterRules CreateTagsFilter(TagFilterType type, const std::string& tag,
                                      const std::vector<std::string>& tags);
  static void Open(FilterRules rules);
  void AddTagRule(TagRule rule);
  void AddComponentRule(IncComponentRule rule);

  std::vector<TagRule> _filterTags;
  std::vector<IncComponentRule> _componentsToFilterOn;
};

}  // namespace sumfire
