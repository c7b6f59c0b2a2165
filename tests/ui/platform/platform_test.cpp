// The online service button and its popups: the badge, the service popup with the player's
// name and avatar, the sign-in warning, signing in through the profile popup, the leaderboard
// screen and sharing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../ui_fixture.hpp"
#include "engine/core/clipboard.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mvc_util.hpp"
#include "services/online/gpgs_login_module.hpp"
#include "services/online/local_game_service.hpp"
#include "services/online/platform_globals.hpp"
#include "ui/platform/leaderboard_popup.hpp"
#include "ui/platform/platform_button_model.hpp"
#include "ui/platform/platform_button_view.hpp"
#include "ui/platform/platform_services.hpp"
#include "ui/platform/profile_popup.hpp"
#include "ui/platform/store_globals.hpp"
#include "ui/popups/generic_popup_view.hpp"
#include "ui/popups/popup_view_templates.hpp"

namespace sumfire {
namespace {

using services::GPGSLoginModule;
using services::LocalGameService;

// The members are shared by all tests here: the popup manager, the installed service screens, the
// login module, and a log of popup ids in the order they opened. Closing a popup does not remove
// its id from the log.
struct PlatformTest : ui_test::UiFixture {
  std::shared_ptr<PopupManagerModel> manager;
  LocalGameService::Installation screens;
  std::shared_ptr<GPGSLoginModule> login;
  std::vector<std::string> opened;
  engine::Subscription openedSub;

  void SetUp() override {
    UiFixture::SetUp();
    // The service and the login state are shared across tests, so both are reset before the login
    // module is created. The profile file lies under this test's data folder.
    LocalGameService::ResetInstance(dataRoot / services::ProfileStore::DATABASE_FILE_NAME);
    GPGSLoginModule::ResetForNewRun();
    PopupViewTemplates::Register(GenericPopupModel::POPUP_ID, [](engine::SceneObject& parent) {
      return static_cast<GamePopupView*>(GenericPopupView::BuildTemplate(parent));
    });
    RegisterPlatformPopupTemplates();
    manager = LoadPopupScene("Platform");
    // The screens need the manager they open popups on, and the manager comes from the loaded
    // scene, so this order is fixed.
    screens = InstallPlatformServiceScreens(manager);
    openedSub = manager->OpenedPopupEvent().Subscribe(
        [this](BasePopupModel* popup) { opened.push_back(popup->PopupModelID()); });
    login = std::make_shared<GPGSLoginModule>();
  }
  void TearDown() override {
    // The subscription captures this fixture, so it ends before the manager goes. The screens and
    // the login module are released next, and the service is reset only after two more frames have
    // let remaining work run out.
    openedSub.Reset();
    manager->Destroy();
    screens.Reset();
    login.reset();
    Frames(2);
    LocalGameService::ResetInstance();
    GPGSLoginModule::ResetForNewRun();
    UiFixture::TearDown();
  }
  engine::ui::InputSystem& Input() { return *app->Service<engine::ui::InputSystem>(); }
  void Tap(const char* name) {
    // A failed tap leaves only this helper; the calling test carries on, so the name is printed to
    // show which tap was missed.
    ASSERT_TRUE(Input().TapObject(ActiveScene(), name)) << name;
    Frames(2);
  }
  // Expected texts go through the same localization as the popups, so the checks follow the loaded
  // table instead of fixed wording.
  static std::string Localized(const char* key) {
    return localization::Localization::Instance().Localize(key).GetTranslation();
  }
};

TEST_F(PlatformTest, TheServicePopupFollowsSigningInAndOutWithNameBadgeAndAvatar) {
  auto button = MakeModel<GooglePlayPlatformButtonModel>(login, manager);
  EXPECT_EQ(button->PlatformID(), "GPGS");
  EXPECT_TRUE(button->UsesActiveBadge());
  EXPECT_FALSE(button->ActiveBadgeState());
  std::vector<bool> badge;
  // The subscription is declared after the vector it writes to, so it is destroyed first.
  auto badgeSub = button->ActiveBadgeStateSetEvent().Subscribe([&](bool b) { badge.push_back(b); });

  button->Use();
  Seconds(0.3);
  auto popup = button->OpenPopup();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->Title().GetTranslation(), Localized("platform_gpgs_name"));
  EXPECT_EQ(popup->Description().GetTranslation(), "-");
  EXPECT_EQ(popup->IconSprite(), "Sprites/Platforms/gpgs");
  EXPECT_EQ(popup->Size(), GenericPopupModel::GenericSize::Large);
  EXPECT_TRUE(popup->HasLoginButton());
  EXPECT_TRUE(popup->HasCloseButton());
  button->Use();  // while open: nothing
  EXPECT_EQ(opened, std::vector<std::string>{"GenericPopup"});

