#pragma once
// The names of the game's scenes, as registered with the engine.

namespace sumfire {

class SceneGlobals {
 public:
  static constexpr const char* CHARACTER_CUSTOMIZATION = "CharacterCustomizationScene";
  static constexpr const char* MAIN_MENU = "MenuScene";
  static constexpr const char* GAME = "GameScene";
  static constexpr const char* VS_GAME = "VsGameScene";
  // The scene the game starts with; no code switches to it.
  static constexpr const char* SPLASH = "SplashScene";
};

}  // namespace sumfire
