/*
 * Feeds a progress bar from whichever timeline event is running. A started event replaces the
 * followed progressor and sets the value, later updates pass through the same change filter, and
 * an ended event only stops the following, so the last value stays until the next start.
 */
#include "gameplay/campaign/level_progress_ui_model.hpp"

#include <algorithm>
#include <cmath>

namespace sumfire::gameplay {

void LevelProgressUIModel::OnModelDestroy() {
  StopFollowing();
  _startedSubscription.Reset();
  _endedSubscription.Reset();
}

void LevelProgressUIModel::OnEventStarted(EventArg event) {
  if (IsDestroyed()) return;
  StopFollowing();
  const auto progressors =
      event ? event->GetProgressors()
            : std::vector<std::shared_ptr<timeline::BaseTimelineEventProgressor>>{};
  if (!progressors.empty() && progressors.front()) {
    const std::shared_ptr<timeline::BaseTimelineEventProgressor>& first = progressors.front();
    _progressor = first;
    _valueSubscription = first->ProgressorValueUpdatedEvent().Subscribe(
        engine::Lifetime::Of(WeakSelf()),
        [this](timeline::BaseTimelineEventProgressor* progressor, std::int32_t) {
          if (!IsDestroyed()) SetProgress(progressor->CompletionNormalized());
        });
    // The flag is set before the progress, so listeners to the change already read the right
    // state. The set-up event follows even if the progress did not change.
    _isEmpty = false;
    SetProgress(first->CompletionNormalized());
  } else {
    _isEmpty = true;
    SetProgress(NO_PROGRESS);
  }
  _progressSetupEvent.Raise(_isEmpty);
}

void LevelProgressUIModel::StopFollowing() {
  _valueSubscription.Reset();
  _progressor.reset();
}

void LevelProgressUIModel::SetProgress(float progress) {
  // The tolerance is relative but at least 1e-6: going from 0.5 to 0.5000005 raises nothing. The
  // stored value then stays put, so tiny steps add up until they count.
  const float scale = std::max({1.0f, std::fabs(progress), std::fabs(_progress)});
  if (std::fabs(progress - _progress) <= 1e-6f * scale) return;
  _progress = progress;
  _progressChangedEvent.Raise(progress);
}

}  // namespace sumfire::gameplay
