#pragma once
// The one entry point for ads. It holds the ad providers with the number of rewarded ads each
// has shown, uses the least used one, follows its state, and hands the result of a rewarded ad
// to the caller. A rewarded ad asked for while its provider is still loading is waited for in
// 25 ms steps, at most REQUEST_TIMEOUT_SECONDS of engine time; then the request is given up
// and the caller gets false.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"
#include "engine/core/tasks.hpp"
#include "services/ads/ad_provider.hpp"

namespace sumfire {
class PopupManagerModel;
}

namespace sumfire::services {

class AdProviderService : public IAdProvider {
 public:
  static constexpr double REQUEST_POLL_SECONDS = 0.025;
  static constexpr double REQUEST_TIMEOUT_SECONDS = 10.0;
  static constexpr int NO_AD_BUTTON_TEXT_SIZE = 35;

  // Created and initialized on first use.
  static AdProviderService& Instance();
  // Drops the instance (tests); the next Instance() makes a fresh one.
  static void Reset();

  AdProviderService();
  ~AdProviderService() override;
  AdProviderService(const AdProviderService&) = delete;
  AdProviderService& operator=(const AdProviderService&) = delete;

  // The application on whose engine clock a loading ad is waited for, held weakly (the scene
  // that shows the ads hands it; the last one handed wins). Without one a request that is
  // still loading is given up at once.
  void AttachTo(engine::Application& app) { _app = app.Weak(); }

  engine::Event<AdProviderState>& AdProviderStateChangedEvent() override {
    return _adProviderStateChangedEvent;
  }
  // The current provider's state (a provider is chosen first when there is none).
  AdProviderState State() override;
  // Once: adds one AdNetworkProvider.
  void Initialize() override;
  void AddProvider(std::shared_ptr<IAdProvider> provider);

  // What popups call: shows a rewarded ad when one is ready; otherwise a stacked "no video"
  // popup, and the callback is never called.
  void RequestAd(PopupManagerModel& popupManager, std::function<void(bool)> resultCallback);
  void ShowAd(std::function<void(bool)> resultCallback) override;
  bool ShowSpecial(const std::string& specialID,
                   std::function<void(const std::string&)> resultCallback) override;
  void CancelRequest() override;
  std::string ProviderName() const override { return "AdProviderService"; }

  // No current provider, or it is loading or showing.
  bool IsInAdShowLock();
  bool CallShowAd();

  const std::shared_ptr<IAdProvider>& CurrentProvider() const {
    return _currentlyPreferredAdProvider;
  }
  std::uint64_t UsageOf(const IAdProvider& provider) const;
  // Whether a rewarded ad is being waited for (loading).
  bool IsWaitingForRequest() const { return _wait.IsRunning(); }

 private:
  AdProviderState SetNextPreferredAdProvider();
  void OnAdProviderStateChangedEvent(AdProviderState state);
  void HandleRequestedAd();
  void OnRequestTimedOut();
  void OnAdCompleted(const std::shared_ptr<IAdProvider>& provider, bool success);

  engine::LifeToken _life;
  std::weak_ptr<engine::Application> _app;
  engine::EventSource<AdProviderState> _adProviderStateChangedEvent;
  std::shared_ptr<IAdProvider> _currentlyPreferredAdProvider;
  std::vector<std::pair<std::shared_ptr<IAdProvider>, std::uint64_t>> _adprovidersToUsageMap;
  std::function<void(bool)> _givenCallback;
  AdProviderState _adProviderServiceState = AdProviderState::None;
  engine::Subscription _providerStateChanged;
  engine::TaskHandle _wait;
  bool _initialized = false;
};

}  // namespace sumfire::services
