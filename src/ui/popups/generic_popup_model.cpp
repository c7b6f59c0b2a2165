/*
 * Assembles message dialogs through a builder and announces later changes of their text or icon by
 * events. Each builder step writes straight into one shared model and returns the builder, so a
 * chain keeps working on the popup that Result() hands out. Builder steps raise no events and are
 * meant for the time before the popup is shown, while the model's own setters also reach a view
 * that is already listening.
 */
#include "ui/popups/generic_popup_model.hpp"

#include "localization/localization_system.hpp"
#include "ui/popups/popup_manager_model.hpp"

namespace sumfire {

using Builder = GenericPopupModel::GenericPopupBuilder;
using localization::Localization;
using localization::LocalizedString;

GenericPopupModel::GenericPopupModel(LocalizedString title, LocalizedString description)
    : _title(std::move(title)), _description(std::move(description)) {}

Builder GenericPopupModel::BuildPopup(LocalizedString title) {
  return BuildPopup(std::move(title), LocalizedString::Empty());
}

Builder GenericPopupModel::BuildPopup(LocalizedString title, LocalizedString description) {
  return Builder(MakeModel<GenericPopupModel>(std::move(title), std::move(description)));
}

void GenericPopupModel::SetDescription(LocalizedString description) {
  _description = std::move(description);
  // Set before the event is raised, because the view's handler reads this flag back from the model
  // while showing the new text.
  _descriptionRichText = true;
  _descriptionChangedEvent.Raise(_description);
}

void GenericPopupModel::SetLiteralDescription(std::string description) {
  _description = LocalizedString(std::move(description));
  _descriptionRichText = false;
  _descriptionChangedEvent.Raise(_description);
}

void GenericPopupModel::SetIcon(std::string icon) {
  _iconSprite = std::move(icon);
  _iconChangedEvent.Raise(_iconSprite);
}

void GenericPopupModel::LoginCallback(bool success, const std::string& message) {
  (void)success;
  // The message alone decides: a failed sign-in without a message shows nothing, and a successful
  // one with a message does.
  if (message.empty()) return;
  auto manager = PopupManager();
  // The result can arrive after this popup has closed, when it no longer has a manager to request
  // another popup from.
  if (!manager || manager->IsDestroyed()) return;
  auto& loc = Localization::Instance();
  auto popup = BuildPopup(loc.Localize("message"), LocalizedString(message))
                   .AddCloseButton()
                   .AddGenericCloseButton(ButtonType::Negative, loc.Localize("close"),
                                          ButtonTextSize::Normal)
                   .Result();
  manager->RequestPopup(popup, true);
}

Builder& Builder::AddCloseButton() {
  _buildingPopupModel->_hasCloseButton = true;
  return *this;
}

Builder& Builder::SetIcon(std::string iconSprite) {
  _buildingPopupModel->_iconSprite = std::move(iconSprite);
  return *this;
}

Builder& Builder::SetSize(GenericSize size) {
  _buildingPopupModel->_size = size;
  return *this;
}

Builder& Builder::SetDescriptionSize(TextSize size) {
  _buildingPopupModel->_descriptionSize = size;
  return *this;
}

Builder& Builder::SetLoginButton(const std::shared_ptr<services::ILoginModule>& loginModule) {
  _buildingPopupModel->_loginButtonModule = loginModule;
  // The model keeps only a weak reference to the module, so the caller must keep it alive. This
  // flag stays true even if the module goes away, and LoginButtonModule() then returns null.
  _buildingPopupModel->_hasLoginButton = loginModule != nullptr;
  return *this;
}

Builder& Builder::AddGenericButton(ButtonType buttonType, LocalizedString buttonText,
                                   std::function<void()> clickCallback, ButtonTextSize textSize) {
  // The order of these calls is the order of the buttons from top to bottom, and the first
  // Positive one is what PositiveButton() finds.
  _buildingPopupModel->_genericButtons.emplace_back(buttonType, std::move(buttonText),
                                                    std::move(clickCallback), textSize);
  return *this;
}

Builder& Builder::NameLastButton(std::string name) {
  // Without a button added before it, the call does nothing.
  if (!_buildingPopupModel->_genericButtons.empty())
    _buildingPopupModel->_genericButtons.back().Name = std::move(name);
  return *this;
}

Builder& Builder::AddGenericCloseButton(ButtonType buttonType, LocalizedString buttonText,
                                        ButtonTextSize textSize) {
  // The callback is stored inside the model itself, so capturing a shared pointer would make the
  // model keep itself alive.
  std::weak_ptr<BaseModel> weak = _buildingPopupModel->WeakSelf();
  return AddGenericButton(
      buttonType, std::move(buttonText),
      [weak] {
        if (auto popup = std::dynamic_pointer_cast<BasePopupModel>(weak.lock())) popup->Close();
      },
      textSize);
}

// Yes runs just yesCallback, so the dialog stays open until the callback or the holder of the
// returned model closes it; No closes it without further help.
std::shared_ptr<GenericPopupModel> PopupUtils::RequestAreYouSurePopup(
    PopupManagerModel& manager, LocalizedString description, std::function<void()> yesCallback) {
  using BT = GenericPopupModel::ButtonType;
  auto& loc = Localization::Instance();
  auto popup =
      GenericPopupModel::BuildPopup(loc.Localize("are_you_sure_title"), std::move(description))
          .AddGenericButton(BT::Positive, loc.Localize("yes"), std::move(yesCallback),
                            GenericPopupModel::ButtonTextSize::Normal)
          .AddGenericCloseButton(BT::Negative, loc.Localize("no"),
                                 GenericPopupModel::ButtonTextSize::Normal)
          .SetSize(GenericPopupModel::GenericSize::Large)
          .SetDescriptionSize(GenericPopupModel::TextSize::Normal)
          .Result();
  manager.RequestPopup(popup, true);
  return popup;
}

}  // namespace sumfire
