/*
 * Builds sets of tag and component rules and tests entities against them. An Open call fills one
 * application-wide construction slot, the Add calls extend it and CloseConstruct moves the result
 * out; the Create functions build rules without touching that slot. Both ways add rules through
 * AddTagRule and AddComponentRule, which drop invalid and repeated ones. HasFilterPermission reads
 * the entity's tags and components anew at each call and stores no result.
 */
#include "framework/world/filter_rules.hpp"

#include <algorithm>

#include "framework/world/entity_model.hpp"

namespace sumfire {
namespace {

// The rules under construction; they hold entries only while filterOpened is true, since closing
// replaces them with empty rules.
struct ConstructionState {
  bool filterOpened = false;
  FilterRules constructingFiltersParameters;
};

ConstructionState& Construction() {
  // Created on the first call, so a filter built during static initialization of another source
  // file finds it ready.
  static ConstructionState state;
  return state;
}

// Unlike ModelTags::HasTag, this has no special meaning for an empty tag; stored rules never
// contain one.
bool TagPresent(const std::vector<std::string>& tags, const std::string& tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace

void FilterRules::Open(FilterRules rules) {
  ConstructionState& state = Construction();
  // Checked before anything is written, so a refused Open leaves the running construction and its
  // rules intact.
  if (state.filterOpened) {
    throw FilterConstructionError(
        "Tried opening a filter creation while a previous one has not yet been closed using "
        "`CloseFilterRulesCreation`");
  }
  state.filterOpened = true;
  state.constructingFiltersParameters = std::move(rules);
}

void FilterRules::OpenConstructNoTags() {
  // With no rules at all, every entity passes until some are added.
  Open(CreateNoTagsFilter());
}

void FilterRules::OpenConstructHasAnyTags(const std::string& tag,
                                          const std::vector<std::string>& tags) {
  Open(CreateHasAnyTagsFilter(tag, tags));
}

void FilterRules::OpenConstructHasAllTags(const std::string& tag,
                                          const std::vector<std::string>& tags) {
  Open(CreateHasAllTagsFilter(tag, tags));
}

void FilterRules::OpenConstructNoneOfTags(const std::string& tag,
                                          const std::vector<std::string>& tags) {
  Open(CreateHasNoneOfTagsFilter(tag, tags));
}

void FilterRules::OpenConstructOnFilterRules(const FilterRules& rules) {
  // Open takes its argument by value, so later additions change a copy and not the caller's rules.
  Open(rules);
}

void FilterRules::AddComponentToConstruct(Type componentType, bool mustBeEnabled) {
  ConstructionState& state = Construction();
  if (!state.filterOpened) return;
  state.constructingFiltersParameters.AddComponentRule(
      IncComponentRule{componentType, mustBeEnabled});
}

void FilterRules::AddTagToConstruct(const std::string& tag, TagFilterType filterType) {
  ConstructionState& state = Construction();
  if (!state.filterOpened || tag.empty()) return;
  state.constructingFiltersParameters.AddTagRule(TagRule{tag, filterType});
}

void FilterRules::CloseConstruct(FilterRules& rules) {
  ConstructionState& state = Construction();
  // The target is overwritten, not merged. The slot is then assigned fresh rules because a
  // moved-from object has no guaranteed content, and the next construction must not inherit any.
  rules = std::move(state.constructingFiltersParameters);
  state.constructingFiltersParameters = FilterRules();
  state.filterOpened = false;
}

FilterRules FilterRules::CloseConstruct() {
  FilterRules rules;
  CloseConstruct(rules);
  return rules;
}

bool FilterRules::IsConstructionOpen() {
  return Construction().filterOpened;
}

FilterRules FilterRules::CreateNoTagsFilter() {
  return FilterRules();
}

FilterRules FilterRules::CreateTagsFilter(TagFilterType type, const std::string& tag,
                                          const std::vector<std::string>& tags) {
  FilterRules rules;
  // AddTagRule drops empty tags and repeats, so equal requests give equal rules.
  for (const std::string& each : tags) rules.AddTagRule(TagRule{each, type});
  // The single tag comes last: tag "a" with tags {"b", "", "a"} gives the rules b, a, as the empty
  // tag is dropped and the final "a" is a repeat.
  rules.AddTagRule(TagRule{tag, type});
  return rules;
}

FilterRules FilterRules::CreateHasAnyTagsFilter(const std::string& tag,
                                                const std::vector<std::string>& tags) {
  return CreateTagsFilter(TagFilterType::HasAnyTag, tag, tags);
}

FilterRules FilterRules::CreateHasAllTagsFilter(const std::string& tag,
                                                const std::vector<std::string>& tags) {
  return CreateTagsFilter(TagFilterType::HasAllTags, tag, tags);
}

FilterRules FilterRules::CreateHasNoneOfTagsFilter(const std::string& tag,
                                                   const std::vector<std::string>& tags) {
  return CreateTagsFilter(TagFilterType::HasNoneOfTags, tag, tags);
}

void FilterRules::AddTagRule(TagRule rule) {
  if (!rule.IsValid()) return;
  // Equality covers the filter type too, so one tag may stand under several types; "a" under both
  // HasAllTags and HasNoneOfTags lets no entity pass.
  if (std::find(_filterTags.begin(), _filterTags.end(), rule) != _filterTags.end()) return;
  _filterTags.push_back(std::move(rule));
}

void FilterRules::AddComponentRule(IncComponentRule rule) {
  if (!rule.IsValid()) return;
  // The same class with a different MustBeEnabled counts as another rule, and both must then hold.
  if (std::find(_componentsToFilterOn.begin(), _componentsToFilterOn.end(), rule) !=
      _componentsToFilterOn.end())
    return;
  _componentsToFilterOn.push_back(rule);
}

// Rule types combine with "and", while the HasAnyTag rules form one group joined by "or". With any
// a, any b, all c and none d, the tags {b, c} pass, {c} fails for lack of a or b, and {a, c, d}
// fails on d.
bool FilterRules::HasFilterPermission(const EntityModel& entity) const {
  if (!_filterTags.empty()) {
    const std::shared_ptr<ModelTags>& tagsComponent = entity.GetModelTags();
    static const std::vector<std::string> kNoTags;
    // An entity without a tags component counts as untagged: it fails HasAnyTag and HasAllTags
    // rules but passes HasNoneOfTags. The static empty list lets the reference bind without
    // copying in either case.
    const std::vector<std::string>& tags = tagsComponent ? tagsComponent->Tags() : kNoTags;
    bool hasAnyRule = false;
    bool anyMatched = false;
    for (const TagRule& rule : _filterTags) {
      const bool present = TagPresent(tags, rule.Tag);
      switch (rule.FilterType) {
        case TagFilterType::HasAnyTag:
          // A miss here decides nothing yet, as a later rule of the group may still match; the
          // verdict falls after the loop.
          hasAnyRule = true;
          anyMatched = anyMatched || present;
          break;
        case TagFilterType::HasAllTags:
          if (!present) return false;
          break;
        case TagFilterType::HasNoneOfTags:
          if (present) return false;
          break;
      }
    }
    if (hasAnyRule && !anyMatched) return false;
  }
  if (!_componentsToFilterOn.empty()) {
    // Component queries are not const in the framework; they do not change the entity.
    auto& mutableEntity = const_cast<EntityModel&>(entity);
    for (const IncComponentRule& rule : _componentsToFilterOn) {
      if (!mutableEntity.HasComponent(rule.ComponentType, !rule.MustBeEnabled)) return false;
    }
  }
  return true;
}

namespace {

// Every element of a is in b (order and repeats aside).
template <typename T>
bool Contained(const std::vector<T>& a, const std::vector<T>& b) {
  // An empty a is contained in any b, so one direction alone would make empty rules equal to all
  // others.
  return std::all_of(a.begin(), a.end(),
                     [&](const T& x) { return std::find(b.begin(), b.end(), x) != b.end(); });
}

}  // namespace

bool FilterRules::Equals(const FilterRules& other) const {
  // The same sets of rules, whatever their order; containment both ways, so that a repeated
  // rule cannot make "any of a, a" equal to "any of a, b".
  return Contained(_filterTags, other._filterTags) && Contained(other._filterTags, _filterTags) &&
         Contained(_componentsToFilterOn, other._componentsToFilterOn) &&
         Contained(other._componentsToFilterOn, _componentsToFilterOn);
}

}  // namespace sumfire
