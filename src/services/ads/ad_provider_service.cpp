/*
 * Spreads rewarded ads over the registered providers and hands callers one result. The preferred
 * provider is the one with the lowest usage; its state changes are relayed as the service's own.
 * ShowAd stores the callback and tries to show; if the provider is still loading, a polling task
 * waits, then shows the ad or gives up. Completion and timeout both take the stored callback out
 * before calling it, and completion also counts the use and picks the provider for the next ad.
 */
#include "services/ads/ad_provider_service.hpp"

#include <algorithm>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "localization/localization_system.hpp"
#include "services/ads/ad_network_provider.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "ui/popups/generic_popup_model.hpp"
#include "ui/popups/popup_manager_model.hpp"

namespace sumfire::services {

namespace {
std::unique_ptr<AdProviderService>& Slot() {
  static std::unique_ptr<AdProviderService> service;
  return service;
}
}  // namespace

AdProviderService& AdProviderService::Instance() {
  auto& slot = Slot();
  if (!slot) {
    slot = std::make_unique<AdProviderService>();
    slot->Initialize();
  }
  return *slot;
}

void AdProviderService::Reset() {
  // Destroys the service with its usage counts and providers; the next Instance call builds a new
  // one.
  Slot().reset();
}

AdProviderService::AdProviderService() = default;

AdProviderService::~AdProviderService() {
  // Ending the life first disarms ad results and subscriptions bound to it, then the waiting task
  // is stopped.
  _life.End();
  _wait.Cancel();
}

void AdProviderService::Initialize() {
  if (_initialized) return;
  _initialized = true;
  AddProvider(std::make_shared<AdNetworkProvider>());
}

void AdProviderService::AddProvider(std::shared_ptr<IAdProvider> provider) {
  if (!provider) return;
  // Adding the same provider twice keeps its first entry and its count.
  for (const auto& entry : _adprovidersToUsageMap)
    if (entry.first == provider) return;
  _adprovidersToUsageMap.emplace_back(std::move(provider), 0);
}

std::uint64_t AdProviderService::UsageOf(const IAdProvider& provider) const {
  for (const auto& entry : _adprovidersToUsageMap)
    if (entry.first.get() == &provider) return entry.second;
  // Zero stands for an unknown provider as well as for one not used yet.
  return 0;
}

AdProviderState AdProviderService::State() {
  if (!_currentlyPreferredAdProvider) return SetNextPreferredAdProvider();
  return _currentlyPreferredAdProvider->State();
}

AdProviderState AdProviderService::SetNextPreferredAdProvider() {
  // Dropping the old subscription first keeps a provider that is being replaced from changing the
  // service's state.
  _providerStateChanged.Reset();
  std::shared_ptr<IAdProvider> candidate = _currentlyPreferredAdProvider;
  auto usageOf = [this](const std::shared_ptr<IAdProvider>& provider) {
    for (const auto& entry : _adprovidersToUsageMap)
      if (entry.first == provider) return entry.second;
    return std::uint64_t{0};
  };
  // The comparison is strict, so a tie keeps the current provider. With A and B both at 0, A is
  // taken first; at 1 and 0 the choice moves to B; at 1 and 1 it stays with B; at 1 and 2 it
  // returns to A. The order is A, B, B, A.
  for (const auto& entry : _adprovidersToUsageMap)
    if (!candidate || entry.second < usageOf(candidate)) candidate = entry.first;
  _currentlyPreferredAdProvider = candidate;
  if (!candidate) {
    OnAdProviderStateChangedEvent(AdProviderState::None);
    return AdProviderState::None;
  }
  _providerStateChanged = candidate->AdProviderStateChangedEvent().Subscribe(
      _life, [this](AdProviderState state) { OnAdProviderStateChangedEvent(state); });
  // The subscription is already in place here, so changes during Initialize are relayed. The
  // explicit report below covers a provider whose state did not change, and a repeated state is
  // filtered out.
  if (candidate->State() == AdProviderState::None) candidate->Initialize();
  const AdProviderState state = candidate->State();
  OnAdProviderStateChangedEvent(state);
  return state;
}

void AdProviderService::OnAdProviderStateChangedEvent(AdProviderState state) {
  if (state == _adProviderServiceState) return;
  _adProviderServiceState = state;
  _adProviderStateChangedEvent.Raise(state);
}

void AdProviderService::RequestAd(PopupManagerModel& popupManager,
                                  std::function<void(bool)> resultCallback) {
  // Shows an ad that is ready now and does not wait for one to load; in other states the player
  // gets a popup and resultCallback is not kept.
  if (State() == AdProviderState::Ready) {
    ShowAd(std::move(resultCallback));
    return;
  }
  auto& loc = localization::Localization::Instance();
  auto popup =
      GenericPopupModel::BuildPopup(loc.Localize("no_ad_title"), loc.Localize("no_ad_description"))
          .AddGenericCloseButton(
              GenericPopupModel::ButtonType::Negative, loc.Localize("close"),
              static_cast<GenericPopupModel::ButtonTextSize>(NO_AD_BUTTON_TEXT_SIZE))
          .Result();
  popupManager.RequestPopup(popup, true);
}

void AdProviderService::ShowAd(std::function<void(bool)> resultCallback) {
  if (!_currentlyPreferredAdProvider) SetNextPreferredAdProvider();
  // Kept in the member because one request can reach the provider twice, now and again after the
  // wait, and both attempts must answer the same caller.
  _givenCallback = std::move(resultCallback);
  HandleRequestedAd();
}

bool AdProviderService::IsInAdShowLock() {
  // No provider counts as locked, which lets CallShowAd use the pointer without a check of its
  // own.
  if (!_currentlyPreferredAdProvider) return true;
  const AdProviderState state = _currentlyPreferredAdProvider->State();
  return state == AdProviderState::Requested || state == AdProviderState::Showing;
}

bool AdProviderService::CallShowAd() {
  if (IsInAdShowLock()) return false;
  // Completion may choose another preferred provider while ShowAd is still running, so a local
  // copy makes the final state check ask the provider that was called.
  const std::shared_ptr<IAdProvider> provider = _currentlyPreferredAdProvider;
  AnalyticsGlobals::SendRewardAdWatchEvent(provider->ProviderName());
  engine::Lifetime life = _life;
  // The provider may store this callback; a strong pointer in it would make the provider own
  // itself.
  std::weak_ptr<IAdProvider> weakProvider = provider;
  provider->ShowAd([this, life, weakProvider](bool success) {
    if (!life.Alive()) return;
    OnAdCompleted(weakProvider.lock(), success);
  });
  return provider->State() == AdProviderState::Showing;
}

void AdProviderService::OnAdCompleted(const std::shared_ptr<IAdProvider>& provider, bool success) {
  // Failed ads count as uses too, so a provider that keeps failing loses its preference to others.
  // If the provider has expired the pointer is null and matches no entry, since AddProvider
  // refuses null.
  for (auto& entry : _adprovidersToUsageMap)
    if (entry.first == provider) ++entry.second;
  SetNextPreferredAdProvider();
  // Emptied before the call because the callback may start another ad; clearing the member
  // afterwards would wipe out that new request's callback.
  std::function<void(bool)> callback = std::move(_givenCallback);
  _givenCallback = nullptr;
  if (callback) callback(success);
}

void AdProviderService::HandleRequestedAd() {
  if (IsInAdShowLock()) return;
  if (CallShowAd()) return;
  if (!_currentlyPreferredAdProvider ||
      _currentlyPreferredAdProvider->State() != AdProviderState::Requested)
    return;
  engine::Application* app = _app.lock().get();
  // Without an application there is nothing to run the wait, so the request ends now and the
  // caller gets false.
  if (app == nullptr) {
    OnRequestTimedOut();
    return;
  }
  const double started = app->Time();
  // Held in _wait so that CancelRequest and the destructor can stop the polling.
  _wait = app->StartSteps(
      [this, app, started] {
        // Looked up again at each step, since the preferred provider can change between polls.
        const auto& provider = _currentlyPreferredAdProvider;
        if (provider && provider->State() == AdProviderState::Requested) {
          // Time is measured from the start of the wait, and reaching the limit exactly already
          // counts as too late.
          if (app->Time() - started < REQUEST_TIMEOUT_SECONDS)
            return engine::TaskStep::Seconds(REQUEST_POLL_SECONDS);
          OnRequestTimedOut();
          return engine::TaskStep::Done();
        }
        // Loading is over. A ready ad is requested again with the stored callback still in place;
        // other states end the wait without a second attempt.
        if (!IsInAdShowLock() && provider && provider->State() == AdProviderState::Ready)
          CallShowAd();
        return engine::TaskStep::Done();
      },
      _life);
}

void AdProviderService::OnRequestTimedOut() {
  engine::Log::Warning("The ad did not load in time; the request is given up.");
  // Cancelled first so the provider has left Requested when its state is read and published below.
  if (_currentlyPreferredAdProvider) _currentlyPreferredAdProvider->CancelRequest();
  if (_currentlyPreferredAdProvider)
    OnAdProviderStateChangedEvent(_currentlyPreferredAdProvider->State());
  std::function<void(bool)> callback = std::move(_givenCallback);
  _givenCallback = nullptr;
  if (callback) callback(false);
}

bool AdProviderService::ShowSpecial(const std::string& specialID,
                                    std::function<void(const std::string&)> resultCallback) {
  if (!_currentlyPreferredAdProvider) SetNextPreferredAdProvider();
  // The callback is passed as a copy, because a provider that refuses the identifier leaves it
  // needed for the next one. Special ads do not change the usage counts, so they have no say in
  // which provider is preferred.
  if (_currentlyPreferredAdProvider &&
      _currentlyPreferredAdProvider->ShowSpecial(specialID, resultCallback)) {
    AnalyticsGlobals::SendInterstitialAdWatchEvent(_currentlyPreferredAdProvider->ProviderName(),
                                                   specialID);
    return true;
  }
  for (const auto& entry : _adprovidersToUsageMap) {
    // The preferred provider has already declined above and is not asked twice.
    if (entry.first == _currentlyPreferredAdProvider) continue;
    if (entry.first->ShowSpecial(specialID, resultCallback)) {
      AnalyticsGlobals::SendInterstitialAdWatchEvent(entry.first->ProviderName(), specialID);
      return true;
    }
  }
  return false;
}

void AdProviderService::CancelRequest() {
  // The polling stops before the request is given up, so it cannot reach its own timeout later.
  // The caller is then told false, as after a timeout, provided the provider was still loading.
  _wait.Cancel();
  if (_currentlyPreferredAdProvider &&
      _currentlyPreferredAdProvider->State() == AdProviderState::Requested)
    OnRequestTimedOut();
}

}  // namespace sumfire::services
