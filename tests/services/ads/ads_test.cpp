// The ad service over the house-ad network: rewarded ads watched to the end or closed early,
// no ad ready, the least used provider, the give-up after a request that never loads, the show
// lock and interstitials; every wait runs on the engine clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/application.hpp"
#include "framework/core/base_model.hpp"
#include "localization/localization_system.hpp"
#include "services/ads/ad_network_provider.hpp"
#include "services/ads/ad_provider_service.hpp"
#include "services/ads/house_ad_network.hpp"
#include "services/analytics/analytics.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "ui/popups/popup_manager_model.hpp"

namespace sumfire::services {
namespace {

// A provider whose loading the test drives.
class FakeProvider final : public IAdProvider {
 public:
  explicit FakeProvider(std::string name) : _name(std::move(name)) {}
  engine::Event<AdProviderState>& AdProviderStateChangedEvent() override { return _changed; }
  AdProviderState State() override { return _state; }
  void Initialize() override { Set(AdProviderState::Initialized); }
  // Not ready, the call only becomes a request and the callback is dropped, not kept. The caller
  // has to show again once the state is Ready, which is the service's part in these tests.
  void ShowAd(std::function<void(bool)> callback) override {
    if (_state != AdProviderState::Ready) {
      Set(AdProviderState::Requested);
      return;
    }
    // Stored before the state changes, so it is in place when listeners hear of Showing.
    _callback = std::move(callback);
    Set(AdProviderState::Showing);
  }
  bool ShowSpecial(const std::string&, std::function<void(const std::string&)>) override {
    return false;
  }
  // Counts every call, but only an open request falls back to Initialized; an ad that is ready or
  // showing keeps its state.
  void CancelRequest() override {
    ++cancelled;
    if (_state == AdProviderState::Requested) Set(AdProviderState::Initialized);
  }
  std::string ProviderName() const override { return _name; }

  // Setting the same state again raises nothing. The field is written before the event, so a
  // listener that asks State() gets the new value.
  void Set(AdProviderState state) {
    if (state == _state) return;
    _state = state;
    _changed.Raise(state);
  }
  // Ready comes before the callback, so the callback already finds the provider free. Moving it
  // into a local lets it start a new show, which stores a new callback, without replacing the
  // function that is running.
  void Finish(bool watched) {
    Set(AdProviderState::Ready);
    if (auto callback = std::move(_callback)) callback(watched);
  }
  int cancelled = 0;

 private:
  std::string _name;
  AdProviderState _state = AdProviderState::None;
  engine::EventSource<AdProviderState> _changed;
  std::function<void(bool)> _callback;
};

// The ad network, the ad service and the analytics service are single instances for the whole
// process, so each test resets them before and after itself.
struct AdsTest : ::testing::Test {
  std::unique_ptr<engine::Application> app;
  std::shared_ptr<CapturingAnalytics> analytics;
  std::shared_ptr<PopupManagerModel> popups;
  std::vector<AdProviderState> states;
  engine::Subscription stateChanged;
  // Whether Service() has already subscribed. A test that never calls it records no states.
  bool listening = false;

