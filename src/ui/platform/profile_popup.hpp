#pragma once
// The sign-in popup of the local game service: the player types a name (1 to 20 printable
// characters, spaces around it trimmed) and picks one of the avatar pictures. Choosing an
// existing profile's name signs in to that profile. The answer is given exactly once: the
// choice on confirming, none when the popup closes otherwise.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "framework/core/marked_constants.hpp"

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "services/online/local_game_service.hpp"
#include "ui/popups/base_popup_model.hpp"
#include "ui/popups/game_popup_view.hpp"

namespace sumfire::engine {
class SceneObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace sumfire::engine

namespace sumfire {

class ProfilePopupModel final : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, ProfilePopupModel, POPUP_ID, "ProfilePopup");
  using Answer =
      std::function<void(const std::optional<services::LocalGameService::ProfileChoice>&)>;

  // The avatar pictures a player may pick, in order.
  static const std::vector<std::string>& AvatarPictures();

  ProfilePopupModel(Answer answer, std::vector<std::string> knownNames = {});

  std::string PopupModelID() const override { return POPUP_ID; }

  engine::Event<>& ChangedEvent() { return _changedEvent; }
  const std::string& Name() const { return _name; }
  // Typed text is added while the name stays within 20 characters; control characters are
  // dropped.
  void Type(const std::string& text);
  // Removes the last character.
  void Backspace();
  void SetName(std::string name);
  int SelectedAvatar() const { return _selectedAvatar; }
  void SelectAvatar(int index);
  // Profiles already kept on this device (names to pick).
  const std::vector<std::string>& KnownNames() const { return _knownNames; }
  bool CanConfirm() const;
  // Answers with the choice and closes; nothing when the name is not valid.
  void Confirm();

 protected:
  void OnClose() override;

 private:
  void Respond(const std::optional<services::LocalGameService::ProfileChoice>& choice);

  engine::EventSource<> _changedEvent;
  Answer _answer;
  std::vector<std::string> _knownNames;
  std::string _name;
  int _selectedAvatar = 0;
};

class ProfilePopupView final : public GamePopupView {
 public:
  static ProfilePopupView* BuildTemplate(engine::SceneObject& parent);
  ProfilePopupView() = default;
  ProfilePopupView(const ProfilePopupView& other) : GamePopupView(other) {}

  engine::ui::Button* PositiveButton() const override { return _confirmButton.Get(); }
  engine::ui::Text* NameText() const { return _nameText.Get(); }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void Show();

  engine::ObjectRef<engine::ui::Button> _confirmButton;
  engine::ObjectRef<engine::ui::Button> _backButton;
  engine::ObjectRef<engine::ui::Text> _nameText;
  engine::ObjectRef<engine::SceneObject> _knownHolder;
  std::vector<engine::ObjectRef<engine::ui::Button>> _avatarButtons;
  std::vector<engine::ObjectRef<engine::ui::Image>> _avatarFrames;
  std::weak_ptr<ProfilePopupModel> _model;
  engine::Subscription _changed, _typed, _keys, _confirmClick, _backClick;
  std::vector<engine::Subscription> _avatarClicks, _knownClicks;
};

}  // namespace sumfire
