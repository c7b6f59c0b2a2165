// The popup manager: queue, stack and focus order with their events, CloseAll, refused
// requests; its view: templates by id, holders, backdrop, scale-out before destruction, and a
// popup without a template.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ui_fixture.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mvc_util.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/game_popup_view.hpp"
#include "ui/popups/mono_popup_manager_view.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/popups/popup_view_templates.hpp"

namespace sumfire {
namespace {

using State = BasePopupModel::PopupModelState;

// A popup that writes each of its hooks to a journal and can refuse to close. The journal is
// optional; when given, it must outlive the popup, because only a pointer to it is kept.
class TestPopup : public BasePopupModel {
 public:
  static constexpr const char* POPUP_ID = "TestPopup";
  // The id can be replaced so that a test can request a popup for which no view template is
  // registered.
  explicit TestPopup(std::string name, std::vector<std::string>* journal = nullptr,
                     std::string id = POPUP_ID)
      : _name(std::move(name)), _journal(journal), _id(std::move(id)) {}
  std::string PopupModelID() const override { return _id; }
  const std::string& Name() const { return _name; }
  bool mayClose = true;

 protected:
  void OnOpen() override { Note("open"); }
  void OnClose() override { Note("close"); }
  void OnFocusChanged(bool focus) override { Note(focus ? "focus" : "unfocus"); }
  // Refuses only the step to Closed, and only while mayClose is false. Opening and changing focus
  // are always allowed.
  bool CanEnterState(State state) override { return state != State::Closed || mayClose; }

 private:
  // Entries read "A open" or "A unfocus". Popups that share one journal leave their entries in
  // call order, which lets a test check how the hooks of two popups interleave.
  void Note(const std::string& what) {
    if (_journal) _journal->push_back(_name + " " + what);
  }
  std::string _name;
  std::vector<std::string>* _journal;
  std::string _id;
};

// Adds no behaviour of its own, so the timing the tests see is that of GamePopupView.
class TestPopupView : public GamePopupView {
 public:
  TestPopupView() = default;
  TestPopupView(const TestPopupView& other) : GamePopupView(other) {}
};

// Records the manager's events as "<event> <popup>".
struct Recorder {
  std::vector<std::string> events;
  std::vector<engine::Subscription> subscriptions;
  // The handlers capture this recorder, so it must not be copied or moved while its subscriptions
  // live. They also cast every popup to TestPopup without a check, so a watched manager may be
  // given no other kind.
  void Watch(PopupManagerModel& manager) {
    auto add = [this](engine::Event<BasePopupModel*>& event, std::string name) {
      subscriptions.push_back(event.Subscribe([this, name](BasePopupModel* p) {
        events.push_back(name + " " + static_cast<TestPopup*>(p)->Name());
      }));
    };
    add(manager.OpenedPopupEvent(), "opened");
    add(manager.PopupFocussedEvent(), "focussed");
    add(manager.PopupUnfocussedEvent(), "unfocussed");
    add(manager.LastPopupClosedEvent(), "last-closed");
  }
};

// The manager is declared first and so is destroyed last, after the recorder has let go of its
// subscriptions. TearDown closes what is still open while the journal and the recorder both exist,
// since closing still writes to them.
struct PopupManagerModelTest : ::testing::Test {
  std::shared_ptr<PopupManagerModel> manager = MakeModel<PopupManagerModel>();
  Recorder recorder;
  std::vector<std::string> journal;
  void SetUp() override { recorder.Watch(*manager); }
  void TearDown() override { DestroyManager(); }
  // The manager has no view here: the first Destroy only marks it.
  void DestroyManager() {
    manager->Destroy();
    manager->Destroy();
  }
  // All popups made here write to the fixture's one journal.
  std::shared_ptr<TestPopup> Popup(const std::string& name) {
    return MakeModel<TestPopup>(name, &journal);
  }
};

// The manager reports the focus before the opening, while the popup's own hooks run the other way
// round: "A open" comes before "A focus". When A closes, B is opened and focussed before A gets
// its close hook. "last-closed" is raised for B alone, because the queue had already supplied a
// successor when A went.
TEST_F(PopupManagerModelTest, QueuedPopupsOpenOneAfterTheOtherAndTheLastCloseIsAnnouncedOnce) {
  auto a = Popup("A"), b = Popup("B");
  manager->RequestPopup(a);
  manager->RequestPopup(b);
  EXPECT_EQ(manager->PopupsOpen(), 1);
  EXPECT_EQ(manager->PopupsInQueue(), 1);
  EXPECT_EQ(b->PopupState(), State::InRequest);
  a->Close();
  EXPECT_EQ(a->PopupState(), State::Closed);
  EXPECT_TRUE(a->IsDestroyed());
  EXPECT_EQ(manager->CurrentlyFocussedPopup(), b.get());
  b->Close();
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"focussed A", "opened A", "unfocussed A", "focussed B",
                                      "opened B", "unfocussed B", "last-closed B"}));
  EXPECT_EQ(journal, (std::vector<std::string>{"A open", "A focus", "A unfocus", "B open",
                                               "B focus", "A close", "B unfocus", "B close"}));
}

