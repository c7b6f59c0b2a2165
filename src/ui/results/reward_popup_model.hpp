#pragma once
// A reward handed out by a popup: its claim button offers, once, a further popup in which the
// player may watch an ad to double the reward; the reward goes to its claim callback when the
// popup goes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include "framework/core/marked_constants.hpp"

#include "engine/core/event.hpp"
#include "progression/reward.hpp"
#include "ui/popups/base_popup_model.hpp"

namespace sumfire {

class RewardPopupModel : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, RewardPopupModel, POPUP_ID, "RewardPopup");
  using ClaimCallback = std::function<void(const std::shared_ptr<progression::Reward>&)>;

  RewardPopupModel(std::shared_ptr<progression::Reward> reward, ClaimCallback claimCallback,
                   bool doubleAllowed);

  std::string PopupModelID() const override { return POPUP_ID; }
  engine::Event<const std::shared_ptr<progression::Reward>&>& RewardUpdatedEvent() {
    return _rewardUpdatedEvent;
  }
  const std::shared_ptr<progression::Reward>& GetReward() const { return _reward; }
  bool DoubleRequested() const { return _doubleRequested; }

  // The first claim of a doubleable reward opens the double popup; any other closes.
  void Claim();

 protected:
  void OnModelDestroy() override;

 private:
  void OnDoubleDone(bool doubled);

  engine::EventSource<const std::shared_ptr<progression::Reward>&> _rewardUpdatedEvent;
  std::shared_ptr<progression::Reward> _reward;
  ClaimCallback _claimCallback;
  bool _doubleRequested = false;
  bool _doubleAllowed;
};

class DoubleRewardPopupModel : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, DoubleRewardPopupModel, POPUP_ID, "DoubleRewardPopup");

  DoubleRewardPopupModel(std::shared_ptr<progression::Reward> reward,
                         std::function<void(bool)> doublePopupActionCallback);

  std::string PopupModelID() const override { return POPUP_ID; }
  const std::shared_ptr<progression::Reward>& Reward() const { return _reward; }
  std::uint64_t GetOriginalRewardQuantity() const;
  std::uint64_t GetDoubledRewardQuantity() const;
  // Asks for a rewarded ad; when it was watched to the end the reward is doubled. The popup
  // closes once the ad is over.
  void DoubleReward();

 protected:
  void OnOpen() override;
  void OnClose() override;

 private:
  void OnAdResult(bool success);

  std::shared_ptr<progression::Reward> _reward;
  std::function<void(bool)> _doublePopupActionCallback;
  bool _adRequested = false;
};

}  // namespace sumfire