  // The leaderboards while signed out: the warning instead of the screen.
  const auto buttons = popup->GenericButtons();
  // These buttons are kept for the whole test. The same callback gives a warning while signed out
  // and opens the leaderboard once signed in, so it must look at the login state when clicked, not
  // when the popup was built.
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].Type, GenericPopupModel::ButtonType::Neutral);
  buttons[0].ButtonClickCallback();
  Seconds(0.3);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "GenericPopup");
  auto* warning = dynamic_cast<GenericPopupModel*>(manager->CurrentlyFocussedPopup());
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->Title().GetTranslation(), Localized("please_signed_in"));
  EXPECT_NE(warning->Description().GetTranslation().find(Localized("leaderboards")),
            std::string::npos);
  warning->Close();
  Seconds(0.3);

  // Sign in through the popup's button: the profile popup asks for a name and a picture.
  Tap("LoginButton");
  Seconds(0.3);
  ASSERT_EQ(opened.back(), "ProfilePopup");
  // The text goes to the name field without a tap on it first, so the field must already have
  // focus. The two leading spaces are dropped and Backspace removes the final bracket, which gives
  // the username checked below.
  Input().TypeText("  <b>Mia</b>");
  Frames(2);
  Input().PressKey(engine::ui::Key::Backspace);
  Frames(2);
  Tap("Avatar3");
  Tap("ProfileConfirmButton");
  Seconds(0.3);
  EXPECT_TRUE(login->IsLoggedIn());
  EXPECT_EQ(login->Username(), "<b>Mia</b");
  EXPECT_TRUE(button->ActiveBadgeState());
  EXPECT_EQ(badge.back(), true);
  EXPECT_EQ(popup->Description().GetTranslation(), "<b>Mia</b");
  // Rich text must be off here, or a name containing tags would be shown formatted instead of as
  // typed.
  EXPECT_FALSE(popup->DescriptionRichText());
  EXPECT_EQ(popup->IconSprite(), "Sprites/Avatars/avatar_3");

  // Signed in, the leaderboards open.
  buttons[0].ButtonClickCallback();
  Seconds(0.3);
  EXPECT_EQ(opened.back(), "LeaderboardPopup");
  manager->CurrentlyFocussedPopup()->Close();
  Seconds(0.3);

  // Signing out from the same button.
  Tap("LoginButton");
  // When signed in, the same button signs out at once, without asking for a profile.
  EXPECT_FALSE(login->IsLoggedIn());
  EXPECT_FALSE(button->ActiveBadgeState());
  EXPECT_EQ(popup->Description().GetTranslation(), "-");
  EXPECT_EQ(popup->IconSprite(), "Sprites/Platforms/gpgs");

  popup->Close();
  Seconds(0.3);
  // The button must let go of a closed popup; otherwise a later Use would still count it as open
  // and do nothing.
  EXPECT_FALSE(button->OpenPopup());
  button->Destroy();
}

TEST_F(PlatformTest, TheLeaderboardListsTheBestTenWithThePlayersRowHighlightedAndNamesAsTyped) {
  auto& service = LocalGameService::Instance();
  std::function<void(const std::optional<LocalGameService::ProfileChoice>&)> answer;
  // Stands in for the profile popup: it keeps the service's callback so the test can answer by
  // hand. Calling answer before a login has asked for a profile would throw, as the function is
  // still empty.
  auto prompt = service.Install([&](auto a) { answer = a; }, {});
  for (int i = 0; i < 12; ++i) {
    login->Login({});
    answer(
        LocalGameService::ProfileChoice{i == 4 ? "<color=red>Zoe" : "P" + std::to_string(i), ""});
    // Scores run from 100 to 210 in steps of 10. Sorted downwards, row 0 is P11, row 7 is the
    // player from round 4 with 140, and row 9 is P2 with 120; P0 and P1 drop off the list of ten.
    service.ReportScore(100 + i * 10, services::GPGSIds::leaderboard_campaign_levels_beaten, {});
  }
  // Signing in again with a name already used must bring back the same user, since the highlighted
  // row is found by the local user's id.
  login->Logout();
  login->Login({});
  answer(LocalGameService::ProfileChoice{"<color=red>Zoe", ""});
  prompt.Reset();

  auto popup = MakeModel<LeaderboardPopupModel>(LeaderboardPopupModel::LoadBoards(),
                                                service.LocalUser()->id);
  manager->RequestPopup(popup, true);
  Seconds(0.3);
  auto* view = MVCUtil::GetView<LeaderboardPopupView>(*popup);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->RowName(0), "P11");
  EXPECT_EQ(view->RowName(7), "<color=red>Zoe");
  EXPECT_TRUE(view->RowHighlighted(7));
  EXPECT_FALSE(view->RowHighlighted(0));
  EXPECT_EQ(view->RowName(9), "P2");
  // The other boards have no scores yet.
  Tap("BoardTab2");
  // Tab names count from 1 and the selected board from 0, so BoardTab2 is board 1.
  EXPECT_EQ(popup->SelectedBoard(), 1);
  EXPECT_EQ(view->RowName(0), "");
}

