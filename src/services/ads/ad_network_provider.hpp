#pragma once
// The provider over the game's advertising network (HouseAdNetwork): its state follows the
// network's (showing, not started, rewarded placement ready, else started or still loading a
// request).

#include <string>

#include "services/ads/ad_provider.hpp"
#include "services/ads/house_ad_network.hpp"

namespace sumfire::services {

class AdNetworkProvider : public IAdProvider {
 public:
  static constexpr const char* SPECIAL_INTERSTITIAL_AD = "kerovInterstitialAd";
  static constexpr const char* SPECIAL_INTERSTITIAL_AD_SUCCESS = "Success";
  static constexpr const char* SPECIAL_INTERSTITIAL_AD_FAILURE = "Failure";
  // The network's game identifier of the store build (a setting of the ad account; this
  // build's network is our own and takes any identifier).
  static constexpr const char* GameIDGooglePlay = "0000000";
  static constexpr const char* RewardedAdPlacementID = HouseAdNetwork::REWARDED_PLACEMENT;
  static constexpr const char* InterstitialAdPlacementID = HouseAdNetwork::INTERSTITIAL_PLACEMENT;

  AdNetworkProvider();
  ~AdNetworkProvider() override;

  engine::Event<AdProviderState>& AdProviderStateChangedEvent() override {
    return _adProviderStateChangedEvent;
  }
  AdProviderState State() override;
  void Initialize() override;
  void ShowAd(std::function<void(bool)> resultCallback) override;
  bool ShowSpecial(const std::string& specialID,
                   std::function<void(const std::string&)> resultCallback) override;
  void CancelRequest() override;
  std::string ProviderName() const override { return "AdNetworkProvider"; }

  void UpdateState();

 private:
  void SetState(AdProviderState state);

  engine::LifeToken _life;
  engine::EventSource<AdProviderState> _adProviderStateChangedEvent;
  AdProviderState _state = AdProviderState::None;
};

}  // namespace sumfire::services