  void SetUp() override {
    localization::Localization::Reset();
    analytics = AnalyticsService::Instance().CaptureForTests();
    app = std::make_unique<engine::Application>();
    HouseAdNetwork::Reset();
    AdProviderService::Reset();
    HouseAdSettings settings;
    // No loading time by default, so an ad is ready without running a frame. Tests about waiting
    // set a longer delay themselves.
    settings.LoadDelaySeconds = 0;
    HouseAdNetwork::Instance().SetSettings(settings);
    HouseAdNetwork::Instance().AttachTo(*app);
    AdProviderService::Instance().AttachTo(*app);
    popups = MakeModel<PopupManagerModel>();
  }
  void TearDown() override {
    // Released first, so the resets below cannot write into states. Then the service goes before
    // the network it shows ads through, and both before the application that drives them.
    stateChanged.Reset();
    popups->Destroy();
    AdProviderService::Reset();
    HouseAdNetwork::Reset();
    app.reset();
    AnalyticsService::Instance().ResetSinks();
    localization::Localization::Reset();
  }
  // Steps the engine clock at 60 frames a second, rounded to the nearest frame: 2.5 s is 150
  // frames and 0.2 s is 12. No real time passes.
  void Seconds(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) app->Advance(1.0 / 60.0);
  }
  AdProviderService& Service() {
    AdProviderService& service = AdProviderService::Instance();
    // exchange returns the old value and leaves true behind, so only the first call subscribes and
    // each change is recorded once.
    if (!std::exchange(listening, true))
      stateChanged = service.AdProviderStateChangedEvent().Subscribe(
          [this](AdProviderState s) { states.push_back(s); });
    return service;
  }
};

using S = AdProviderState;

TEST_F(AdsTest, ARewardedAdWatchedToTheEndPaysOnceAndCountsItsProvider) {
  AdProviderService& service = Service();
  ASSERT_EQ(service.State(), S::Ready);
  // A list and not a flag, so a second payment would show up as well as a wrong result.
  std::vector<bool> results;
  service.RequestAd(*popups, [&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(service.State(), S::Showing);
  EXPECT_TRUE(service.IsInAdShowLock());
  EXPECT_EQ(popups->PopupsOpen(), 0);
  const auto show = HouseAdNetwork::Instance().CurrentShow();
  ASSERT_TRUE(show);
  // The countdown rounds up: 5 at the start, and 3 when 2.5 s are left.
  EXPECT_EQ(show->CountdownSeconds(HouseAdNetwork::Instance().Now()), 5);
  Seconds(2.5);
  EXPECT_EQ(show->CountdownSeconds(HouseAdNetwork::Instance().Now()), 3);
  // 4.9 s in all, just short of the end; the 0.2 s after it cross the 5 s mark and the reward is
  // paid.
  Seconds(2.4);
  EXPECT_TRUE(results.empty());
  Seconds(0.2);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(service.UsageOf(*service.CurrentProvider()), 1u);
  EXPECT_EQ(service.State(), S::Ready);
  EXPECT_FALSE(service.IsInAdShowLock());
  EXPECT_EQ(states, (std::vector<S>{S::Ready, S::Showing, S::Ready}));
  EXPECT_EQ(analytics->Count(AnalyticsGlobals::REWARD_AD_WATCH_EVENT), 1u);
  // Long enough for another whole ad, to show that the callback does not run again.
  Seconds(6);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(AdsTest, ClosingARewardedAdEarlyReportsNotFinished) {
  std::vector<bool> results;
  Service().RequestAd(*popups, [&](bool ok) { results.push_back(ok); });
  Seconds(1);
  // Close reports success, and the callback has already run with false when it returns.
  EXPECT_TRUE(HouseAdNetwork::Instance().Close());
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(HouseAdNetwork::Instance().IsShowing());
}

TEST_F(AdsTest, WithoutAReadyAdThePlayerIsToldAndTheCallbackNeverRuns) {
  HouseAdSettings slow;
  // Loading now takes 3 s, so the request below comes too early.
  slow.LoadDelaySeconds = 3;
  HouseAdNetwork::Instance().SetSettings(slow);
  AdProviderService& service = Service();
  EXPECT_EQ(service.State(), S::Initialized);
  int called = 0;
  service.RequestAd(*popups, [&](bool) { ++called; });
  EXPECT_EQ(popups->PopupsOpen(), 1);
  // Longer than both the 3 s of loading and the 10 s after which a waiting request is given up:
  // neither event revives a request that was answered with a popup.
  Seconds(12);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(service.State(), S::Ready);  // loaded meanwhile
  EXPECT_EQ(analytics->Count(AnalyticsGlobals::REWARD_AD_WATCH_EVENT), 0u);
}

TEST_F(AdsTest, TheLeastUsedProviderIsChosenAndTiesGoToTheFirst) {
  // A service of its own, not the shared one, so that only the two fakes are registered.
  AdProviderService service;
  auto first = std::make_shared<FakeProvider>("first");
  auto second = std::make_shared<FakeProvider>("second");
  service.AddProvider(first);
  service.AddProvider(second);
  EXPECT_TRUE(service.IsInAdShowLock());  // no provider chosen yet
  EXPECT_EQ(service.State(), S::Initialized);
  // Both have been used 0 times, and the one added first wins the tie.
  EXPECT_EQ(service.CurrentProvider(), first);
  first->Set(S::Ready);
  std::vector<bool> results;
  service.ShowAd([&](bool ok) { results.push_back(ok); });
  EXPECT_TRUE(service.IsInAdShowLock());
  first->Finish(true);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(service.UsageOf(*first), 1u);
  // Finishing raised the first one's count to 1 while the second stays at 0, so the choice moves
  // on.
  EXPECT_EQ(service.CurrentProvider(), second);
}

TEST_F(AdsTest, ARequestThatNeverLoadsIsGivenUpAfterTenSeconds) {
  AdProviderService service;
  service.AttachTo(*app);
  auto provider = std::make_shared<FakeProvider>("slow");
  service.AddProvider(provider);
  std::vector<bool> results;
  service.ShowAd([&](bool ok) { results.push_back(ok); });
  // The fake was not ready, so showing turned into a request and the service is now waiting for
  // Ready.
  EXPECT_EQ(service.State(), S::Requested);
  EXPECT_TRUE(service.IsInAdShowLock());
  // 9.9 s is still within the limit and 10.1 s is past it. The service then cancels the request,
  // which puts the fake back to Initialized, and answers false.
  Seconds(9.9);
  EXPECT_TRUE(results.empty());
  Seconds(0.2);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(provider->cancelled, 1);
  EXPECT_EQ(service.State(), S::Initialized);
  EXPECT_FALSE(service.IsWaitingForRequest());
}

// The network and the service hold their application weakly: once it is gone a request is
// given up at once and a show fails, nothing runs on the freed application.
TEST_F(AdsTest, AdsAttachedToAnApplicationThatEndedGiveUpAtOnce) {
  AdProviderService service;
  service.AttachTo(*app);
  auto provider = std::make_shared<FakeProvider>("slow");
  service.AddProvider(provider);
  // Ends the application before the request is made. With no clock left to count ten seconds, the
  // service answers false inside ShowAd.
  app.reset();
  std::vector<bool> results;
  service.ShowAd([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(provider->cancelled, 1);
  EXPECT_FALSE(service.IsWaitingForRequest());
  std::vector<AdShowResult> shows;
  HouseAdNetwork::Instance().Initialize("game", true);
  // Being ready does not depend on the application, so the failure below comes from the show
  // itself.
  ASSERT_TRUE(HouseAdNetwork::Instance().IsReady(HouseAdNetwork::REWARDED_PLACEMENT));
  HouseAdNetwork::Instance().Show(HouseAdNetwork::REWARDED_PLACEMENT,
                                  [&](AdShowResult result) { shows.push_back(result); });
  EXPECT_EQ(shows, std::vector<AdShowResult>{AdShowResult::Failed});
  // Gives the fixture an application again for its tear-down.
  app = std::make_unique<engine::Application>();
}

TEST_F(AdsTest, ARequestThatLoadsInTimeIsShownAndASecondRequestOnlyReplacesTheCallback) {
  AdProviderService service;
  service.AttachTo(*app);
  auto provider = std::make_shared<FakeProvider>("loading");
  service.AddProvider(provider);
  std::vector<std::string> results;
  service.ShowAd([&](bool) { results.push_back("first"); });
  // Still waiting for the first request, so only the callback changes: the first caller never gets
  // an answer and no additional event is counted.
  service.ShowAd([&](bool ok) { results.push_back(ok ? "second" : "second-false"); });
  Seconds(1);
  provider->Set(S::Ready);
  // A few frames for the service to react to Ready and show the ad by itself, without another
  // ShowAd from the test.
  Seconds(0.1);
  EXPECT_EQ(provider->State(), S::Showing);
  provider->Finish(true);
  EXPECT_EQ(results, std::vector<std::string>{"second"});
  EXPECT_EQ(analytics->Count(AnalyticsGlobals::REWARD_AD_WATCH_EVENT), 2u);  // asked, then shown
}

TEST_F(AdsTest, AnInterstitialClosesOnlyAfterItsLockTimeAndUnknownSpecialsAreRefused) {
  AdProviderService& service = Service();
  std::vector<std::string> results;
  EXPECT_TRUE(service.ShowSpecial(AdNetworkProvider::SPECIAL_INTERSTITIAL_AD,
                                  [&](const std::string& r) { results.push_back(r); }));
  EXPECT_EQ(analytics->Count(AnalyticsGlobals::INTERSTITIAL_AD_WATCH_EVENT), 1u);
  ASSERT_TRUE(HouseAdNetwork::Instance().IsShowing());
  Seconds(1.5);
  // Refused at 1.5 s and accepted at 2.5 s, so the lock of an interstitial ends between the two.
  EXPECT_FALSE(HouseAdNetwork::Instance().Close());
  Seconds(1);
  EXPECT_TRUE(HouseAdNetwork::Instance().Close());
  // Closing by hand is answered with the failure id, given as text because specials report a
  // string and not a bool.
  EXPECT_EQ(results, std::vector<std::string>{AdNetworkProvider::SPECIAL_INTERSTITIAL_AD_FAILURE});

  // An unknown id returns false and is not counted, so the total stays at 1.
  EXPECT_FALSE(service.ShowSpecial("bannerAd", nullptr));
  EXPECT_EQ(analytics->Count(AnalyticsGlobals::INTERSTITIAL_AD_WATCH_EVENT), 1u);
  // Not ready yet (it reloads after a show): not shown, still counted as asked for.
  HouseAdSettings slow;
  slow.LoadDelaySeconds = 3;
  HouseAdNetwork::Instance().SetSettings(slow);
  Seconds(0.1);
  // True means that the id is known, not that an ad appeared. A null callback is accepted.
  EXPECT_TRUE(service.ShowSpecial(AdNetworkProvider::SPECIAL_INTERSTITIAL_AD, nullptr));
  EXPECT_EQ(analytics->Count(AnalyticsGlobals::INTERSTITIAL_AD_WATCH_EVENT), 2u);
}

}  // namespace
}  // namespace sumfire::services
