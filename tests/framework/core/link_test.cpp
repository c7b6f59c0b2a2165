// Controller links between models and plain views.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/controller.hpp"
#include "framework/core/method_permitter.hpp"
#include "framework/core/mvc_util.hpp"
#include "test_support.hpp"

namespace sumfire {
namespace {

using testing::LivesLikeComp;
using testing::Record;
using testing::RecordingModel;
using testing::RecordingView;
using testing::TakeLog;
using Log = std::vector<std::string>;

// The call log is shared between tests, so it is emptied before each one to keep older entries out
// of the exact comparisons.
class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override { TakeLog(); }
};

// Gives ToString a fixed text, because the errors thrown by Link are compared word for word and
// contain the names of both sides.
class NamedModel : public RecordingModel {
 public:
  // The base class is initialised first and gets a copy of the name; only then is the parameter
  // moved into the member.
  explicit NamedModel(std::string name) : RecordingModel(name), _text(std::move(name)) {}
  std::string ToString() const override { return _text; }

 private:
  std::string _text;
};

// Looks its model up while being set up.
class InspectingView : public RecordingView {
 public:
  std::shared_ptr<RecordingModel> modelSeenInPreReady;
  std::shared_ptr<RecordingModel> modelSeenInReady;
  // Stays None when the model or its component is not found in OnViewReady, so a failed lookup
  // also fails the later check for Active.
  ModelComponentState livesStateInReady = ModelComponentState::None;