TEST_F(PlatformTest, EachShareCopiesTheTextAndCallsItsOwnCallbackOnceAfterTheWait) {
  int first = 0;
  int second = 0;
  StoreGlobals::ShareGame(*app, [&] { ++first; });
  StoreGlobals::ShareGame(*app, [&] { ++second; });
  // Read before any frame has run, so the text must be copied during the call itself.
  const std::string text = engine::Clipboard::Of(*app).GetText();
  EXPECT_EQ(text, Localized("game_share_message") + "\n" + StoreGlobals::GOOGLE_PLAY_STORE_LINK);
  Frames(1);
  // After one frame neither callback may have run; after four in all, both have. Two separate
  // counters show that the second share does not replace the first one's callback.
  EXPECT_EQ(first + second, 0);
  EXPECT_NE(ActiveScene().Find("ShareToast"), nullptr);
  Frames(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // Waiting past the toast's lifetime also shows that the callback is not repeated when the toast
  // goes.
  Seconds(StoreGlobals::TOAST_SECONDS + 0.2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(ActiveScene().Find("ShareToast"), nullptr);
}

TEST_F(PlatformTest, TheButtonViewShowsTheBadgeAndSurvivesEitherSideGoingFirst) {
  engine::SceneObject& canvas = ActiveScene().CreateObject("Menu");
  ui::kit::MakeCanvas(canvas, 0);
  auto button = MakeModel<GooglePlayPlatformButtonModel>(login, manager);
  auto& view = PlatformButtonView::Build(canvas, {1, 1}, {-60, -60});
  Controller::Link(*button, view);
  ASSERT_NE(view.BadgeImage(), nullptr);
  EXPECT_TRUE(view.BadgeImage()->Object().ActiveSelf());
  EXPECT_TRUE(view.PlatformDataAsset().has_value());
  // The badge stays visible while signed out and differs only in colour, so the signed-out colour
  // is copied now for comparison after the login.
  const engine::Color off = view.BadgeImage()->GetColor();
  std::function<void(const std::optional<LocalGameService::ProfileChoice>&)> answer;
  auto prompt = LocalGameService::Instance().Install([&](auto a) { answer = a; }, {});
  login->Login({});
  answer(LocalGameService::ProfileChoice{"Ada", ""});
  EXPECT_NE(view.BadgeImage()->GetColor().g, off.g);
  Tap("PlatformButton");
  EXPECT_TRUE(button->OpenPopup());

  // The model goes first: the view goes with it; a login change afterwards reaches nobody.
  button->Destroy();
  Frames(2);
  // This login change would reach a destroyed model if its subscription had outlived it.
  login->Logout();
  EXPECT_EQ(ActiveScene().Find("Menu/PlatformButton"), nullptr);

  // The view goes first (its object destroyed): the model lives on and still follows.
  auto second = MakeModel<GooglePlayPlatformButtonModel>(login, manager);
  auto& view2 = PlatformButtonView::Build(canvas, {1, 1}, {-60, -60});
  Controller::Link(*second, view2);
  // The reference view2 must not be used after this; only the model is checked from here on.
  view2.Object().Destroy();
  Frames(2);
  login->Login({});
  answer(LocalGameService::ProfileChoice{"Ada", ""});
  EXPECT_TRUE(second->ActiveBadgeState());
  second->Destroy();
  // The prompt serves both halves of the test and writes to the local answer, so it is released
  // only at the end.
  prompt.Reset();
}

}  // namespace
}  // namespace sumfire