// Closing the stacked popup returns the focus to the one below, not to the queue. W opens only
// once the stack is empty, although it was requested before T.
TEST_F(PopupManagerModelTest, AStackedPopupTakesTheFocusAndGivesItBackWhileTheQueueWaits) {
  auto a = Popup("A"), waiting = Popup("W"), top = Popup("T");
  manager->RequestPopup(a);
  manager->RequestPopup(waiting);
  manager->RequestPopup(top, true);
  EXPECT_EQ(manager->PopupsOpen(), 2);
  EXPECT_EQ(manager->OpenPopups().back(), top.get());
  EXPECT_EQ(a->PopupState(), State::Unfocussed);
  EXPECT_EQ(top->PopupState(), State::Focussed);
  // Only the events of the closing order matter below. A then shows up as "focussed" without a
  // second "opened", because it never left the stack.
  recorder.events.clear();
  top->Close();
  EXPECT_EQ(manager->CurrentlyFocussedPopup(), a.get());
  EXPECT_EQ(waiting->PopupState(), State::InRequest);
  a->Close();
  EXPECT_EQ(waiting->PopupState(), State::Focussed);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"unfocussed T", "focussed A", "unfocussed A",
                                                       "focussed W", "opened W"}));
}

// With A and B open and W waiting, closing the stack first would let W open as soon as A went.
// Emptying the queue first prevents that, and B closes before A, so the last close is announced
// for A.
TEST_F(PopupManagerModelTest, CloseAllEmptiesTheQueueFirstAndAnnouncesTheLastCloseOnce) {
  auto a = Popup("A"), b = Popup("B"), waiting = Popup("W");
  manager->RequestPopup(a);
  manager->RequestPopup(waiting);
  manager->RequestPopup(b, true);
  manager->CloseAll();
  EXPECT_EQ(manager->PopupsOpen(), 0);
  EXPECT_EQ(manager->PopupsInQueue(), 0);
  // A popup dropped from the queue was never opened, so it is not moved to Closed and keeps the
  // state of its request.
  EXPECT_EQ(waiting->PopupState(), State::InRequest);
  EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "last-closed A"), 1);
  EXPECT_EQ(recorder.events.back(), "last-closed A");
}

// A loop that ran until no popup was open would never end with a popup that refuses, so CloseAll
// has to stop at the first refusal and leave that popup open.
TEST_F(PopupManagerModelTest, ARefusedCloseEndsCloseAllAndAUsedPopupCannotBeRequestedAgain) {
  auto stubborn = Popup("S");
  stubborn->mayClose = false;
  manager->RequestPopup(stubborn);
  manager->CloseAll();  // returns instead of spinning
  EXPECT_EQ(manager->PopupsOpen(), 1);
  stubborn->mayClose = true;
  stubborn->Close();
  stubborn->Close();  // closing a closed popup does nothing
  // This is a copy, taken after the popup has closed. Comparing it with the live list shows that
  // the second request raised no event at all.
  const auto before = recorder.events;
  manager->RequestPopup(stubborn);
  EXPECT_EQ(recorder.events, before);
  EXPECT_EQ(manager->PopupsOpen() + manager->PopupsInQueue(), 0);
}

