// The generic popup's view: what it shows and hides, its buttons in order (the sign-in button
// first), and the buttons doing what they say.

#include <gtest/gtest.h>

#include <memory>

#include "../ui_fixture.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mvc_util.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/generic_popup_view.hpp"
#include "ui/popups/mono_popup_manager_view.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/popups/popup_view_templates.hpp"

namespace sumfire {
namespace {

using BT = GenericPopupModel::ButtonType;
using localization::LocalizedString;

// A login service that is never signed in and refuses every attempt with a message. It answers
// inside the call, so a test can follow the path from the sign-in button to the message popup
// without waiting.
class FakeLogin final : public services::ILoginModule {
 public:
  engine::Event<bool>& LoginStateChangedEvent() override { return _changed; }
  bool IsLoggedIn() const override { return false; }
  // The callback runs before Login returns, so whatever it opens is already there on the line
  // after the click. An empty callback is skipped, because calling an empty std::function would
  // throw.
  void Login(LoginCallback callback) override {
    if (callback) callback(false, "The game service is not reachable.");
  }
  void Logout() override {}

 private:
  engine::EventSource<bool> _changed;
};

struct GenericPopupTest : ui_test::UiFixture {
  std::shared_ptr<PopupManagerModel> manager;

  // The template has to be registered before a popup is requested, because the manager's view
  // looks up the view to build by the popup's id.
  void SetUp() override {
    UiFixture::SetUp();
    PopupViewTemplates::Register(GenericPopupModel::POPUP_ID, [](engine::SceneObject& parent) {
      return static_cast<GamePopupView*>(GenericPopupView::BuildTemplate(parent));
    });
    manager = LoadPopupScene("Popups");
  }
  // The manager goes first, while the scene and app of the base fixture still exist for its
  // popups' views.
  void TearDown() override {
    manager->Destroy();
    UiFixture::TearDown();
  }
  // Requests the popup stacked, so it opens even when an earlier popup of the same test is still
  // up instead of waiting in the queue. The 0.3 seconds let the scale-in finish before the view is
  // used.
  GenericPopupView* Open(const std::shared_ptr<GenericPopupModel>& popup) {
    manager->RequestPopup(popup, true);
    Seconds(0.3);
    return MVCUtil::GetView<GenericPopupView>(*popup);
  }
};

TEST_F(GenericPopupTest, AnEmptyDescriptionIsHiddenUntilOneIsSetAndTheCloseButtonFollowsTheModel) {
  auto popup = GenericPopupModel::BuildPopup(LocalizedString("Title")).Result();
  GenericPopupView* view = Open(popup);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->DescriptionObject()->ActiveSelf());
  EXPECT_FALSE(view->IconObject()->ActiveSelf());
  EXPECT_FALSE(view->OptionalCloseButton()->Object().ActiveSelf());
  // The popup is already open here, so the view has to react to the model's change. Going back to
  // the empty string must hide the object again, not leave an empty text showing.
  popup->SetDescription(LocalizedString("Now there is more to say."));
  EXPECT_TRUE(view->DescriptionObject()->ActiveSelf());
  popup->SetDescription(LocalizedString::Empty());
  EXPECT_FALSE(view->DescriptionObject()->ActiveSelf());

