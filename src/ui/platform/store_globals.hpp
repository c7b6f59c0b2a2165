#pragma once
// The store page of the game and sharing it. On a desktop the share text (the translated
// "game_share_message", a line break, the store page address) goes to the clipboard and a
// short note says so. Each share calls its own completion callback once, 30 ms after the share
// was offered; a later share never takes over an earlier one's callback.

#include <functional>
#include <string>

namespace sumfire::engine {
class Application;
}

namespace sumfire {

struct StoreGlobals {
  static constexpr const char* GOOGLE_PLAY_PACKAGE = "org.sumfire.game";
  static constexpr const char* GOOGLE_PLAY_STORE_LINK = "https://sumfire.org/play/org.sumfire.game";
  static constexpr double SHARE_WAIT_SECONDS = 0.03;
  static constexpr double TOAST_SECONDS = 2.0;
  static constexpr const char* SHARE_MESSAGE_KEY = "game_share_message";
  static constexpr const char* SHARE_COPIED_KEY = "game_share_copied";

  // The share text in the current language.
  static std::string ShareText();
  // Offers the share on the application.
  static void ShareGame(engine::Application& app, std::function<void()> completionCallback);
};

}  // namespace sumfire