// B is stacked on A, so B must go first, and the close of A is the last thing in the journal.
TEST_F(PopupManagerModelTest, DestroyingTheManagerClosesEveryPopupFromTheTop) {
  auto a = Popup("A"), b = Popup("B");
  manager->RequestPopup(a);
  manager->RequestPopup(b, true);
  DestroyManager();
  EXPECT_TRUE(a->IsDestroyed());
  EXPECT_TRUE(b->IsDestroyed());
  EXPECT_EQ(journal.back(), "A close");
}

// ---- the manager view -------------------------------------------------------------------

struct PopupViewTest : ui_test::UiFixture {
  std::shared_ptr<PopupManagerModel> manager;
  MonoPopupManagerView* view = nullptr;
  int viewsBuilt = 0;

  void SetUp() override {
    UiFixture::SetUp();
    // The template counts its calls, which lets a test tell a view that was moved from one that
    // was built anew. It captures the fixture, so it may not stay registered longer than the
    // fixture lives.
    PopupViewTemplates::Register(TestPopup::POPUP_ID, [this](engine::SceneObject& parent) {
      ++viewsBuilt;
      engine::SceneObject& root =
          ui::kit::Element(parent, "TestPopupView", {0.5f, 0.5f}, {0, 0}, {200, 200});
      return static_cast<GamePopupView*>(&root.AddComponent<TestPopupView>());
    });
    // The builder stores the manager's view in the fixture. It must have run by the time Load
    // returns, because the link below dereferences that pointer.
    Load("Popups", [this](engine::Scene& scene) {
      engine::SceneObject& canvas = scene.CreateObject("PopupCanvas");
      ui::kit::MakeCanvas(canvas, 0);
      engine::SceneObject& unfocussed = ui::kit::Stretched(canvas, "Unfocussed");
      engine::SceneObject& backdrop = ui::kit::Stretched(canvas, "Backdrop");
      auto& image = ui::kit::AddImage(backdrop, "");
      engine::SceneObject& focussed = ui::kit::Stretched(canvas, "Focussed");
      view = &canvas.AddComponent<MonoPopupManagerView>();
      // The holders are set before the model is linked, so the view already has places for its
      // popups when it gets its first one.
      view->SetHolders(&image, &unfocussed, &focussed);
    });
    manager = MakeModel<PopupManagerModel>();
    Controller::Link(*manager, *view);
  }
  // The manager closes its popups while the scene still stands. The template is then removed,
  // since it points into this fixture and a later popup with the same id would call into a dead
  // object.
  void TearDown() override {
    manager->Destroy();
    PopupViewTemplates::Unregister(TestPopup::POPUP_ID);
    UiFixture::TearDown();
  }
  // Gives null for a popup without a view, so a comparison with a holder fails as a plain mismatch
  // instead of crashing.
  engine::SceneObject* HolderOf(BasePopupModel& popup) {
    auto* popupView = MVCUtil::GetView<GamePopupView>(popup);
    return popupView != nullptr ? popupView->Object().Parent() : nullptr;
  }
};

