/*
 * Lets the player type or pick a name, choose an avatar and sign in. Key presses, typed text and
 * clicks go from the view to the model, which checks them, changes its own state and raises its
 * changed event; the view then redraws everything from the model in Show. The result leaves
 * through a single answer callback, which Confirm calls with a choice and any other close with
 * none. The view is first built as a template and its handlers are attached only when it is linked
 * to a model.
 */
#include "ui/platform/profile_popup.hpp"

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mvc_util.hpp"
#include "localization/localization_system.hpp"
#include "services/online/profile_store.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_frame.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;
using services::ProfileStore;

namespace {

constexpr Vector2 FRAME_SIZE{460, 560};
constexpr float AVATAR = 58;
constexpr float AVATAR_GAP = 6;
// Three chips of 128 with gaps of 8 take 3 * 128 + 2 * 8 = 400, the full width of the holder built
// for them.
constexpr std::size_t KNOWN_SHOWN = 3;

}  // namespace

// --- Model -------------------------------------------------------------------------------

const std::vector<std::string>& ProfilePopupModel::AvatarPictures() {
  // The order matters: the selected index, the view's avatar buttons and the path sent with the
  // answer all refer to positions in this list.
  static const std::vector<std::string> pictures = {
      "Sprites/Avatars/avatar_1", "Sprites/Avatars/avatar_2", "Sprites/Avatars/avatar_3",
      "Sprites/Avatars/avatar_4", "Sprites/Avatars/avatar_5", "Sprites/Avatars/avatar_6"};
  return pictures;
}

ProfilePopupModel::ProfilePopupModel(Answer answer, std::vector<std::string> knownNames)
    : _answer(std::move(answer)), _knownNames(std::move(knownNames)) {}

// Adds text character by character, so the limit counts characters and not bytes. With 18 in the
// name and five printable ones typed, the first two are added and the rest dropped. Unprintable
// characters are skipped without using up room. If either text cannot be split into characters,
// nothing changes.
void ProfilePopupModel::Type(const std::string& text) {
  const auto typed = ProfileStore::Characters(text);
  auto present = ProfileStore::Characters(_name);
  if (!typed || !present) return;
  bool changed = false;
  for (const auto& character : *typed) {
    if (present->size() >= ProfileStore::MAX_NAME_LENGTH) break;
    if (!ProfileStore::IsPrintable(character)) continue;
    _name += character;
    // Kept in step with the name, as its size is what the limit is checked against.
    present->push_back(character);
    changed = true;
  }
  if (changed) _changedEvent.Raise();
}

void ProfilePopupModel::Backspace() {
  if (_name.empty()) return;
  // In UTF-8 the bytes after a character's first have the form 10xxxxxx, so the loop steps back
  // over them to the lead byte. For a name ending in C3 A9 it passes A9, stops at C3 and both
  // bytes go; cutting one byte would leave broken text.
  std::size_t end = _name.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(_name[end]) & 0xC0) == 0x80) --end;
  _name.erase(end);
  _changedEvent.Raise();
}

// Replaces the name through Type, so a picked name meets the same limit and filter as a typed one.
void ProfilePopupModel::SetName(std::string name) {
  _name.clear();
  Type(name);
  // Raised here as well because Type stays silent when it adds nothing, and the cleared name must
  // still be shown.
  _changedEvent.Raise();
}

// Ignoring indexes outside the list keeps the selection valid, which Confirm relies on when it
// looks up the picture. Picking the current avatar again raises no event.
void ProfilePopupModel::SelectAvatar(int index) {
  if (index < 0 || index >= static_cast<int>(AvatarPictures().size()) || index == _selectedAvatar)
    return;
  _selectedAvatar = index;
  _changedEvent.Raise();
}

bool ProfilePopupModel::CanConfirm() const {
  return ProfileStore::CleanName(_name).has_value();
}

// The choice must be given before Close, because closing runs OnClose, which answers with none if
// the callback is still there.
void ProfilePopupModel::Confirm() {
  const auto name = ProfileStore::CleanName(_name);
  if (!name) return;
  Respond(services::LocalGameService::ProfileChoice{
      *name, AvatarPictures()[static_cast<std::size_t>(_selectedAvatar)]});
  Close();
}

