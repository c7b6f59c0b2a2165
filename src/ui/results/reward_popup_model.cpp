/*
 * Runs the claim of one reward and the optional offer to double it for an ad. Claim on the reward
 * popup opens a DoubleRewardPopupModel that shares the same Reward object; a watched ad overrides
 * the quantity there, and a callback tells the first popup to mark the doubling as used and
 * announce the change. The reward leaves through the claim callback when the reward popup is
 * destroyed, not when the button is pressed. Both popups move their callback out before calling
 * it, so each one fires at most once.
 */
#include "ui/results/reward_popup_model.hpp"

#include "progression/reward_globals.hpp"
#include "services/ads/ad_provider_service.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "ui/popups/popup_manager_model.hpp"

namespace sumfire {

using progression::RewardGlobals;
using services::AnalyticsGlobals;

RewardPopupModel::RewardPopupModel(std::shared_ptr<progression::Reward> reward,
                                   ClaimCallback claimCallback, bool doubleAllowed)
    : _reward(std::move(reward)),
      _claimCallback(std::move(claimCallback)),
      _doubleAllowed(doubleAllowed) {}

void RewardPopupModel::Claim() {
  // Doubling needs an unsealed reward that carries the flag and has not spent it; a missing reward
  // counts as not doubleable.
  const bool doubleable = _reward && !_reward->IsSealed() &&
                          _reward->RewardData().HasFeatureFlag(RewardGlobals::FLAG_DOUBLEABLE) &&
                          !_reward->HasUsedFlag(RewardGlobals::FLAG_DOUBLEABLE);
  const std::shared_ptr<PopupManagerModel> manager = PopupManager();
  if (_doubleAllowed && doubleable && !_doubleRequested && manager) {
    // Set before the offer opens, so the offer is made once per popup even if it is declined: the
    // next Claim goes straight to Close.
    _doubleRequested = true;
    // Weak, so the offer does not keep this popup alive; an answer arriving after it has gone is
    // dropped.
    std::weak_ptr<RewardPopupModel> self = std::static_pointer_cast<RewardPopupModel>(SharedSelf());
    manager->RequestPopup(MakeModel<DoubleRewardPopupModel>(_reward,
                                                            [self](bool doubled) {
                                                              if (auto popup = self.lock())
                                                                popup->OnDoubleDone(doubled);
                                                            }),
                          true);
    return;
  }
  Close();
}

void RewardPopupModel::OnDoubleDone(bool doubled) {
  // Only while this popup is still open: a reward already handed on stays as it was.
  if (!doubled || IsDestroyed() || PopupState() == PopupModelState::Closed || !_reward) return;
  // UseFlag spends the doubling, and listeners hear of it just when that succeeds. The quantity
  // was already changed by the offer, so they read the new value.
  if (_reward->UseFlag(RewardGlobals::FLAG_DOUBLEABLE)) _rewardUpdatedEvent.Raise(_reward);
}

// Hands the reward over however the popup came to its end. Callback and reward are moved to locals
// first, so a callback that re-enters this popup finds neither and cannot hand the reward on
// twice.
void RewardPopupModel::OnModelDestroy() {
  ClaimCallback callback = std::move(_claimCallback);
  _claimCallback = nullptr;
  std::shared_ptr<progression::Reward> reward = std::move(_reward);
  _reward.reset();
  if (callback && reward) callback(reward);
  BasePopupModel::OnModelDestroy();
}

DoubleRewardPopupModel::DoubleRewardPopupModel(std::shared_ptr<progression::Reward> reward,
                                               std::function<void(bool)> doublePopupActionCallback)
    : _reward(std::move(reward)),
      _doublePopupActionCallback(std::move(doublePopupActionCallback)) {}

std::uint64_t DoubleRewardPopupModel::GetOriginalRewardQuantity() const {
  return _reward ? _reward->RewardData().Quantity() : 0;
}

std::uint64_t DoubleRewardPopupModel::GetDoubledRewardQuantity() const {
  // Worked out from the reward's current quantity on each call: 50 gives 100, and no reward gives
  // 0.
  return GetOriginalRewardQuantity() * 2;
}

void DoubleRewardPopupModel::OnOpen() {
  if (_reward) AnalyticsGlobals::SendSeeDoubleRewardEvent(_reward->RewardData());
}

// Ignored without a popup manager or while an ad is pending. The outcome arrives in OnAdResult
// through a weak pointer, as the popup may close before the ad ends.
void DoubleRewardPopupModel::DoubleReward() {
  const std::shared_ptr<PopupManagerModel> manager = PopupManager();
  if (!manager || _adRequested) return;
  std::weak_ptr<DoubleRewardPopupModel> self =
      std::static_pointer_cast<DoubleRewardPopupModel>(SharedSelf());
  // Kept until the ad is over: a second press while it shows is ignored.
  _adRequested = true;
  services::AdProviderService::Instance().RequestAd(*manager, [self](bool success) {
    if (auto popup = self.lock()) popup->OnAdResult(success);
  });
  // No ad to show: the "no video" popup opened and the player may try again later.
  _adRequested = services::AdProviderService::Instance().IsInAdShowLock();
}

void DoubleRewardPopupModel::OnAdResult(bool success) {
  _adRequested = false;
  if (IsDestroyed() || PopupState() == PopupModelState::Closed) return;
  // OverrideQuantity stands last so that the quantity is touched only after the other checks have
  // passed.
  if (success && _reward && _doublePopupActionCallback && !_reward->IsSealed() &&
      !_reward->HasUsedFlag(RewardGlobals::FLAG_DOUBLEABLE) &&
      _reward->OverrideQuantity(GetDoubledRewardQuantity())) {
    AnalyticsGlobals::SendUseDoubleRewardEvent(_reward->RewardData());
    // Emptied before Close, so OnClose does not follow the true with a false.
    std::function<void(bool)> callback = std::move(_doublePopupActionCallback);
    _doublePopupActionCallback = nullptr;
    callback(true);
  }
  Close();
}

// Reports false when the popup closes without a doubling, for instance after a failed ad.
void DoubleRewardPopupModel::OnClose() {
  std::function<void(bool)> callback = std::move(_doublePopupActionCallback);
  _doublePopupActionCallback = nullptr;
  if (callback) callback(false);
}

}  // namespace sumfire