  auto closable = GenericPopupModel::BuildPopup(LocalizedString("T")).AddCloseButton().Result();
  EXPECT_TRUE(Open(closable)->OptionalCloseButton()->Object().ActiveSelf());
}

// Four builder calls give only two button instances: the sign-in button is kept apart from them,
// and the kind with the value 9 has no template. "Go" is therefore at index 0 and "No" at index 1.
TEST_F(GenericPopupTest, ButtonsComeInOrderWithTheSignInButtonFirstAndDoWhatTheySay) {
  auto login = std::make_shared<FakeLogin>();
  int positive = 0;
  auto popup = GenericPopupModel::BuildPopup(LocalizedString("T"), LocalizedString("D"))
                   .SetLoginButton(login)
                   .AddGenericButton(BT::Positive, LocalizedString("Go"), [&] { ++positive; })
                   .AddGenericButton(static_cast<BT>(9), LocalizedString("Bad"), [] {})
                   .AddGenericCloseButton(BT::Negative, LocalizedString("No"))
                   .Result();
  GenericPopupView* view = Open(popup);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->ButtonInstances().size(), 2u);  // the unknown kind is skipped
  EXPECT_TRUE(log->Contains("no button template is defined for the button type 9"));
  // The sign-in button is not in ButtonInstances, so it is reached through the shared parent,
  // where it must be child 0, ahead of "Go".
  auto* holder = view->ButtonInstances()[0]->Object().Parent();
  EXPECT_EQ(holder->Child(0)->Name(), "LoginButton");
  EXPECT_EQ(ui::kit::ButtonText(*view->ButtonInstances()[0].Get()), "Go");

  // Enter presses the positive button: it calls back and the popup stays.
  view->PositiveButton()->Click();
  EXPECT_EQ(positive, 1);
  EXPECT_EQ(manager->PopupsOpen(), 1);

  // A sign-in that ends with a message shows it in a popup of its own, on top.
  holder->Child(0)->GetComponent<engine::ui::Button>()->Click();
  EXPECT_EQ(manager->PopupsOpen(), 2);
  auto* message = dynamic_cast<GenericPopupModel*>(manager->CurrentlyFocussedPopup());
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->Description().GetTranslation(), "The game service is not reachable.");
  // The message is closed first, so that the count of 0 further down can only come from the
  // popup's own close button.
  message->Close();

  view->ButtonInstances()[1]->Click();  // the close button
  EXPECT_EQ(manager->PopupsOpen(), 0);
  // The test's shared pointer keeps the model object alive after it is destroyed, so its state can
  // still be asked for.
  EXPECT_TRUE(popup->IsDestroyed());
}

// A name applies to the button added just before it and to no other: "BoardsButton" goes to the
// first, and the second falls back to the name of its kind.
TEST_F(GenericPopupTest, ButtonsAreNamedByTheirKindUnlessGivenAName) {
  auto popup = GenericPopupModel::BuildPopup(LocalizedString("T"))
                   .NameLastButton("Ignored")  // no button yet: nothing to name
                   .AddGenericButton(BT::Neutral, LocalizedString("Boards"), [] {})
                   .NameLastButton("BoardsButton")
                   .AddGenericButton(BT::Neutral, LocalizedString("More"), [] {})
                   .Result();
  GenericPopupView* view = Open(popup);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->ButtonInstances().size(), 2u);
  EXPECT_EQ(view->ButtonInstances()[0]->Object().Name(), "BoardsButton");
  EXPECT_EQ(view->ButtonInstances()[1]->Object().Name(), "NeutralButton");
}

// The helper makes the request itself, so Open is not used and the test has to let the scale-in
// time pass on its own. PositiveButton must resolve to "Yes", which the counter shows.
TEST_F(GenericPopupTest, AreYouSureStacksWithYesAndNo) {
  int yes = 0;
  auto popup =
      PopupUtils::RequestAreYouSurePopup(*manager, LocalizedString("Leave?"), [&] { ++yes; });
  Seconds(0.3);
  auto* view = MVCUtil::GetView<GenericPopupView>(*popup);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->ButtonInstances().size(), 2u);
  EXPECT_EQ(popup->Size(), GenericPopupModel::GenericSize::Large);
  EXPECT_EQ(ui::kit::ButtonText(*view->ButtonInstances()[0].Get()), "Yes");
  EXPECT_EQ(ui::kit::ButtonText(*view->ButtonInstances()[1].Get()), "No");
  view->PositiveButton()->Click();
  EXPECT_EQ(yes, 1);
}

}  // namespace
}  // namespace sumfire
