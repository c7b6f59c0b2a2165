/*
 * Checks that views in a scene mirror the entities they are linked to, and that factories build
 * and link such views, either on their own or on request. The fixture loads an application with
 * one empty scene; a test makes an entity, joins it to a view with Controller::Link and reads the
 * view's scene object. Linking applies the model's values immediately, while later changes are
 * checked after Frame() has advanced the application. Factories watch entities through a filter,
 * which has to be gone before the base fixture counts live filters at tear-down.
 */
#include "framework/world/entity_view.hpp"

#include <gtest/gtest.h>

#include "engine/core/application.hpp"
#include "engine/core/camera.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mvc_util.hpp"
#include "framework/world/camera_utils.hpp"
#include "framework/world/camera_view.hpp"
#include "framework/world/view_factory.hpp"
#include "world_test_support.hpp"

namespace sumfire::testing {
namespace {

using engine::Vector3;

// Compares each component with an absolute tolerance. A failure is reported at these lines and not
// at the caller, so the failing call has to be found from the printed values.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class ViewTest : public WorldTest {
 protected:
  void SetUp() override {
    // The base goes first: it empties the entity tracker and seeds the shared random source before
    // any scene exists.
    WorldTest::SetUp();
    app = std::make_unique<engine::Application>();
    // The scene has to be registered under its name before LoadScene can ask for it. Its builder
    // is empty, so each test starts without scene objects of its own.
    app->Scenes().Register("world", [](engine::Scene&) {});
    app->LoadScene("world");
  }
  void TearDown() override {
    // Entities go while the application and its scene still exist. The application follows, so the
    // scene's components are torn down before the base class counts live filters.
    EntityTracker::Instance().Reset();
    app.reset();
    WorldTest::TearDown();
  }
  // Dereferences the active scene unchecked, which relies on SetUp having loaded one.
  engine::Scene& Scene() { return *app->ActiveScene(); }
  void Frame() { app->Advance(1.0 / 60); }

