#pragma once
// Sorting entities by distance. The comparison value is the difference of the two distances
// truncated toward zero, so entities whose distances differ by less than one world unit
// compare equal (3.2 and 3.9 are "as near").

#include <functional>
#include <memory>

#include "engine/core/math.hpp"
#include "framework/world/entity_model.hpp"

namespace sumfire {

class EntitySortUtils {
 public:
  // Negative when a is nearer, positive when b is nearer, 0 when "as near".
  static int CompareDistance(engine::Vector3 location, const EntityModel& a, const EntityModel& b) {
    const float difference = DistanceTo(location, a) - DistanceTo(location, b);
    return static_cast<int>(difference);  // truncates toward zero
  }

  // A comparison for ModelHolder::GetAll / EntityFilter::GetAll: nearest first.
  template <typename T = EntityModel>
  static std::function<bool(const std::shared_ptr<T>&, const std::shared_ptr<T>&)> SortOnClosestTo(
      engine::Vector3 location) {
    return [location](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
      return CompareDistance(location, *a, *b) < 0;
    };
  }
  // Nearest to the entity's position first.
  template <typename T = EntityModel>
  static std::function<bool(const std::shared_ptr<T>&, const std::shared_ptr<T>&)> SortOnClosestTo(
      const EntityModel& entity) {
    return SortOnClosestTo<T>(PositionOf(entity));
  }

 private:
  static engine::Vector3 PositionOf(const EntityModel& entity) {
    const auto& transform = entity.GetModelTransform();
    return transform ? transform->Position() : engine::Vector3{};
  }
  static float DistanceTo(engine::Vector3 location, const EntityModel& entity) {
    return (PositionOf(entity) - location).Length();
  }
};

}  // namespace sumfire
