// The ad screens: the blocker exactly while an ad loads or shows, the house ad's countdown and
// close button on the engine clock, and the ad button's look following the service.

#include <gtest/gtest.h>

#include "../ui_fixture.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "localization/localization_system.hpp"
#include "services/ads/ad_network_provider.hpp"
#include "services/ads/ad_provider_service.hpp"
#include "services/ads/house_ad_network.hpp"
#include "ui/ads/ad_button_visuals.hpp"
#include "ui/ads/ad_screens.hpp"
#include "ui/kit/ui_kit.hpp"

namespace sumfire {
namespace {

using services::AdProviderService;
using services::AdProviderState;
using services::HouseAdNetwork;

// The three pointers are filled by the build callback in SetUp and point at components of the
// loaded scene, which the fixture does not own.
struct AdScreensTest : ui_test::UiFixture {
  ui::AdProviderLoadingScreen* blocker = nullptr;
  ui::HouseAdScreen* screen = nullptr;
  ui::AdButtonVisuals* look = nullptr;

  void SetUp() override {
    UiFixture::SetUp();
    // Network and service are reached through static instances, so state left by an earlier test
    // would carry into this one. They are reset here and again in TearDown.
    HouseAdNetwork::Reset();
    AdProviderService::Reset();
    services::HouseAdSettings settings;
    // The waits of 1.1 seconds in the tests rest on this delay: they pass it by a tenth of a
    // second.
    settings.LoadDelaySeconds = 1.0;
    HouseAdNetwork::Instance().SetSettings(settings);
    Load("Ads", [this](engine::Scene& scene) {
      engine::SceneObject& canvas = ui::BuildAdCanvas(scene, 50);
      blocker = canvas.GetComponent<ui::AdProviderLoadingScreen>();
      screen = canvas.GetComponent<ui::HouseAdScreen>();
      engine::SceneObject& buttons = scene.CreateObject("Buttons");
      ui::kit::MakeCanvas(buttons, 0);
      auto& button = ui::kit::MakeButton(buttons, "AdButton", ui::kit::ButtonKind::Ad,
                                         localization::LocalizedString("Watch"));
      look = &ui::AdButtonVisuals::Attach(button);
    });
  }
  void TearDown() override {
    AdProviderService::Reset();
    HouseAdNetwork::Reset();
    UiFixture::TearDown();
  }
  // Dereferences the text unchecked, so call it once the panel is known to exist.
  std::string Countdown() { return screen->CountdownText()->GetText(); }
};

TEST_F(AdScreensTest, TheBlockerCoversExactlyTheLoadingAndTheShowing) {
  AdProviderService& service = AdProviderService::Instance();
  EXPECT_EQ(service.State(), AdProviderState::Initialized);
  EXPECT_FALSE(blocker->IsBlocking());
  // Collecting every answer in a vector lets one comparison check both its value and that it came
  // exactly once.
  std::vector<bool> results;
  service.ShowAd([&](bool ok) { results.push_back(ok); });  // not loaded yet: requested
  EXPECT_EQ(service.State(), AdProviderState::Requested);
  EXPECT_TRUE(blocker->IsBlocking());
  EXPECT_EQ(screen->Panel(), nullptr);
  // The earlier request is still pending, so the ad shows after loading without a second ShowAd.
  Seconds(1.1);  // loaded: it shows
  EXPECT_EQ(service.State(), AdProviderState::Showing);
  EXPECT_TRUE(blocker->IsBlocking());
  ASSERT_NE(screen->Panel(), nullptr);
  // The countdown starts at 5, so 5.1 more seconds run it out and the ad ends by itself, paying
  // true.
  Seconds(5.1);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_FALSE(blocker->IsBlocking());
  EXPECT_EQ(screen->Panel(), nullptr);
}

TEST_F(AdScreensTest, TheHouseAdCountsDownOnTheEngineClockAndClosingEarlyPaysNothing) {
  // Waiting first makes the ad ready, so ShowAd takes the direct path instead of the pending
  // request of the test above.
  Seconds(1.1);
  AdProviderService& service = AdProviderService::Instance();
  ASSERT_EQ(service.State(), AdProviderState::Ready);
  std::vector<bool> results;
  service.ShowAd([&](bool ok) { results.push_back(ok); });
  Frames(1);
  ASSERT_NE(screen->Panel(), nullptr);
  auto& loc = localization::Localization::Instance();
  // Builds the expected text from the same key, with the number localized too, so no language's
  // wording is written into the test.
  auto text = [&](int s) {
    return loc.LocalizeFormat("house_ad_countdown", {loc.Localize(s)}).GetTranslation();
  };
  EXPECT_EQ(Countdown(), text(5));
  // Two seconds off the starting 5 leave 3, so the ad is still unfinished when it is closed below.
  Seconds(2);
  EXPECT_EQ(Countdown(), text(3));
  ASSERT_TRUE(screen->CloseButton()->Object().ActiveSelf());
  screen->CloseButton()->Click();
  EXPECT_EQ(results, std::vector<bool>{false});
  Frames(1);
  EXPECT_EQ(screen->Panel(), nullptr);
}

// Tall, wide or low, the window shows the whole house ad: its picture, message, countdown and
// close button on the screen and apart.
TEST_F(AdScreensTest, TheHouseAdFitsAnyWindow) {
  // Takes the fixture's own button out of the picture, leaving the ad to be measured.
  ActiveScene().FindByName("Buttons")->SetActive(false);
  Seconds(1.1);
  AdProviderService::Instance().ShowAd([](bool) {});
  Frames(1);
  ASSERT_NE(screen->Panel(), nullptr);
  // The opening step is empty because the ad is already up: the same panel has to refit to each
  // window.
  OnEachWindow(
      [] {},
      [&] {
        Frames(1);
        ExpectOnScreenAndApart({"CloseAdButton"}, {"AdLabel", "Picture", "Message", "Countdown"});
      });
}

TEST_F(AdScreensTest, AnInterstitialOffersItsCloseButtonAfterTwoSeconds) {
  Seconds(1.1);
  ASSERT_TRUE(AdProviderService::Instance().ShowSpecial(
      services::AdNetworkProvider::SPECIAL_INTERSTITIAL_AD, nullptr));
  Frames(1);
  ASSERT_NE(screen->Panel(), nullptr);
  // Hidden on the first frame and visible by 2.1 seconds; the exact moment in between is not
  // checked.
  EXPECT_FALSE(screen->CloseButton()->Object().ActiveSelf());
  Seconds(2.1);
  EXPECT_TRUE(screen->CloseButton()->Object().ActiveSelf());
}

TEST_F(AdScreensTest, TheAdButtonLooksActiveWhileAnAdCanBeHadUnlessSetByHand) {
  EXPECT_FALSE(look->LooksActive());  // still loading
  Seconds(2.1);                       // loaded, and looked at again by the refresh
  EXPECT_TRUE(look->LooksActive());
  // Set by hand, the look must hold through 1.1 seconds of refreshes although the ad is still
  // available.
  look->SetAdAvailableVisuals(false);
  Seconds(1.1);
  EXPECT_FALSE(look->LooksActive());
  // Giving up manual control updates the look at once, so no time passes before the check.
  look->SetToMangualControl(false);
  EXPECT_TRUE(look->LooksActive());
}

}  // namespace
}  // namespace sumfire
