/*
 * Checks the order in which a manager sets up, starts and ends game states together with the views
 * registered for them. Setting a state ends the running one, view first, and then builds a new
 * instance of the requested class. States and views write to the recorder of one shared game, so a
 * whole switch is compared as a single string. Views are registered by state class and have to be
 * set up before the state is started, because the manager looks for one during the switch.
 */
#include "framework/world/game_state.hpp"

#include <gtest/gtest.h>

#include "engine/core/application.hpp"
#include "world_test_support.hpp"

namespace sumfire::testing {
namespace {

struct TestGame : IGame {
  Recorder recorder;
};

// The hooks reach the recorder through ParentGame(), so the manager has to attach the game before
// it runs the setup hook.
class LoggingState : public GameState<TestGame> {
 public:
  virtual std::string Name() const = 0;

 protected:
  void OnSetupState() override { ParentGame()->recorder.Add(Name() + ".setup"); }
  void OnStartState() override { ParentGame()->recorder.Add(Name() + ".start"); }
  void OnEndState() override { ParentGame()->recorder.Add(Name() + ".end"); }
};
class LevelState final : public LoggingState {
 public:
  std::string Name() const override { return "Level"; }
};
class MenuState final : public LoggingState {
 public:
  std::string Name() const override { return "Menu"; }
};

class LoggingView final : public IGameStateView<TestGame> {
 public:
  explicit LoggingView(Recorder& recorder) : _recorder(recorder) {}
  // The cast holds because the tests register this view for LevelState alone, which derives from
  // LoggingState.
  void PreStartStateView(const std::shared_ptr<GameState<TestGame>>& state) override {
    _recorder.Add("view.pre(" + static_cast<LoggingState*>(state.get())->Name() + ")");
    lastState = state;
  }
  void StartStateView() override { _recorder.Add("view.start"); }
  void EndStateView() override { _recorder.Add("view.end"); }
  std::weak_ptr<GameState<TestGame>> lastState;