  std::unique_ptr<engine::Application> app;
};

TEST_F(ViewTest, AnEntityViewFollowsItsEntityThroughAParent) {
  auto& parent = Scene().CreateObject("parent");
  // The parent is moved and scaled so that world and local placement differ. A view writing (1, 2,
  // 0) as its local position would land at (10 + 2 * 1, 2 * 2) = (12, 4, 0) and fail the check
  // below.
  parent.GetTransform().SetLocalPosition({10, 0, 0});
  parent.GetTransform().SetLocalScale({2, 2, 1});
  auto& view = Scene().CreateObject("view", &parent).AddComponent<EntityView>();
  auto entity = MakeEntity<EntityModel>(Vector3{1, 2, 0}, Vector3{0, 0, 90}, Vector3{3, 3, 1});
  Controller::Link(*entity, view);
  // Placed at once when linked.
  engine::Transform& placed = view.Object().GetTransform();
  ExpectNear(placed.Position(), {1, 2, 0});
  EXPECT_NEAR(placed.EulerAngles().z, 90.0f, 1e-3f);
  // Position and angles are compared in world terms but scale in local terms: the parent's factor
  // 2 is not divided out of the 3.
  ExpectNear(placed.LocalScale(), {3, 3, 1});  // entity scale + delta scale 0
  EXPECT_EQ(view.SelfModel(), entity);

  // The entity moves from y 2 to 2 + 5 = 7, while its rotation is replaced, not added to.
  entity->GetModelTransform()->TranslatePosition(0, 5, 0);
  entity->GetModelTransform()->SetRotZ(45);
  Frame();
  ExpectNear(placed.Position(), {1, 7, 0});
  EXPECT_NEAR(placed.EulerAngles().z, 45.0f, 1e-3f);
  // The view's own offset is added on top of the entity's position: x becomes 1 + 0.5 = 1.5.
  view.ViewDeltaTransform()->SetPosX(0.5f);
  Frame();
  ExpectNear(placed.Position(), {1.5f, 7, 0});
}

TEST_F(ViewTest, IgnoringTheTransformFreezesTheViewUntilCleared) {
  auto& view = Scene().CreateObject("view").AddComponent<EntityView>();
  auto entity = MakeEntity<EntityModel>();
  Controller::Link(*entity, view);
  // The flag holds back the copying, not the model. The entity is at (4, 4, 0) all along, so the
  // first frame after clearing the flag moves the view there without another model change.
  view.IgnoreModelTransform = true;
  entity->GetModelTransform()->SetPos({4, 4, 0});
  Frame();
  ExpectNear(view.Object().GetTransform().Position(), {0, 0, 0});
  view.IgnoreModelTransform = false;
  Frame();
  ExpectNear(view.Object().GetTransform().Position(), {4, 4, 0});
  // Destroying the entity tears the view down with its scene object.
  entity->Destroy();
  // Both effects show before any frame runs. The scene object is marked as destroyed but still
  // readable here; the frame that follows runs with it in that condition, and the view is not
  // touched afterwards.
  EXPECT_EQ(view.SelfModel(), nullptr);
  EXPECT_TRUE(view.Object().IsDestroyed());
  Frame();
}

TEST_F(ViewTest, TheCameraViewStaysTenUnitsInFrontAndCarriesTheSize) {
  auto& object = Scene().CreateObject("camera");
  // The camera component is added before the view, which finds it on the same scene object.
  auto& camera = object.AddComponent<engine::Camera>(5.0f);
  auto& view = object.AddComponent<CameraView>();
  EXPECT_EQ(view.Camera(), &camera);
  // The first argument serves as the starting size and, as the clamp at the end of the test shows,
  // as the upper limit too.
  auto model = MakeEntity<CameraModel>(8.0f, Vector3{2, 3, 0});
  Controller::Link(*model, view);
  ExpectNear(object.GetTransform().Position(), {2, 3, -10});
  EXPECT_FLOAT_EQ(view.GetOrthographicSize(), 8.0f);
  model->SetOrtographicSize(6.0f);
  model->GetModelTransform()->SetPosX(-1);
  Frame();
  ExpectNear(object.GetTransform().Position(), {-1, 3, -10});
  EXPECT_FLOAT_EQ(camera.OrthographicSize(), 6.0f);

  // While unchained, neither position nor size reaches the camera, but the model keeps the new
  // values. Chaining again therefore brings both x 7 and size 3 with the next frame.
  view.SetCameraChainedToView(false);
  model->SetOrtographicSize(3.0f);
  model->GetModelTransform()->SetPosX(7);
  Frame();
  ExpectNear(object.GetTransform().Position(), {-1, 3, -10});
  EXPECT_FLOAT_EQ(camera.OrthographicSize(), 6.0f);
  view.SetCameraChainedToView(true);
  Frame();
  ExpectNear(object.GetTransform().Position(), {7, 3, -10});
  EXPECT_FLOAT_EQ(camera.OrthographicSize(), 3.0f);
  // The size is clamped to the maximum.
  model->SetOrtographicSize(100.0f);
  // The limits are applied in the model's setter, so they show without a frame: 100 becomes the
  // constructor's 8, and -1 becomes 0.
  EXPECT_FLOAT_EQ(model->OrthographicSize(), 8.0f);
  model->SetOrtographicSize(-1.0f);
  EXPECT_FLOAT_EQ(model->OrthographicSize(), 0.0f);
}

// Spawn points and edge tests use the aspect of the screen the camera is shown on.
TEST_F(ViewTest, TheCameraViewCarriesTheScreenAspectToItsModel) {
  app->SetScreenSize({1000, 500});
  auto& object = Scene().CreateObject("camera");
  object.AddComponent<engine::Camera>(5.0f);
  auto& view = object.AddComponent<CameraView>();
  auto model = MakeEntity<CameraModel>(4.0f);
  Controller::Link(*model, view);
  // Linking alone carries the aspect over, 1000 / 500 = 2. With size 4 the half width is 4 * 2 =
  // 8, which the two points at 8.01 and 7.99 enclose.
  EXPECT_FLOAT_EQ(model->ScreenAspect(), 2.0f);
  EXPECT_TRUE(CameraUtils::IsOutsideOfOrthographic(*model, {8.01f, 0, 0}, 0));
  EXPECT_FALSE(CameraUtils::IsOutsideOfOrthographic(*model, {7.99f, 0, 0}, 0));
  // A resize after linking reaches the model through a frame, not through another link.
  app->SetScreenSize({540, 960});
  Frame();
  EXPECT_FLOAT_EQ(model->ScreenAspect(), 540.0f / 960.0f);
}

// A plain factory that puts its views on new scene objects.
class ObjectViewFactory final : public BaseViewFactory<EnemyModel, EntityView> {
 public:
  ObjectViewFactory(engine::Scene& scene, bool automatic)
      : BaseViewFactory(automatic), _scene(scene) {}
  // Counts constructions, so a test can tell a refused request from one that built a view.
  int constructed = 0;
  bool refuseAll = false;

 protected:
  // Makes the view without linking it; the base class does that after this returns. The scene owns
  // the new object, and the factory hands out a plain pointer.
  EntityView* ConstructViewForModel(EnemyModel*) override {
    ++constructed;
    return &_scene.CreateObject("enemyView").AddComponent<EntityView>();
  }
  bool IsModelValidForViewCreation(EnemyModel*) override { return !refuseAll; }