// A goes from the focussed holder to the unfocussed one when B is stacked on it, and back when B
// closes. No time is run between the steps, so the holders and the backdrop have to change within
// the request or the close itself.
TEST_F(PopupViewTest, ViewsSitInTheHolderOfTheirFocusAndTheBackdropShowsWhilePopupsAreOpen) {
  EXPECT_FALSE(view->BackdropImage()->Object().ActiveSelf());
  auto a = MakeModel<TestPopup>("A"), b = MakeModel<TestPopup>("B");
  manager->RequestPopup(a);
  EXPECT_EQ(HolderOf(*a), view->FocussedPopupHolder());
  EXPECT_TRUE(view->BackdropImage()->Object().ActiveSelf());
  manager->RequestPopup(b, true);
  EXPECT_EQ(HolderOf(*a), view->UnfocussedPopupsHolder());
  EXPECT_EQ(HolderOf(*b), view->FocussedPopupHolder());
  EXPECT_EQ(view->FocussedPopupView(), MVCUtil::GetView<GamePopupView>(*b));
  b->Close();
  EXPECT_EQ(HolderOf(*a), view->FocussedPopupHolder());
  a->Close();
  EXPECT_FALSE(view->BackdropImage()->Object().ActiveSelf());
  // Two popups and four placements gave two builds: a change of focus moves the existing view and
  // does not build a new one.
  EXPECT_EQ(viewsBuilt, 2);
}

TEST_F(PopupViewTest, APopupScalesInAndItsObjectGoesOnlyAfterTheScaleOut) {
  auto a = MakeModel<TestPopup>("A");
  manager->RequestPopup(a);
  auto* popupView = MVCUtil::GetView<GamePopupView>(*a);
  ASSERT_NE(popupView, nullptr);
  // The reference turns false once the object is destroyed, so the object can be tested after its
  // view is gone. A plain pointer would dangle at that point.
  engine::ObjectRef<engine::SceneObject> object(&popupView->Object());
  // The view exists as soon as the request returns, but it starts at scale 0 and does not count as
  // open until the scale-in is done.
  EXPECT_FALSE(popupView->IsOpen());
  EXPECT_EQ(object->GetTransform().LocalScale().x, 0);
  Seconds(0.25);
  EXPECT_TRUE(popupView->IsOpen());
  EXPECT_NEAR(object->GetTransform().LocalScale().x, 1, 1e-4);

  a->Close();
  EXPECT_TRUE(a->IsDestroyed());  // the model goes at once
  // Three frames are fewer than the scale-out needs, so the object must still be there, although
  // its model is already destroyed.
  Frames(3);
  ASSERT_TRUE(object);  // the object stays while it scales out
  Seconds(0.25);
  EXPECT_FALSE(object);
}

// Without a view the user would have nothing to press, and the popup would block the queue for
// good. It is therefore closed during the request, which also raises the last-closed event once
// and hides the backdrop again.
TEST_F(PopupViewTest, APopupWithoutATemplateIsClosedSoNothingStaysBehind) {
  int lastClosed = 0;
  auto sub = manager->LastPopupClosedEvent().Subscribe([&](BasePopupModel*) { ++lastClosed; });
  auto orphan = MakeModel<TestPopup>("O", nullptr, "NoSuchPopup");
  manager->RequestPopup(orphan);
  EXPECT_EQ(orphan->PopupState(), State::Closed);
  EXPECT_EQ(manager->PopupsOpen(), 0);
  EXPECT_EQ(lastClosed, 1);
  EXPECT_FALSE(view->BackdropImage()->Object().ActiveSelf());
  EXPECT_TRUE(log->Contains("no popup view template for NoSuchPopup"));
}

// The views are destroyed with their scene while the models live on in the test. Closing
// afterwards must destroy the model at once, with no scale-out to wait for. The fixture's view
// pointer may not be used after the scene has changed.
TEST_F(PopupViewTest, TheSceneUnloadingFirstLeavesTheModelsSafeToClose) {
  auto a = MakeModel<TestPopup>("A");
  manager->RequestPopup(a);
  Frames(2);
  app->Scenes().Register("Empty", [](engine::Scene&) {});
  app->LoadScene("Empty");
  Frames(1);
  a->Close();  // its view went with the scene
  EXPECT_TRUE(a->IsDestroyed());
}

}  // namespace
}  // namespace sumfire
