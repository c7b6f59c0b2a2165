#pragma once
// The level bar's model: how far the current timeline event's first progressor is (for the
// enemy wave, the share of enemies killed). Events without progressors (the intro, the
// power-up choice, the duel) make the bar empty, with progress -1.

#include <memory>

#include "engine/core/event.hpp"
#include "framework/core/base_model.hpp"
#include "timeline/timeline.hpp"

namespace sumfire::gameplay {

class LevelProgressUIModel : public BaseModel {
 public:
  static constexpr float NO_PROGRESS = -1.0f;
  using EventArg = const std::shared_ptr<timeline::IReadableTimelineEvent>&;

  // Listens to the timeline's started and ended events until destroyed. The timeline is not
  // owned.
  template <typename T>
  explicit LevelProgressUIModel(timeline::Timeline<T>& timeline) {
    _startedSubscription = timeline.TimelineEventStartedEvent().Subscribe(
        engine::Lifetime::Of(WeakSelf()), [this](EventArg event) { OnEventStarted(event); });
    _endedSubscription = timeline.TimelineEventEndedEvent().Subscribe(
        engine::Lifetime::Of(WeakSelf()), [this](EventArg) {
          if (!IsDestroyed()) StopFollowing();
        });
  }

  // (progress) when the progress changes.
  engine::Event<float>& ProgressChangedEvent() { return _progressChangedEvent; }
  // (isEmpty) when an event starts.
  engine::Event<bool>& ProgressSetupEvent() { return _progressSetupEvent; }

  float Progress() const { return _progress; }
  bool IsEmpty() const { return _isEmpty; }
  bool IsFollowing() const { return static_cast<bool>(_valueSubscription.Active()); }

 protected:
  void OnModelDestroy() override;

 private:
  void OnEventStarted(EventArg event);
  void StopFollowing();
  void SetProgress(float progress);

  engine::EventSource<float> _progressChangedEvent;
  engine::EventSource<bool> _progressSetupEvent;
  engine::Subscription _startedSubscription;
  engine::Subscription _endedSubscription;
  engine::Subscription _valueSubscription;
  std::weak_ptr<timeline::BaseTimelineEventProgressor> _progressor;
  float _progress = NO_PROGRESS;
  bool _isEmpty = true;
};

}  // namespace sumfire::gameplay
