/*
 * Maps the ad network's condition onto provider states and announces changes. State and the
 * operations that show or start ads first call UpdateState, because the network is polled, not
 * listened to. Requested is the one state the network does not report: it is set when an ad is
 * asked for too early and lasts until the network moves on or CancelRequest ends it.
 */
#include "services/ads/ad_network_provider.hpp"

#include "engine/core/app_info.hpp"

namespace sumfire::services {

const char* ToString(AdProviderState state) {
  switch (state) {
    case AdProviderState::None:
      return "None";
    case AdProviderState::Initialized:
      return "Initialized";
    case AdProviderState::Ready:
      return "Ready";
    case AdProviderState::Requested:
      return "Requested";
    case AdProviderState::Showing:
      return "Showing";
  }
  return "None";
}

AdNetworkProvider::AdNetworkProvider() = default;

AdNetworkProvider::~AdNetworkProvider() {
  // Callbacks handed to the network can outlive the provider. Ending the life token makes them
  // skip the provider's state.
  _life.End();
}

AdProviderState AdNetworkProvider::State() {
  UpdateState();
  return _state;
}

void AdNetworkProvider::UpdateState() {
  const HouseAdNetwork& network = HouseAdNetwork::Instance();
  // The order decides: a running ad wins over readiness, and an uninitialized network wins over a
  // pending request. The last branch leaves Requested alone, so polling while an ad loads does not
  // turn it back into Initialized.
  if (network.IsShowing()) {
    SetState(AdProviderState::Showing);
  } else if (!network.IsInitialized()) {
    SetState(AdProviderState::None);
  } else if (network.IsReady(RewardedAdPlacementID)) {
    SetState(AdProviderState::Ready);
  } else if (_state != AdProviderState::Requested) {
    SetState(AdProviderState::Initialized);
  }
}

void AdNetworkProvider::SetState(AdProviderState state) {
  if (state == _state) return;
  _state = state;
  _adProviderStateChangedEvent.Raise(state);
}

void AdNetworkProvider::Initialize() {
  UpdateState();
  if (_state != AdProviderState::None) return;
  HouseAdNetwork::Instance().Initialize(GameIDGooglePlay, engine::IsDevelopmentBuild());
  UpdateState();
}

void AdNetworkProvider::ShowAd(std::function<void(bool)> resultCallback) {
  UpdateState();
  if (_state == AdProviderState::None) Initialize();
  UpdateState();
  // Asking too early marks the request and returns. The callback is not kept, so the caller must
  // call ShowAd again once the state is Ready.
  if (_state != AdProviderState::Ready) {
    SetState(AdProviderState::Requested);
    return;
  }
  // Set before Show, so a result that arrives during that call is not overwritten with Showing
  // afterwards.
  SetState(AdProviderState::Showing);
  engine::Lifetime life = _life;
  HouseAdNetwork::Instance().Show(
      RewardedAdPlacementID,
      [this, life, callback = std::move(resultCallback)](AdShowResult result) {
        if (life.Alive()) UpdateState();
        // The caller gets its result even if the provider has gone meanwhile; the life check
        // guards the state update alone.
        if (callback) callback(result == AdShowResult::Finished);
      });
}

bool AdNetworkProvider::ShowSpecial(const std::string& specialID,
                                    std::function<void(const std::string&)> resultCallback) {
  if (specialID != SPECIAL_INTERSTITIAL_AD) return false;
  UpdateState();
  if (_state == AdProviderState::None) Initialize();
  HouseAdNetwork& network = HouseAdNetwork::Instance();
  if (network.IsReady(InterstitialAdPlacementID)) {
    engine::Lifetime life = _life;
    network.Show(InterstitialAdPlacementID,
                 [this, life, callback = std::move(resultCallback)](AdShowResult result) {
                   if (life.Alive()) UpdateState();
                   if (callback)
                     callback(result == AdShowResult::Finished ? SPECIAL_INTERSTITIAL_AD_SUCCESS
                                                               : SPECIAL_INTERSTITIAL_AD_FAILURE);
                 });
    UpdateState();
  }
  // True means the identifier is recognised, even if no interstitial was ready to show.
  return true;
}

void AdNetworkProvider::CancelRequest() {
  if (_state != AdProviderState::Requested) return;
  // Requested has to be left first, because UpdateState would keep it. The update then corrects
  // Initialized if the network has since changed, for example to Ready.
  SetState(AdProviderState::Initialized);
  UpdateState();
}

}  // namespace sumfire::services
