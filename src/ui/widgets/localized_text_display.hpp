#pragma once
// A text that shows a localized string and follows language changes while it is enabled.
//
// Set up: the text it fills (its own Text when none is given), a translation key shown when
// nothing else was set, and optionally a fixed language that it always uses. Writing
// `SetLocalizedString` stores the string and shows it at once.

#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "localization/localized_string.hpp"

namespace sumfire::engine::ui {
class Text;
}

namespace sumfire::localization {
class LocalizationSystem;
}

namespace sumfire::ui {

class LocalizedTextDisplay : public engine::Behaviour {
 public:
  LocalizedTextDisplay() = default;
  explicit LocalizedTextDisplay(std::string localizedStringKey,
                                engine::ObjectRef<engine::ui::Text> text = nullptr);
  // Copies the set-up and the shown string; the language subscription starts fresh.
  LocalizedTextDisplay(const LocalizedTextDisplay& other);

  engine::ui::Text* TextComponent() const;
  void SetTextComponent(engine::ObjectRef<engine::ui::Text> text);

  const std::string& LocalizedStringKey() const { return _localizedStringKey; }
  void SetLocalizedStringKey(std::string key) { _localizedStringKey = std::move(key); }
  const std::string& OptionalLanguageId() const { return _optionalLanguageId; }
  // Empty: follow the system's language.
  void SetOptionalLanguageId(std::string languageId);

  const localization::LocalizedString& GetLocalizedString() const { return _localizedString; }
  void SetLocalizedString(localization::LocalizedString localizedString);

  // Shows the stored string in the system's current language (or the fixed one).
  void Refresh();
  // What the text shows for the stored string.
  std::string GetLocalizedStringTranslation() const {
    return GetLocalizedStringTranslation(_localizedString);
  }

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  virtual std::string GetLocalizedStringTranslation(
      const localization::LocalizedString& localizedString) const;

 private:
  // The run's localization system, fetched on first use; none once destroyed.
  localization::LocalizationSystem* System();
  void UpdateForLanguage(std::string languageId);

  engine::ObjectRef<engine::ui::Text> _textComponentToAffect;
  std::string _localizedStringKey;
  std::string _optionalLanguageId;
  localization::LocalizedString _localizedString;
  std::weak_ptr<localization::LocalizationSystem> _localizationSystem;
  engine::Subscription _languageChanged;
  bool _deInit = false;
};

// A localized text whose words listed in the text colour table are coloured (rich text).
class TextColorLocalizedTextDisplay : public LocalizedTextDisplay {
 public:
  using LocalizedTextDisplay::LocalizedTextDisplay;

 protected:
  void OnCreated() override;
  std::string GetLocalizedStringTranslation(
      const localization::LocalizedString& localizedString) const override;
};

}  // namespace sumfire::ui