// Runs on each close; after a confirmed choice the callback is already used up and this does
// nothing.
void ProfilePopupModel::OnClose() {
  Respond(std::nullopt);
}

void ProfilePopupModel::Respond(
    const std::optional<services::LocalGameService::ProfileChoice>& choice) {
  if (!_answer) return;
  // The callback is taken out and the member cleared before the call, so a close or confirm
  // started from inside the answer finds nothing left to call. A moved-from function is not
  // guaranteed to be empty, hence the explicit null.
  Answer answer = std::move(_answer);
  _answer = nullptr;
  answer(choice);
}

// --- View --------------------------------------------------------------------------------

ProfilePopupView* ProfilePopupView::BuildTemplate(SceneObject& parent) {
  PopupFrame frame = PopupFrame::Build(parent, ProfilePopupModel::POPUP_ID, FRAME_SIZE);
  auto& loc = localization::Localization::Instance();
  frame.title->SetLocalizedString(loc.Localize("profile_title"));
  SceneObject& content = *frame.content;

  SceneObject& hintHolder = kit::Element(content, "NameHint", {0.5f, 1}, {0, -18}, {380, 32});
  kit::KeyLabel(hintHolder, "NameHintText", "profile_name_hint", kit::BODY_FONT - 3, kit::MIST);

  SceneObject& field = kit::Element(content, "NameField", {0.5f, 1}, {0, -68}, {380, 58});
  kit::AddImage(field, kit::CARD, kit::WHITE);
  SceneObject& textHolder = kit::Stretched(field, "Name", 10);
  auto& name = textHolder.AddComponent<engine::ui::Text>("", kit::TITLE_FONT, kit::INK);
  // Rich text is off so that markup characters in a name appear as typed.
  name.SetRichText(false);
  name.SetRaycastTarget(false);

  SceneObject& avatarsLabel =
      kit::Element(content, "AvatarsLabel", {0.5f, 1}, {0, -122}, {380, 32});
  kit::KeyLabel(avatarsLabel, "AvatarsLabelText", "profile_pick_avatar", kit::BODY_FONT - 3,
                kit::MIST);
  auto& view = frame.root->AddComponent<ProfilePopupView>();
  const auto& pictures = ProfilePopupModel::AvatarPictures();
  // Six avatars of 58 with five gaps of 6 make a row of 378. Centred on the content, their middles
  // run from -160 to 160 in steps of 64.
  const float rowWidth = static_cast<float>(pictures.size()) * AVATAR +
                         static_cast<float>(pictures.size() - 1) * AVATAR_GAP;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const float x = -rowWidth / 2 + AVATAR / 2 + static_cast<float>(i) * (AVATAR + AVATAR_GAP);
    SceneObject& holder = kit::Element(content, "Avatar" + std::to_string(i + 1), {0.5f, 1},
                                       {x, -176}, {AVATAR, AVATAR});
    auto& ring = kit::AddImage(holder, kit::BUTTON_ROUND, kit::NIGHT_300);
    auto& button = holder.AddComponent<engine::ui::Button>();
    button.SetTargetGraphic(&ring);
    SceneObject& pictureHolder = kit::Stretched(holder, "Picture", 5);
    // The picture lets presses through to the ring behind it, which belongs to the button.
    kit::AddImage(pictureHolder, pictures[i]).SetRaycastTarget(false);
    view._avatarButtons.emplace_back(&button);
    view._avatarFrames.emplace_back(&ring);
  }

  // Names kept on this device, to sign in again with a tap.
  SceneObject& known = kit::Element(content, "KnownProfiles", {0.5f, 1}, {0, -252}, {400, 60});
  view._knownHolder = &known;

  auto& confirm = kit::MakeButton(content, "ProfileConfirmButton", kit::ButtonKind::Positive,
                                  loc.Localize("profile_sign_in"), kit::BUTTON_FONT, {280, 68});
  if (auto* rect = confirm.Object().GetComponent<engine::ui::RectTransform>()) {
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetAnchoredPosition({0, -332});
  }
  auto& back = kit::MakeButton(content, "BackButton", kit::ButtonKind::Negative,
                               loc.Localize("back"), kit::BUTTON_FONT, {280, 68});
  if (auto* rect = back.Object().GetComponent<engine::ui::RectTransform>()) {
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetAnchoredPosition({0, -412});
  }
  view._confirmButton = &confirm;
  view._backButton = &back;
  view._nameText = &name;
  view.SetOptionalCloseButton(frame.closeButton);
  if (frame.closeButton) frame.closeButton->Object().SetActive(true);
  return &view;
}

void ProfilePopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<ProfilePopupModel>(*this);
  _model = model;
  if (!model) return;
  std::weak_ptr<ProfilePopupModel> weak = model;
  _changed = model->ChangedEvent().Subscribe(engine::Lifetime::Of(*this), [this] { Show(); });
  // Without an input system the popup still works by its buttons and the known names; only typing
  // is lost.
  if (auto* input = App() ? App()->Service<engine::ui::InputSystem>() : nullptr) {
    _typed = input->TextEntered().Subscribe(engine::Lifetime::Of(*this),
                                            [weak](const std::string& text) {
                                              if (auto m = weak.lock()) m->Type(text);
                                            });
    _keys = input->KeyPressed().Subscribe(engine::Lifetime::Of(*this),
                                          [weak](const engine::ui::KeyEvent& key) {
                                            // Other keys are left alone here, since their text
                                            // arrives through the text event.
                                            if (key.key != engine::ui::Key::Backspace) return;
                                            if (auto m = weak.lock()) m->Backspace();
                                          });
  }
  if (auto* confirm = _confirmButton.Get())
    _confirmClick = confirm->OnClick().Subscribe([weak] {
      if (auto m = weak.lock()) m->Confirm();
    });
  if (auto* back = _backButton.Get())
    _backClick = back->OnClick().Subscribe([weak] {
      if (auto m = weak.lock()) m->Close();
    });
  for (std::size_t i = 0; i < _avatarButtons.size(); ++i)
    if (auto* button = _avatarButtons[i].Get())
      _avatarClicks.push_back(button->OnClick().Subscribe([weak, i] {
        if (auto m = weak.lock()) m->SelectAvatar(static_cast<int>(i));
      }));
  if (auto* holder = _knownHolder.Get()) {
    const auto& names = model->KnownNames();
    const std::size_t shown = std::min(names.size(), KNOWN_SHOWN);
    const float width = 128;
    for (std::size_t i = 0; i < shown; ++i) {
      // Centres the row for however many chips there are: three sit at -136, 0 and 136, two at -68
      // and 68, one at 0.
      const float x = (static_cast<float>(i) - (static_cast<float>(shown) - 1) / 2) * (width + 8);
      auto& chip =
          kit::MakeButton(*holder, "KnownProfile" + std::to_string(i + 1), kit::ButtonKind::Neutral,
                          localization::LocalizedString(names[i]), kit::BODY_FONT - 4, {width, 52});
      if (auto* rect = chip.Object().GetComponent<engine::ui::RectTransform>())
        rect->SetAnchoredPosition({x, 0});
      for (auto* text : chip.Object().GetComponentsInChildren<engine::ui::Text>())
        text->SetRichText(false);
      // The handler needs its own copy, as the list belongs to the model, which it holds only
      // weakly.
      const std::string name = names[i];
      // A tap only fills in the name; the player still has to confirm.
      _knownClicks.push_back(chip.OnClick().Subscribe([weak, name] {
        if (auto m = weak.lock()) m->SetName(name);
      }));
    }
  }
  // The first draw is done by hand, since the event reports only later changes.
  Show();
}

void ProfilePopupView::Show() {
  auto model = _model.lock();
  if (!model) return;
  // The underscore stands in for a text cursor and is not part of the name.
  if (auto* text = _nameText.Get()) text->SetText(model->Name() + "_");
  // Follows the same name check as Confirm, so the button is usable just when confirming would
  // succeed.
  if (auto* confirm = _confirmButton.Get()) confirm->SetInteractable(model->CanConfirm());
  for (std::size_t i = 0; i < _avatarFrames.size(); ++i)
    if (auto* ring = _avatarFrames[i].Get())
      ring->SetColor(static_cast<int>(i) == model->SelectedAvatar() ? kit::GOLD : kit::NIGHT_300);
}

void ProfilePopupView::OnViewDestroy() {
  _changed.Reset();
  _typed.Reset();
  _keys.Reset();
  _confirmClick.Reset();
  _backClick.Reset();
  _avatarClicks.clear();
  _knownClicks.clear();
}

}  // namespace sumfire
