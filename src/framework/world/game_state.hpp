#pragma once
// Game states: one state at a time per game scene, each with an optional registered view
// that is started and ended with it.
//
// Order when switching: the running state's view ends, then the state; the new state is set
// up (OnSetupState), its view is told (PreStartStateView), the state starts (OnStartState)
// and finally its view starts (StartStateView).
//
// Ownership: the manager owns the running state; views are referred to weakly; the game is
// not owned (it owns the manager).

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/format.hpp"
#include "framework/core/method_permitter.hpp"
#include "framework/core/type.hpp"

namespace sumfire {

// Marker of the root models of game scenes and of models that act as a game for states.
class IGame {
 public:
  virtual ~IGame() = default;
};

template <typename T>
class GameStateManager;

template <typename T>
class GameState : public Object {
 public:
  GameState() = default;
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // Created when the state is set up; the state's views block its permissions.
  const std::shared_ptr<sumfire::MethodPermitter>& GetMethodPermitter() const {
    return _methodPermitter;
  }
  T* ParentGame() const { return _parentGame; }
  GameStateManager<T>* GetGameStateManager() const { return _gameStateManager; }

  void SetupState(T* game, GameStateManager<T>* manager) {
    _methodPermitter = std::make_shared<sumfire::MethodPermitter>();
    _parentGame = game;
    _gameStateManager = manager;
    OnSetupState();
  }
  void StartState() { OnStartState(); }
  // OnEndState, then the permitter is cleared (parked actions are dropped).
  void EndState() {
    OnEndState();
    if (_methodPermitter) _methodPermitter->Clear();
  }

 protected:
  virtual void OnSetupState() {}
  virtual void OnStartState() {}
  virtual void OnEndState() {}

 private:
  std::shared_ptr<sumfire::MethodPermitter> _methodPermitter;
  T* _parentGame = nullptr;
  GameStateManager<T>* _gameStateManager = nullptr;
};

template <typename T>
class IGameStateView {
 public:
  virtual ~IGameStateView() = default;
  virtual void PreStartStateView(const std::shared_ptr<GameState<T>>& state) = 0;
  virtual void StartStateView() = 0;
  virtual void EndStateView() = 0;
};

// Nested states: declared for games inside another game (the game itself defines none).
class ISubGameState {
 public:
  virtual ~ISubGameState() = default;
  virtual IGame* MasterGame() const = 0;
};
template <typename T, typename U>
class SubGameState : public GameState<T>, public ISubGameState {
 public:
  IGame* MasterGame() const override { return _masterGame; }
  void SetMasterGame(U* master) { _masterGame = master; }

 private:
  U* _masterGame = nullptr;
};

template <typename T>
class GameStateManager {
  static_assert(std::is_base_of_v<IGame, T>, "the game of game states is an IGame");

 public:
  explicit GameStateManager(T* game) : _game(game) {}
  GameStateManager(const GameStateManager&) = delete;
  GameStateManager& operator=(const GameStateManager&) = delete;
  ~GameStateManager() = default;

  // Registers the view of state class S, replacing an earlier one. Held weakly.
  template <typename S>
  void SetupStateView(const std::shared_ptr<IGameStateView<T>>& view) {
    static_assert(std::is_base_of_v<GameState<T>, S>, "views are registered for game states");
    _viewToGameState[Type::Of<S>()] = view;
  }

  template <typename S>
  void SetGameState() {
    static_assert(std::is_base_of_v<GameState<T>, S>, "S is a game state of this game");
    SetGameState(Type::Of<S>());
  }
  // Ends the running state (view first) and starts a new one of that class; none only ends.
  // Throws std::invalid_argument for a class that is not a creatable game state of this game.
  void SetGameState(Type gameStateType) {
    const engine::Lifetime life = _life;
    if (_currentGameState) {
      std::shared_ptr<GameState<T>> ending = std::move(_currentGameState);
      std::shared_ptr<IGameStateView<T>> endingView = std::move(_currentView);
      _currentGameState.reset();
      _currentView.reset();
      if (endingView) endingView->EndStateView();
      ending->EndState();
      if (!life.Alive()) return;
      _gameStateHistory.push_back(_currentType);
      _currentType = Type();
    }
    if (gameStateType.IsNone()) return;
    std::shared_ptr<GameState<T>> state = gameStateType.CreateAs<GameState<T>>();
    if (!state) {
      throw std::invalid_argument(engine::Format(
          "{0} is not a game state of this game with a default constructor", gameStateType.Name()));
    }
    _currentGameState = state;
    _currentType = gameStateType;
    state->SetupState(_game, this);
    if (!life.Alive() || _currentGameState != state) return;
    auto found = _viewToGameState.find(gameStateType);
    if (found != _viewToGameState.end()) {
      if (std::shared_ptr<IGameStateView<T>> view = found->second.lock()) {
        _currentView = view;
        view->PreStartStateView(state);
        if (!life.Alive() || _currentGameState != state) return;
      }
    }
    state->StartState();
    if (!life.Alive() || _currentGameState != state) return;
    if (std::shared_ptr<IGameStateView<T>> view = _currentView) view->StartStateView();
  }

  // Whether the running state is exactly of class S.
  template <typename S>
  bool IsCurrentGameState() const {
    return _currentGameState != nullptr && _currentType == Type::Of<S>();
  }
  const std::shared_ptr<GameState<T>>& CurrentGameState() const { return _currentGameState; }
  // Classes of the ended states, the most recent last.
  const std::vector<Type>& GameStateHistory() const { return _gameStateHistory; }
  T* Game() const { return _game; }

  // Ends the running state, empties the history and the view map, forgets the game.
  void Clean() {
    SetGameState(Type());
    _gameStateHistory.clear();
    _viewToGameState.clear();
    _game = nullptr;
  }

 private:
  std::vector<Type> _gameStateHistory;
  std::unordered_map<Type, std::weak_ptr<IGameStateView<T>>> _viewToGameState;
  std::shared_ptr<GameState<T>> _currentGameState;
  Type _currentType;
  std::shared_ptr<IGameStateView<T>> _currentView;
  T* _game;
  engine::LifeToken _life;
};

// A state view that is a behaviour of a scene object: disabled (no per-frame calls) while its
// state is not running.
template <typename T>
class MonoGameStateView : public engine::Behaviour, public IGameStateView<T> {
 public:
  MonoGameStateView() = default;
  MonoGameStateView(const MonoGameStateView& other) : engine::Behaviour(other) {}

  std::shared_ptr<GameState<T>> GetGameState() const { return _gameState.lock(); }

  void PreStartStateView(const std::shared_ptr<GameState<T>>& state) override {
    _gameState = state;
    OnPreStartStateView();
    SetEnabled(true);
  }
  void StartStateView() override { OnStartStateView(); }
  void EndStateView() override {
    OnEndStateView();
    SetEnabled(false);
    _gameState.reset();
  }

 protected:
  void OnCreated() override { SetEnabled(false); }
  virtual void OnPreStartStateView() {}
  virtual void OnStartStateView() {}
  virtual void OnEndStateView() {}

 private:
  std::weak_ptr<GameState<T>> _gameState;
};

}  // namespace sumfire
