// The top bar: level progress against the next milestone, the currency text, live updates
// and the settings button opening the settings popup with the scene's buttons.

#include <gtest/gtest.h>

#include "../ui_fixture.hpp"
#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/core/controller.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/topbar/top_bar_model.hpp"
#include "ui/topbar/top_bar_view.hpp"

namespace sumfire {
namespace {

// The bar is built from the player's data, a popup manager and an audio manager. No popup view is
// linked, so the tests read open popups from the manager's model alone.
struct TopBarTest : ui_test::UiFixture {
  Player player;
  std::shared_ptr<PopupManagerModel> popups;
  std::shared_ptr<AudioManagerModel> audio;
  // Counts the calls to the buttons provider, which shows when the bar asks for them.
  int asked = 0;
  std::shared_ptr<TopBarModel> bar;

  void SetUp() override {
    UiFixture::SetUp();
    player = LoadPlayer();
    popups = MakeModel<PopupManagerModel>();
    audio = MakeModel<AudioManagerModel>();
    // The provider captures the fixture and is kept by the bar for later, so the fixture must
    // outlive the bar. Each call builds a new list with one button.
    bar = MakeModel<TopBarModel>(
        player.data, popups, audio, TopBarModel::SettingsButtonsProvider([this] {
          ++asked;
          return TopBarModel::SettingsButtons{{SettingsPopupModel::ButtonType::NegativeButton,
                                               localization::LocalizedString("Main menu"), [] {}}};
        }));
  }
  void TearDown() override {
    // The bar comes first because it was built with the other two models.
    for (BaseModel* m : std::initializer_list<BaseModel*>{bar.get(), popups.get(), audio.get()}) {
      m->Destroy();
      m->Destroy();
    }
    player.data->Clean();
    UiFixture::TearDown();
  }
};

TEST_F(TopBarTest, TheLevelTextShowsTheNextMilestone) {
  // A level that sits on a milestone already aims at the following one: 10 gives "10/15", not
  // "10/10". Level 4 comes last to show that the text also follows a level that drops.
  const std::pair<int, const char*> cases[] = {{0, "0/5"}, {7, "7/10"}, {10, "10/15"}, {4, "4/5"}};
  for (const auto& [level, text] : cases) {
    // The level is written straight into the data and no view exists, so the text has to be worked
    // out when it is asked for.
    player.data->LevelsData()->CurrentLevel = level;
    EXPECT_EQ(bar->GetLevelProgressText(), text) << "level " << level;
  }
}

TEST_F(TopBarTest, ThousandsAreWrittenOutAndMillionsShortened) {
  // 999999 is still written in full, while 2500000 becomes "2.5M".
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0"}, {1500, "1500"}, {999999, "999999"}, {2500000, "2.5M"}};
  for (const auto& [coins, text] : cases) {
    player.data->WalletData()->SetCurrencyAmount(coins);
    EXPECT_EQ(bar->GetCurrentCurrecyText(), text) << coins;
  }
}

TEST_F(TopBarTest, TheViewTypesChangesInAndItsButtonOpensTheSettingsWithTheScenesButtons) {
  TopBarView* view = nullptr;
  Load("Bar", [&view](engine::Scene& scene) {
    engine::SceneObject& canvas = scene.CreateObject("Canvas");
    ui::kit::MakeCanvas(canvas, 0);
    view = &TopBarView::Build(canvas);
  });
  // Linking comes after the load, because the pointer is filled in while the scene is being built.
  Controller::Link(*bar, *view);
  EXPECT_EQ(view->CurrencyDisplayText()->GetText(), "0");
  player.data->WalletData()->GainCurrency(40);
  Seconds(TopBarView::TYPE_DURATION + 0.1);
  EXPECT_EQ(view->CurrencyDisplayText()->GetText(), "40");

  // The 40 coins gained flew up into the counter (4 coins) and have all landed.
  EXPECT_EQ(view->FlyingCoins(), 0);
  player.data->WalletData()->GainCurrency(500);
  // Read before any frame runs, so the coins must be counted as flying from the moment of the
  // gain.
  EXPECT_EQ(view->FlyingCoins(), TopBarView::MAX_FLYERS);  // at most 8, however many coins
  // Coins start one after another, so the wait covers one flight plus a stagger for each of the
  // possible flyers, with a small margin.
  Seconds(TopBarView::FLY_SECONDS + TopBarView::FLY_STAGGER * TopBarView::MAX_FLYERS + 0.05);
  EXPECT_EQ(view->FlyingCoins(), 0);
  // The coins' ping plays for gains only.
  std::vector<std::string> sounds;
  // Subscribing after the earlier flights keeps their sounds out of the list.
  auto listen = audio->PlaySoloAudioEvent().Subscribe(
      [&](const std::string& path, int, float, float) { sounds.push_back(path); });
  // Spending flies nothing; a small gain flies one coin.
  player.data->WalletData()->SetCurrencyAmount(100);
  EXPECT_EQ(view->FlyingCoins(), 0);
  player.data->WalletData()->GainCurrency(3);
  EXPECT_EQ(view->FlyingCoins(), 1);
  // The balance fell from 540 to 100 before this gain, so a single entry also proves that the drop
  // was silent.
  EXPECT_EQ(sounds, std::vector<std::string>{AudioGlobals::EFFECT_COIN});
  Seconds(0.5);

  EXPECT_EQ(asked, 0);  // asked for only when the popup opens
  view->SettingsButton()->Click();
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(popups->PopupsOpen(), 1);
  // The manager hands out the focused popup as a base type, so the cast also checks that the right
  // kind was opened.
  auto* settings = dynamic_cast<SettingsPopupModel*>(popups->CurrentlyFocussedPopup());
  ASSERT_NE(settings, nullptr);
  ASSERT_EQ(settings->SettingsButtonsData().size(), 1u);
  EXPECT_EQ(settings->SettingsButtonsData()[0].ButtonText.GetTranslation(), "Main menu");
}

}  // namespace
}  // namespace sumfire
