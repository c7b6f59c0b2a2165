#pragma once
// The configurable message dialog: a title, an optional description and icon, an optional
// corner close button, an optional sign-in button and any number of buttons of five kinds.
// Built with its builder:
//
//   auto popup = GenericPopupModel::BuildPopup(loc.Localize("are_you_sure_title"), description)
//                    .AddGenericButton(ButtonType::Positive, loc.Localize("yes"), onYes)
//                    .AddGenericCloseButton(ButtonType::Negative, loc.Localize("no"))
//                    .SetSize(GenericSize::Large)
//                    .Result();
//   popupManager.RequestPopup(popup, true);

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "framework/core/marked_constants.hpp"

#include "engine/core/event.hpp"
#include "localization/localized_string.hpp"
#include "services/login/login_module.hpp"
#include "ui/popups/base_popup_model.hpp"

namespace sumfire {

class GenericPopupModel : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, GenericPopupModel, POPUP_ID, "GenericPopup");

  enum class ButtonType : std::int32_t {
    Positive = 0,
    Negative = 1,
    AdButton = 2,
    BuyButton = 3,
    Neutral = 4
  };
  enum class GenericSize : std::int32_t { Small = 150, Normal = 250, Large = 325 };
  enum class TextSize : std::int32_t { Small = 20, Normal = 25, Large = 30 };

  struct GenericButton {
    enum class ButtonTextSize : std::int32_t { Smallest = 25, Small = 30, Normal = 35 };
    ButtonType Type = ButtonType::Positive;
    ButtonTextSize TextSize = ButtonTextSize::Normal;
    localization::LocalizedString ButtonText;
    std::function<void()> ButtonClickCallback;
    // The button object's name; empty: named by its kind ("PositiveButton", ...).
    std::string Name;

    GenericButton(ButtonType buttonType, localization::LocalizedString buttonText,
                  std::function<void()> clickCallback, ButtonTextSize textSize)
        : Type(buttonType),
          TextSize(textSize),
          ButtonText(std::move(buttonText)),
          ButtonClickCallback(std::move(clickCallback)) {}
  };
  using ButtonTextSize = GenericButton::ButtonTextSize;

  class GenericPopupBuilder {
   public:
    explicit GenericPopupBuilder(std::shared_ptr<GenericPopupModel> popup)
        : _buildingPopupModel(std::move(popup)) {}
    GenericPopupBuilder& AddCloseButton();
    GenericPopupBuilder& SetIcon(std::string iconSprite);
    GenericPopupBuilder& SetSize(GenericSize size);
    GenericPopupBuilder& SetDescriptionSize(TextSize size);
    GenericPopupBuilder& SetLoginButton(const std::shared_ptr<services::ILoginModule>& loginModule);
    // The click calls the callback; the popup stays open unless the callback closes it.
    GenericPopupBuilder& AddGenericButton(ButtonType buttonType,
                                          localization::LocalizedString buttonText,
                                          std::function<void()> clickCallback,
                                          ButtonTextSize textSize = ButtonTextSize::Normal);
    // The click closes the popup.
    GenericPopupBuilder& AddGenericCloseButton(ButtonType buttonType,
                                               localization::LocalizedString buttonText,
                                               ButtonTextSize textSize = ButtonTextSize::Normal);
    // Names the button added last, for a popup with several buttons of one kind (the
    // interface dump and the autoplay bot find buttons by name).
    GenericPopupBuilder& NameLastButton(std::string name);
    std::shared_ptr<GenericPopupModel> Result() const { return _buildingPopupModel; }

   private:
    std::shared_ptr<GenericPopupModel> _buildingPopupModel;
  };

  GenericPopupModel(localization::LocalizedString title, localization::LocalizedString description);

  static GenericPopupBuilder BuildPopup(localization::LocalizedString title);
  static GenericPopupBuilder BuildPopup(localization::LocalizedString title,
                                        localization::LocalizedString description);

  std::string PopupModelID() const override { return POPUP_ID; }

  engine::Event<const localization::LocalizedString&>& DescriptionChangedEvent() {
    return _descriptionChangedEvent;
  }
  engine::Event<const std::string&>& IconChangedEvent() { return _iconChangedEvent; }

  const localization::LocalizedString& Title() const { return _title; }
  const localization::LocalizedString& Description() const { return _description; }
  bool HasCloseButton() const { return _hasCloseButton; }
  // A picture path; empty: no icon.
  const std::string& IconSprite() const { return _iconSprite; }
  GenericSize Size() const { return _size; }
  TextSize DescriptionSize() const { return _descriptionSize; }
  std::shared_ptr<services::ILoginModule> LoginButtonModule() const {
    return _loginButtonModule.lock();
  }
  bool HasLoginButton() const { return _hasLoginButton; }
  std::vector<GenericButton> GenericButtons() const { return _genericButtons; }

  void SetDescription(localization::LocalizedString description);
  // A text shown as it stands, tags and all (a player's name): rich text off.
  void SetLiteralDescription(std::string description);
  // False while the description is a literal text.
  bool DescriptionRichText() const { return _descriptionRichText; }
  void SetIcon(std::string icon);
  // The result handler of the popup's sign-in button: a non-empty message is shown in a
  // stacked popup of its own.
  void LoginCallback(bool success, const std::string& message);

 private:
  friend class GenericPopupBuilder;

  engine::EventSource<const localization::LocalizedString&> _descriptionChangedEvent;
  engine::EventSource<const std::string&> _iconChangedEvent;
  localization::LocalizedString _title;
  localization::LocalizedString _description;
  bool _descriptionRichText = true;
  bool _hasCloseButton = false;
  std::string _iconSprite;
  GenericSize _size = GenericSize::Normal;
  TextSize _descriptionSize = TextSize::Normal;
  std::weak_ptr<services::ILoginModule> _loginButtonModule;
  bool _hasLoginButton = false;
  std::vector<GenericButton> _genericButtons;
};

class PopupManagerModel;

class PopupUtils {
 public:
  // "Are you sure?" with the description, Yes (calling yesCallback) and No (closing), stacked.
  static std::shared_ptr<GenericPopupModel> RequestAreYouSurePopup(
      PopupManagerModel& manager, localization::LocalizedString description,
      std::function<void()> yesCallback);
};

}  // namespace sumfire