 protected:
  void OnPreViewReady() override {
    RecordingView::OnPreViewReady();
    modelSeenInPreReady = MVCUtil::GetModel<RecordingModel>(*this);
  }
  void OnViewReady() override {
    RecordingView::OnViewReady();
    modelSeenInReady = MVCUtil::GetModel<RecordingModel>(*this);
    if (modelSeenInReady) {
      if (auto lives = modelSeenInReady->GetComponent<LivesLikeComp>())
        livesStateInReady = lives->ComponentState();
    }
  }
};

TEST_F(LinkTest, LinkSetsUpViewModelViewThenRaisesSetupAndDestroyTearsTheViewDownAround) {
  auto model = MakeModel<RecordingModel>("m");
  model->AddComponent<LivesLikeComp>();
  InspectingView view;
  // Drops whatever creating the model and adding the component recorded, so the next comparison
  // covers linking alone.
  TakeLog();
  auto link = Controller::Link(*model, view);
  // Link has already raised its setup event by the time it returns. This late handler is therefore
  // not called, which is why its entry is missing from the expected log.
  auto onControllerSetup = link->ControllerSetupEvent().Subscribe(
      [](IAbstractController*) { Record("ControllerSetupEvent"); });
  // The order matters to code in these hooks: the component is enabled before OnModelReady, and
  // the model is complete before OnViewReady. In OnPreViewReady the view can find its model, but
  // the components are not ready yet.
  EXPECT_EQ(TakeLog(), (Log{"OnPreViewReady:view", "Ready:lives", "Enabled:lives", "OnModelReady:m",
                            "ModelReadyEvent:m", "OnViewReady:view"}));
  EXPECT_EQ(view.modelSeenInPreReady, model) << "the link is known in OnPreViewReady";
  EXPECT_EQ(view.modelSeenInReady, model);
  EXPECT_EQ(view.livesStateInReady, ModelComponentState::Active);
  EXPECT_EQ(model->LinkingController(), link);
  // Model, link and view share one permitter, so it can be reached from either side of the link.
  EXPECT_EQ(link->GetMethodPermitter(), model->GetMethodPermitter());
  EXPECT_EQ(view.LinkingController()->GetMethodPermitter(), model->GetMethodPermitter());
  EXPECT_TRUE(MVCUtil::HasView(*model));
  EXPECT_TRUE(MVCUtil::HasModel(view));

  std::vector<std::string> destroyedViews;
  auto onViewDestroyed = view.ViewDestroyedEvent().Subscribe(
      [&](BaseView* v) { destroyedViews.push_back(v->ToString()); });
  model->Destroy();
  // Teardown runs from the model outwards: first its event and hook, then its components are
  // disabled and removed, and the view comes last.
  EXPECT_EQ(TakeLog(), (Log{"DestroyEvent:m", "OnModelDestroy:m", "Disabled:lives", "Removed:lives",
                            "OnViewDestroy:view"}));
  EXPECT_EQ(destroyedViews, Log{"view"});
  EXPECT_EQ(view.LinkingController(), nullptr);
  EXPECT_FALSE(MVCUtil::HasModel(view));
  EXPECT_FALSE(MVCUtil::HasView(*model));
  // The test still holds the link, so the object outlives the teardown, but it no longer refers to
  // a model or a view.
  EXPECT_EQ(link->CoreModel(), nullptr);
  EXPECT_FALSE(link->HasView());
  // Destroying the link again, or the view, does nothing.
  link->Destroy();
  view.DestroyView();
  EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(LinkTest, SetupEventIsTheLastStepOfLinking) {
  auto model = MakeModel<RecordingModel>("m");
  RecordingView view;
  bool viewReadyBeforeSetupEvent = false;
  // Asked for before there is a link, so the callback waits. When it runs, the newest log entry
  // must be the view's OnViewReady, which shows that waiting callbacks come after that hook.
  MVCUtil::GetView<RecordingView>(*model, [&](RecordingView* v) {
    const Log log = testing::CallLog();
    viewReadyBeforeSetupEvent = v == &view && !log.empty() && log.back() == "OnViewReady:view";
  });
  Controller::Link(*model, view);
  EXPECT_TRUE(viewReadyBeforeSetupEvent);
}

TEST_F(LinkTest, LinkingAnAlreadyLinkedSideThrowsAndChangesNothing) {
  auto first = MakeModel<NamedModel>("Ship");
  auto second = MakeModel<NamedModel>("Enemy");
  RecordingView view1("ShipView");
  RecordingView view2("OtherView");
  auto link = Controller::Link(*first, view1);
  TakeLog();

  try {
    Controller::Link(*first, view2);
    ADD_FAILURE() << "expected a throw";
  } catch (const std::logic_error& e) {
    // The message names the side that is already taken first, then its partner. Here that is the
    // model Ship; in the next case it is the view ShipView.
    EXPECT_STREQ(e.what(), "Ship already has view ShipView connected to it!");
  }
  try {
    Controller::Link(*second, view1);
    ADD_FAILURE() << "expected a throw";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "ShipView already has model Ship connected to it!");
  }
  // Both refusals come before any hook has run: nothing is logged, the first link is intact, and
  // the two free sides stay unlinked and not set up.
  EXPECT_EQ(TakeLog(), Log{});
  EXPECT_EQ(first->LinkingController(), link);
  EXPECT_EQ(MVCUtil::GetView<RecordingView>(*first), &view1);
  EXPECT_EQ(view2.LinkingController(), nullptr);
  EXPECT_EQ(second->LinkingController(), nullptr);
  EXPECT_FALSE(second->IsSetUp());

  // TryLink: a model with a view gives its existing link and changes nothing.
  std::shared_ptr<Controller> existing;
  // False means that no link was made; the out parameter then holds the link the model already
  // had, not null.
  EXPECT_FALSE(Controller::TryLink(*first, view2, existing));
  EXPECT_EQ(existing, link);
  EXPECT_EQ(view2.LinkingController(), nullptr);
  // The view side is not examined first: an already linked view throws.
  EXPECT_THROW(Controller::TryLink(*second, view1), std::logic_error);
  std::shared_ptr<Controller> made;
  // This also shows that the failed attempts above left both sides free to be linked.
  EXPECT_TRUE(Controller::TryLink(*second, view2, made));
  EXPECT_EQ(second->LinkingController(), made);
}

TEST_F(LinkTest, WaitingForAViewCallsBackOnceAfterOnViewReady) {
  auto model = MakeModel<RecordingModel>("m");
  RecordingView view;
  int calls = 0;
  RecordingView* seen = nullptr;
  MVCUtil::GetView<RecordingView>(*model, [&](RecordingView* v) {
    ++calls;
    seen = v;
    Record("Callback");
  });
  // A callback that asks for a view class the link does not have receives none.
  int wrongCalls = 0;
  // Starts as a non-null marker that is compared but not dereferenced, so a null at the end can
  // only have been written by the callback.
  InspectingView* wrongSeen = reinterpret_cast<InspectingView*>(&wrongCalls);
  MVCUtil::GetView<InspectingView>(*model, [&](InspectingView* v) {
    ++wrongCalls;
    wrongSeen = v;
  });
  // Without a link the request is stored; the callback is not run early with null.
  EXPECT_EQ(calls, 0);
  TakeLog();
  Controller::Link(*model, view);
  const Log log = TakeLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Callback");
  EXPECT_EQ(log[log.size() - 2], "OnViewReady:view");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, &view);
  // The request for the wrong class is still answered once, with null, so such callbacks have to
  // check their argument.
  EXPECT_EQ(wrongCalls, 1);
  EXPECT_EQ(wrongSeen, nullptr);