 private:
  // Held by reference, so the scene has to outlive the factory.
  engine::Scene& _scene;
};

TEST_F(ViewTest, AnAutomaticFactoryCreatesExactlyOneLinkedViewBeforeItsEvent) {
  ObjectViewFactory factory(Scene(), true);
  std::string seen;
  // The subscription is kept in a variable so that it lasts for the whole test. The callback notes
  // what is true at the moment of the event: the link exists from both sides and the view already
  // stands at the entity's position.
  auto onCreatedViewForModel =
      factory.CreatedViewForModelEvent().Subscribe([&](EnemyModel* model, EntityView* view) {
        seen += MVCUtil::HasView(*model) ? "linked," : "unlinked,";
        seen += view->SelfModel().get() == model ? "own," : "other,";
        const Vector3 placed = view->Object().GetTransform().Position();
        seen += placed == Vector3{3, 1, 0} ? "placed" : "unplaced";
      });
  // The constructor adds the tag and component and registers the entity last, so the factory's
  // filter sees it complete and the view exists once MakeModel returns.
  auto enemy = MakeModel<EnemyModel>(Vector3{3, 1, 0});
  EXPECT_EQ(factory.constructed, 1);
  EXPECT_EQ(seen, "linked,own,placed");
  // More changes that keep the entity in the filter do not create more views.
  enemy->GetModelTags()->AddTag("more");
  EXPECT_EQ(factory.constructed, 1);
  // A plain entity is not of the factory's class.
  auto plain = Entity();
  EXPECT_EQ(factory.constructed, 1);
}

TEST_F(ViewTest, ManualCreationSkipsLinkedOrInvalidEntities) {
  // Made before the factory, so it is already in the filter when the automatic state is turned on.
  auto first = MakeModel<EnemyModel>();
  ObjectViewFactory factory(Scene(), false);
  // Turning automatic on does not create views for entities already in the filter.
  factory.SetAutomaticState(true);
  EXPECT_EQ(factory.constructed, 0);
  EXPECT_NE(factory.CreateViewForModel(first.get()), nullptr);
  EXPECT_EQ(factory.CreateViewForModel(first.get()), nullptr);  // has a view now
  // An entity linked by hand is skipped by the automatic factory.
  factory.SetAutomaticState(false);
  // Created with the automatic state off, so that it has no view yet when it is linked by hand.
  auto second = MakeModel<EnemyModel>();
  auto& handView = Scene().CreateObject("hand").AddComponent<EntityView>();
  Controller::Link(*second, handView);
  factory.SetAutomaticState(true);
  // The new tag changes the entity while the factory is automatic; the existing link is what keeps
  // it from getting a second view.
  second->GetModelTags()->AddTag("x");
  EXPECT_EQ(factory.CreateViewForModel(second.get()), nullptr);
  factory.refuseAll = true;
  auto third = MakeModel<EnemyModel>();
  // Still one: the view made for the first entity. The second was linked by hand and the third was
  // refused by the validity hook.
  EXPECT_EQ(factory.constructed, 1);
  // Released: refuses quietly and lets go of its filter.
  factory.Release();
  // Clearing the refusal leaves the release as the reason for the null result below.
  factory.refuseAll = false;
  EXPECT_EQ(factory.CreateViewForModel(third.get()), nullptr);
  // Checked while the factory object is still in scope, so Release() and not the destructor must
  // have dropped the filter.
  EXPECT_EQ(EntityFilter<EnemyModel>::LiveFilterCount(), 0u);
}

class EnemyViewFactory final : public BaseMonoViewFactory<EnemyModel, EntityView> {
 public:
  // Not owned; the template must stay alive while the factory can build views. It is asked for per
  // model, so it may be set after the component was added.
  EntityView* viewTemplate = nullptr;
  std::string log;

 protected:
  const EntityView* GetViewTemplateForModel(EnemyModel*) override { return viewTemplate; }
  void OnViewConstructedForModel(EnemyModel*, EntityView* view) override {
    log += view->Object().Name() + ";";
  }
  // EnemyModel adds this tag in its constructor before it registers, so every enemy passes the
  // rule from the start.
  FilterRules CreateFilterRulesForFactory() override {
    return FilterRules::CreateHasAnyTagsFilter("enemy");
  }
};

TEST_F(ViewTest, AMonoFactoryCopiesItsTemplateAndStopsWithItsSceneObject) {
  // This local holds the template for the whole test, since the factory keeps no more than a raw
  // pointer to its component.
  auto templateRoot = engine::SceneObject::CreateTemplate("EnemyView");
  auto& templateView = templateRoot->AddComponent<EntityView>();
  templateView.IgnoreModelTransform = false;
  auto& factoryObject = Scene().CreateObject("factory");
  auto& factory = factoryObject.AddComponent<EnemyViewFactory>();
  factory.viewTemplate = &templateView;
  ASSERT_NE(factory.Factory(), nullptr);

  auto enemy = MakeModel<EnemyModel>(Vector3{1, 1, 0});
  // The copy's object carries the template object's name.
  EXPECT_EQ(factory.log, "EnemyView;");
  auto* view = MVCUtil::GetView<EntityView>(*enemy);
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view, &templateView);
  EXPECT_FALSE(view->Object().IsTemplate());
  ExpectNear(view->Object().GetTransform().Position(), {1, 1, 0});

  // Keeps the component's memory valid, so that the factory can still be queried after its scene
  // object is gone.
  std::shared_ptr<EnemyViewFactory> keep = factory.SharedAs<EnemyViewFactory>();  // memory only
  factoryObject.Destroy();
  Frame();
  EXPECT_EQ(factory.Factory(), nullptr);
  auto later = MakeModel<EnemyModel>();
  EXPECT_FALSE(MVCUtil::HasView(*later));
  EXPECT_EQ(factory.CreateViewForModel(later.get()), nullptr);
  EXPECT_EQ(EntityFilter<EnemyModel>::LiveFilterCount(), 0u);
}

}  // namespace
}  // namespace sumfire::testing