 private:
  // Not owned. The tests declare the game before the view, so the recorder outlives it.
  Recorder& _recorder;
};

TEST(GameStateManagerTest, SwitchingOrderWithAndWithoutViews) {
  TestGame game;
  GameStateManager<TestGame> manager(&game);
  auto view = std::make_shared<LoggingView>(game.recorder);
  manager.SetupStateView<LevelState>(view);

  manager.SetGameState<LevelState>();
  // The view learns of its state between setup and start, so it meets a state that is set up but
  // not yet running, and its own start comes last.
  EXPECT_EQ(game.recorder.text, "Level.setup|view.pre(Level)|Level.start|view.start|");
  EXPECT_TRUE(manager.IsCurrentGameState<LevelState>());
  // Holding the old state keeps its address in use, so the later comparison with a new instance
  // cannot be fooled by reused memory.
  auto first = manager.CurrentGameState();
  EXPECT_EQ(first->GetGameStateManager(), &manager);
  game.recorder.text.clear();

  // Leaving goes in the reverse order of starting: the view ends before its state does.
  manager.SetGameState<MenuState>();  // no view registered: no view calls
  EXPECT_EQ(game.recorder.text, "view.end|Level.end|Menu.setup|Menu.start|");
  game.recorder.text.clear();

  manager.SetGameState<LevelState>();
  manager.SetGameState<LevelState>();  // the running class again: a fresh instance
  EXPECT_EQ(game.recorder.text,
            "Menu.end|Level.setup|view.pre(Level)|Level.start|view.start|"
            "view.end|Level.end|Level.setup|view.pre(Level)|Level.start|view.start|");
  EXPECT_NE(manager.CurrentGameState(), first);
  // Four calls leave three entries: setting the running class again makes a new instance but adds
  // nothing to the history.
  EXPECT_EQ(
      (manager.GameStateHistory()),
      (std::vector<Type>{Type::Of<LevelState>(), Type::Of<MenuState>(), Type::Of<LevelState>()}));
  game.recorder.text.clear();

  // An empty Type asks for no state, so the running one ends and nothing is set up after it.
  manager.SetGameState(Type());  // none only ends
  EXPECT_EQ(game.recorder.text, "view.end|Level.end|");
  EXPECT_EQ(manager.CurrentGameState(), nullptr);
  manager.Clean();
  EXPECT_TRUE(manager.GameStateHistory().empty());
  EXPECT_EQ(manager.Game(), nullptr);
}

TEST(GameStateManagerTest, EndingAStateDropsItsParkedActionsAndAFreedViewIsSkipped) {
  TestGame game;
  GameStateManager<TestGame> manager(&game);
  {
    auto view = std::make_shared<LoggingView>(game.recorder);
    // The manager does not keep the view alive. Once the block closes, the registration finds
    // nothing and the state runs without view calls.
    manager.SetupStateView<LevelState>(view);
  }  // the view is gone before its state starts
  manager.SetGameState<LevelState>();
  EXPECT_EQ(game.recorder.text, "Level.setup|Level.start|");
  auto permitter = manager.CurrentGameState()->GetMethodPermitter();
  MethodPermitter::Signaller release;
  // Blocks id 1 and fills in the signaller that lifts the block again.
  permitter->BlockPermission(1, release);
  bool ran = false;
  // Parked rather than run, because id 1 is blocked at this point.
  permitter->ExecuteWhenPermitted(1, [&] { ran = true; });
  manager.SetGameState<MenuState>();
  // Lifting the block would run the action if it were still parked; the end of the state has
  // already dropped it.
  release();
  EXPECT_FALSE(ran);
}

// Derives from a valid state but keeps a pure method, so it cannot be instantiated.
class AbstractState : public GameState<TestGame> {
 public:
  virtual void Pure() = 0;
};

TEST(GameStateManagerTest, AClassThatIsNoCreatableStateIsRefused) {
  TestGame game;
  GameStateManager<TestGame> manager(&game);
  EXPECT_THROW(manager.SetGameState(Type::Of<AbstractState>()), std::invalid_argument);
  // A component can be created but is not a game state, the opposite case to the abstract class
  // above.
  EXPECT_THROW(manager.SetGameState(Type::Of<LivesComp>()), std::invalid_argument);
}

class SceneStateView final : public MonoGameStateView<TestGame> {
 public:
  int updates = 0;

 protected:
  // Runs while the behaviour is enabled, so the count shows in which frames the view was active.
  void OnUpdate(float) override { ++updates; }
  // Reads the state during the start hook, which requires the base class to have stored it by
  // then.
  void OnStartStateView() override { GetGameState()->ParentGame()->recorder.Add("mono.start"); }
};

TEST(GameStateManagerTest, ABehaviourViewIsDisabledWhileItsStateIsNotRunning) {
  engine::Application app;
  app.Scenes().Register("test", [](engine::Scene&) {});
  app.LoadScene("test");
  auto& view = app.ActiveScene()->CreateObject("stateView").AddComponent<SceneStateView>();
  // Disabled as soon as it is added, before any manager knows of it.
  EXPECT_FALSE(view.Enabled());
  TestGame game;
  GameStateManager<TestGame> manager(&game);
  // The scene owns the component; the manager gets it through the interface and does not keep it
  // alive.
  manager.SetupStateView<LevelState>(view.SharedAs<IGameStateView<TestGame>>());
  app.Advance(0.1);
  EXPECT_EQ(view.updates, 0);
  manager.SetGameState<LevelState>();
  EXPECT_TRUE(view.Enabled());
  app.Advance(0.1);
  EXPECT_EQ(view.updates, 1);
  manager.SetGameState<MenuState>();
  EXPECT_FALSE(view.Enabled());
  // Ending also clears the view's state, so code outside the running phase has to expect null
  // here.
  EXPECT_EQ(view.GetGameState(), nullptr);
  app.Advance(0.1);
  EXPECT_EQ(view.updates, 1);
  // The view's entry follows the start of its state. No end entry appears for it, because it
  // overrides the start hook alone.
  EXPECT_EQ(game.recorder.text,
            "Level.setup|Level.start|mono.start|Level.end|Menu.setup|Menu.start|");
}

}  // namespace
}  // namespace sumfire::testing
