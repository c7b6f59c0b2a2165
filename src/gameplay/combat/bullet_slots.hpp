#pragma once
// The bullet bar: BulletSlotsUIModel follows the one gun tagged "BulletSlotsUIModel" (with an
// enabled BulletsHolderComp) and reports (slots, filled) whenever its magazine changes;
// BulletSlotsUIView keeps one BulletSlotDisplay per slot, popping new slots in and shrinking
// removed ones away, and shows a bullet in the first `filled` slots.

#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "framework/core/base_model.hpp"
#include "framework/core/mono_base_view.hpp"
#include "framework/world/entity_filter.hpp"
#include "framework/world/entity_model.hpp"

namespace sumfire {

class AudioManagerModel;
class BulletsHolderComp;

class BulletSlotsUIModel : public BaseModel {
 public:
  static constexpr const char* BULLET_SLOTS_UI_FEATURE_TAG_S = "BulletSlotsUIModel";
  static constexpr float SLOTS_SOUND_VOLUME = 0.9f;
  static constexpr float SLOTS_SOUND_PITCH = 0.8f;

  // The audio manager may be none (no sound).
  explicit BulletSlotsUIModel(const std::shared_ptr<AudioManagerModel>& audioManager);
  ~BulletSlotsUIModel() override;

  // (slots, filled)
  engine::Event<int, int>& BulletSlotsChangedEvent() { return _bulletSlotsChangedEvent; }

  int Slots() const { return _slots; }
  int SlotsFilled() const { return _slotsFilled; }
  // The followed entity, or none.
  std::shared_ptr<EntityModel> TrackedEntity() const { return _tracked.lock(); }

 protected:
  void OnModelDestroy() override;

 private:
  void OnTracked(EntityModel* entity);
  void OnUntracked(EntityModel* entity);
  void Adopt(EntityModel& entity);
  void ShowHolder();
  void Show(int slots, int filled);

  engine::EventSource<int, int> _bulletSlotsChangedEvent;
  std::weak_ptr<AudioManagerModel> _audioManager;
  std::shared_ptr<EntityFilter<EntityModel>> _filter;
  engine::Subscription _trackedSubscription, _untrackedSubscription;
  std::weak_ptr<EntityModel> _tracked;
  const EntityModel* _trackedRaw = nullptr;
  std::weak_ptr<BulletsHolderComp> _holder;
  engine::Subscription _amountChanged, _maxChanged;
  int _slots = 0;
  int _slotsFilled = 0;
};

// One slot of the bar: the empty slot with a bullet picture that shows when a bullet sits
// in it.
class BulletSlotDisplay : public engine::Behaviour {
 public:
  BulletSlotDisplay() = default;
  BulletSlotDisplay(const BulletSlotDisplay& other)
      : engine::Behaviour(other), BulletItemImage(other.BulletItemImage) {}

  engine::ObjectRef<engine::SceneObject> BulletItemImage;
  bool BulletInserted() const { return _bulletInserted; }
  void InsertBullet();
  void ExtractBullet();

 protected:
  void OnCreated() override;

 private:
  bool _bulletInserted = false;
};

class BulletSlotsUIView : public MonoBaseView {
 public:
  static constexpr float SLOTS_ANIMATION_DELAY = 0.15f;
  static constexpr float SLOT_REMOVAL_ANIMATION_DURATION = 0.25f;
  static constexpr float SLOT_CREATION_ANIMATION_DURATION = 0.5f;

  BulletSlotsUIView() = default;
  BulletSlotsUIView(const BulletSlotsUIView& other)
      : MonoBaseView(other), SlotDisplayTemplate(other.SlotDisplayTemplate) {}

  // A template slot (outside the hierarchy) copied for every slot.
  engine::ObjectRef<BulletSlotDisplay> SlotDisplayTemplate;

  // The displays of the current slots, first child first.
  std::vector<BulletSlotDisplay*> SlotDisplays() const;
  std::size_t RemovingCount() const;

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void OnSlotsChanged(int slots, int filled);
  void SetSlotCount(int slots);

  engine::Subscription _changed;
  std::vector<engine::ObjectRef<BulletSlotDisplay>> _slotDisplays;
  std::vector<engine::ObjectRef<BulletSlotDisplay>> _removing;
};

}  // namespace sumfire