  // After linking the callback runs at once.
  int later = 0;
  // The right view adds 1 and anything else adds 100, so a total of 1 proves a single call with
  // the right pointer. Two right calls would give 2.
  MVCUtil::GetView<RecordingView>(*model, [&](RecordingView* v) { later += v == &view ? 1 : 100; });
  EXPECT_EQ(later, 1);
  model->Destroy();
  EXPECT_EQ(calls, 1);
}

TEST_F(LinkTest, DestroyingTheLinkDirectlyStillTearsTheModelDown) {
  auto model = MakeModel<RecordingModel>("m");
  RecordingView view;
  auto link = Controller::Link(*model, view);
  TakeLog();
  link->Destroy();
  EXPECT_TRUE(model->IsDestroyed());
  // The same model and view steps as when the model is destroyed. No component entries appear
  // because this model was given none.
  EXPECT_EQ(TakeLog(), (Log{"DestroyEvent:m", "OnModelDestroy:m", "OnViewDestroy:view"}));
}

TEST_F(LinkTest, ViewFreedBeforeItsModelIsNeverCalledAgain) {
  auto model = MakeModel<RecordingModel>("m");
  {
    // The view is freed at the end of this block while the model and its link live on.
    auto view = std::make_unique<RecordingView>("short");
    Controller::Link(*model, *view);
  }
  TakeLog();
  // The two queries differ on purpose: a true HasView does not promise a usable view, so callers
  // must still check the result of GetView for null.
  EXPECT_TRUE(MVCUtil::HasView(*model)) << "the link still remembers a view";
  EXPECT_EQ(MVCUtil::GetView<RecordingView>(*model), nullptr) << "but never hands out a freed one";
  model->Destroy();
  EXPECT_TRUE(model->IsDestroyed());
  // There is no OnViewDestroy entry: the model is torn down fully, and the freed view is left out.
  EXPECT_EQ(TakeLog(), (Log{"DestroyEvent:m", "OnModelDestroy:m"}));
}

TEST_F(LinkTest, ModelFreedBeforeItsViewLeavesTheViewUnlinkedButSafe) {
  RecordingView view;
  {
    auto model = MakeModel<RecordingModel>("m");
    Controller::Link(*model, view);
    // An explicit teardown before the model is freed, which also resets the view's side of the
    // link.
    model->Destroy();
  }
  EXPECT_EQ(view.LinkingController(), nullptr);
  EXPECT_EQ(MVCUtil::GetModel<RecordingModel>(view), nullptr);
  // A fresh model can link to the view again.
  auto next = MakeModel<RecordingModel>("n");
  EXPECT_NO_THROW(Controller::Link(*next, view));
  EXPECT_EQ(MVCUtil::GetModel<RecordingModel>(view), next);
}

TEST_F(LinkTest, ModelFreedWithoutTeardownReleasesItsView) {
  RecordingView view;
  {
    auto model = MakeModel<RecordingModel>("m");
    // Here Destroy is not called. Letting go of the last owner at the end of the block must be
    // enough to unlink the view, which also means that neither the view nor the link may keep the
    // model alive.
    Controller::Link(*model, view);
  }
  EXPECT_EQ(view.LinkingController(), nullptr);
  EXPECT_FALSE(MVCUtil::HasModel(view));
  auto next = MakeModel<RecordingModel>("n");
  Controller::Link(*next, view);
  EXPECT_EQ(MVCUtil::GetModel<RecordingModel>(view), next);
}

}  // namespace
}  // namespace sumfire
