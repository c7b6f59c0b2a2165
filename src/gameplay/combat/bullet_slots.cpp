/*
 * Carries a gun's magazine to the screen in two steps. The model finds the gun through an entity
 * filter, listens to its BulletsHolderComp and passes both figures through Show, which stores them
 * and raises the change event. The view answers by first matching the number of slot displays to
 * the slots, then filling or emptying each one. Displays on their way out are moved to a separate
 * list, so a slot that is still shrinking no longer counts as part of the bar.
 */
#include "gameplay/combat/bullet_slots.hpp"

#include <algorithm>

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/tweens.hpp"
#include "framework/core/mvc_util.hpp"
#include "framework/world/filter_rules.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"

namespace sumfire {

using engine::ui::Tweens;

// --- BulletSlotsUIModel ---------------------------------------------------------------------

BulletSlotsUIModel::BulletSlotsUIModel(const std::shared_ptr<AudioManagerModel>& audioManager)
    : _audioManager(audioManager) {
  // The filter's rules are gathered between the open and close calls, so these three statements
  // must stay together and in order.
  FilterRules::OpenConstructHasAllTags(BULLET_SLOTS_UI_FEATURE_TAG_S);
  FilterRules::AddComponentToConstruct<BulletsHolderComp>(true);
  _filter = EntityFilter<EntityModel>::Create(FilterRules::CloseConstruct());
  const engine::Lifetime life = engine::Lifetime::Of(WeakSelf());
  _trackedSubscription =
      _filter->TrackedEvent().Subscribe(life, [this](EntityModel* e) { OnTracked(e); });
  _untrackedSubscription =
      _filter->UntrackedEvent().Subscribe(life, [this](EntityModel* e) { OnUntracked(e); });
  // An entity the filter took in before the subscriptions existed raised no event here, so the
  // first one held is adopted directly.
  if (EntityModel* first = _filter->FirstHeld()) Adopt(*first);
}

BulletSlotsUIModel::~BulletSlotsUIModel() {
  _trackedSubscription.Reset();
  _untrackedSubscription.Reset();
  // Serves a model that goes without OnModelDestroy; that method also resets the filter, so it is
  // not cleaned a second time here.
  if (_filter) _filter->Clean();
}

void BulletSlotsUIModel::OnTracked(EntityModel* entity) {
  // The entity adopted first is kept, and others are ignored until it is untracked.
  if (IsDestroyed() || entity == nullptr || _trackedRaw != nullptr) return;
  Adopt(*entity);
}

void BulletSlotsUIModel::Adopt(EntityModel& entity) {
  auto holder = entity.GetComponent<BulletsHolderComp>();
  if (!holder) return;
  _tracked = std::static_pointer_cast<EntityModel>(entity.SharedSelf());
  _trackedRaw = &entity;
  _holder = holder;
  const engine::Lifetime life = engine::Lifetime::Of(WeakSelf());
  _amountChanged = holder->BulletAmountChangedEvent().Subscribe(
      life, [this](BulletsHolderComp*, int, int) { ShowHolder(); });
  _maxChanged = holder->MaxBulletAmountChangedEvent().Subscribe(
      life, [this](BulletsHolderComp*) { ShowHolder(); });
  ShowHolder();
}

void BulletSlotsUIModel::OnUntracked(EntityModel* entity) {
  // The raw pointer serves only as an identity to compare, which works even when the weak
  // reference has already expired.
  if (IsDestroyed() || entity == nullptr || entity != _trackedRaw) return;
  _amountChanged.Reset();
  _maxChanged.Reset();
  _tracked.reset();
  _trackedRaw = nullptr;
  _holder.reset();
  Show(0, 0);
}

void BulletSlotsUIModel::ShowHolder() {
  // Both figures are read afresh, so either event gives the full picture. Lowering the maximum
  // from 5 to 3 with 5 bullets held raises both events: each leads to Show(3, 3), and only the
  // first finds a new slot count and plays the sound.
  if (auto holder = _holder.lock()) Show(holder->MaxBullets(), holder->BulletAmount());
}

void BulletSlotsUIModel::Show(int slots, int filled) {
  if (slots != _slots) {
    if (auto audio = _audioManager.lock(); audio && !audio->IsDestroyed()) {
      audio->PlaySoloAudio(AudioGlobals::EFFECT_BULLETS_INIT_SOUND, AudioGlobals::EFFECTS_STATION,
                           SLOTS_SOUND_VOLUME, SLOTS_SOUND_PITCH);
    }
  }
  // Stored before the event goes out, so a listener that reads Slots() or SlotsFilled() gets the
  // new figures.
  _slots = slots;
  _slotsFilled = filled;
  _bulletSlotsChangedEvent.Raise(slots, filled);
}

void BulletSlotsUIModel::OnModelDestroy() {
  _trackedSubscription.Reset();
  _untrackedSubscription.Reset();
  _amountChanged.Reset();
  _maxChanged.Reset();
  if (_filter) {
    _filter->Clean();
    _filter.reset();
  }
  _tracked.reset();
  _trackedRaw = nullptr;
  _holder.reset();
}

// --- BulletSlotDisplay ----------------------------------------------------------------------

void BulletSlotDisplay::OnCreated() {
  if (engine::SceneObject* image = BulletItemImage.Get()) image->SetActive(false);
  _bulletInserted = false;
}

void BulletSlotDisplay::InsertBullet() {
  // A repeated insert does nothing, which lets the view call this for each filled slot on each
  // change.
  if (_bulletInserted) return;
  _bulletInserted = true;
  if (engine::SceneObject* image = BulletItemImage.Get()) image->SetActive(true);
}

void BulletSlotDisplay::ExtractBullet() {
  if (!_bulletInserted) return;
  _bulletInserted = false;
  if (engine::SceneObject* image = BulletItemImage.Get()) image->SetActive(false);
}

// --- BulletSlotsUIView ----------------------------------------------------------------------

void BulletSlotsUIView::OnViewReady() {
  auto model = MVCUtil::GetModel<BulletSlotsUIModel>(*this);
  if (!model) return;
  _changed = model->BulletSlotsChangedEvent().Subscribe(
      engine::Lifetime::Of(*this),
      [this](int slots, int filled) { OnSlotsChanged(slots, filled); });
  // The model may have adopted its gun before this view subscribed, so the current figures are
  // fetched once by hand.
  OnSlotsChanged(model->Slots(), model->SlotsFilled());
}

void BulletSlotsUIView::OnViewDestroy() {
  _changed.Reset();
}

std::vector<BulletSlotDisplay*> BulletSlotsUIView::SlotDisplays() const {
  std::vector<BulletSlotDisplay*> out;
  for (const auto& ref : _slotDisplays)
    if (BulletSlotDisplay* display = ref.Get()) out.push_back(display);
  return out;
}

std::size_t BulletSlotsUIView::RemovingCount() const {
  return static_cast<std::size_t>(std::count_if(
      _removing.begin(), _removing.end(), [](const auto& ref) { return ref.Get() != nullptr; }));
}

void BulletSlotsUIView::OnSlotsChanged(int slots, int filled) {
  // The count is settled first so that new slots are filled in the same pass. With 2 of 5 filled,
  // displays 0 and 1 get a bullet and 2 to 4 lose theirs.
  SetSlotCount(slots);
  for (std::size_t k = 0; k < _slotDisplays.size(); ++k) {
    BulletSlotDisplay* display = _slotDisplays[k].Get();
    if (display == nullptr) continue;
    if (static_cast<int>(k) < filled) {
      display->InsertBullet();
    } else {
      display->ExtractBullet();
    }
  }
}

void BulletSlotsUIView::SetSlotCount(int slots) {
  // Displays destroyed from outside (a parent torn down) no longer count.
  std::erase_if(_slotDisplays, [](const auto& ref) { return ref.Get() == nullptr; });
  std::erase_if(_removing, [](const auto& ref) { return ref.Get() == nullptr; });
  // A negative count leaves the bar as it is, and an unchanged one skips the animations, so firing
  // a bullet does not make the bar pulse.
  if (slots < 0 || static_cast<int>(_slotDisplays.size()) == slots) return;
  engine::SceneObject& bar = Object();
  const bool active = bar.ActiveInHierarchy();

  int removed = 0;
  while (static_cast<int>(_slotDisplays.size()) > slots) {
    engine::ObjectRef<BulletSlotDisplay> ref = _slotDisplays.back();
    _slotDisplays.pop_back();
    BulletSlotDisplay* display = ref.Get();
    if (display == nullptr) continue;
    // A bar that is not active in the hierarchy drops its slots at once, without a shrink.
    if (!active) {
      display->Object().Destroy();
      continue;
    }
    _removing.push_back(ref);
    engine::SceneObject& object = display->Object();
    // The completion callback holds a reference it can test, since the object may be destroyed
    // before its shrink ends.
    engine::ObjectRef<engine::SceneObject> objectRef = object;
    // Going from 5 slots to 3 shrinks the last slot at once and the one before it after 0.15 s, so
    // they are gone at 0.25 s and 0.4 s.
    Tweens::Scale(object, 0.0f, SLOT_REMOVAL_ANIMATION_DURATION)
        ->SetDelay(static_cast<float>(removed) * SLOTS_ANIMATION_DELAY)
        .OnComplete([objectRef] {
          if (engine::SceneObject* o = objectRef.Get()) o->Destroy();
        });
    ++removed;
  }

  int created = 0;
  const BulletSlotDisplay* slotTemplate = SlotDisplayTemplate.Get();
  engine::Scene* scene = GetScene();
  while (slotTemplate != nullptr && scene != nullptr &&
         static_cast<int>(_slotDisplays.size()) < slots) {
    BulletSlotDisplay& display = scene->Instantiate(*slotTemplate, &bar, true);
    _slotDisplays.push_back(display);
    if (active) {
      engine::SceneObject& object = display.Object();
      object.GetTransform().SetLocalScale({0, 0, 0});
      // One call either removes or creates. Going from 0 to 5 gives delays of 0 to 0.6 s, and the
      // last slot is full size at 1.1 s.
      Tweens::Scale(object, 1.0f, SLOT_CREATION_ANIMATION_DURATION)
          ->SetDelay(SLOT_REMOVAL_ANIMATION_DURATION * static_cast<float>(removed) +
                     static_cast<float>(created) * SLOTS_ANIMATION_DELAY);
    }
    ++created;
  }

  if (active) {
    bar.GetTransform().SetLocalScale({0.99f, 0.99f, 0.0f});
    Tweens::Scale(bar, 1.0f,
                  SLOT_REMOVAL_ANIMATION_DURATION * static_cast<float>(removed) +
                      SLOT_CREATION_ANIMATION_DURATION * static_cast<float>(created));
  }
}

}  // namespace sumfire
