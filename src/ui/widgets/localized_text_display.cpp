/*
 * Keeps a text component filled with a localized string in the right language. Setting the text,
 * the fixed language or the string, the creation and enable hooks and the language event all lead
 * to UpdateForLanguage, which relocalizes the stored string when its language differs and writes
 * it out. Refresh feeds it the system's current language. The virtual
 * GetLocalizedStringTranslation is the last step before the text, where the colouring subclass
 * adds rich text.
 */
#include "ui/widgets/localized_text_display.hpp"

#include "data/assets/game_assets.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "localization/localization_system.hpp"

namespace sumfire::ui {

using localization::LocalizedString;

LocalizedTextDisplay::LocalizedTextDisplay(std::string localizedStringKey,
                                           engine::ObjectRef<engine::ui::Text> text)
    : _textComponentToAffect(std::move(text)), _localizedStringKey(std::move(localizedStringKey)) {}

// The system reference and _deInit keep their defaults, so a copy of a destroyed display can still
// find the system.
LocalizedTextDisplay::LocalizedTextDisplay(const LocalizedTextDisplay& other)
    : engine::Behaviour(other),
      _textComponentToAffect(other._textComponentToAffect),
      _localizedStringKey(other._localizedStringKey),
      _optionalLanguageId(other._optionalLanguageId),
      _localizedString(other._localizedString) {}

engine::ui::Text* LocalizedTextDisplay::TextComponent() const {
  // Before the creation hook (a parent's widget reaching in first) the own text stands in.
  if (!_textComponentToAffect && ObjectOrNull() != nullptr) return GetComponent<engine::ui::Text>();
  return _textComponentToAffect.Get();
}

void LocalizedTextDisplay::SetTextComponent(engine::ObjectRef<engine::ui::Text> text) {
  _textComponentToAffect = std::move(text);
  Refresh();
}

void LocalizedTextDisplay::SetOptionalLanguageId(std::string languageId) {
  _optionalLanguageId = std::move(languageId);
  Refresh();
}

void LocalizedTextDisplay::SetLocalizedString(LocalizedString localizedString) {
  _localizedString = std::move(localizedString);
  Refresh();
}

void LocalizedTextDisplay::OnCreated() {
  if (!_textComponentToAffect) _textComponentToAffect = GetComponent<engine::ui::Text>();
  // A string set before creation wins; the key is translated only when there is none.
  if (!_localizedString.RawTranslation() || _localizedString.IsEmpty()) {
    if (!_localizedStringKey.empty()) {
      if (auto* system = System()) _localizedString = system->Localize(_localizedStringKey);
    }
  }
  Refresh();
}

void LocalizedTextDisplay::OnEnabled() {
  auto* system = System();
  if (system == nullptr) return;
  _languageChanged = system->LanguageChangedEvent().Subscribe(
      [this](const std::string& languageId) { UpdateForLanguage(languageId); });
  // Catches up with language changes missed while disabled, when there was no subscription.
  Refresh();
}

void LocalizedTextDisplay::OnDisabled() {
  _languageChanged.Reset();
}

void LocalizedTextDisplay::OnDestroyed() {
  _languageChanged.Reset();
  _localizationSystem.reset();
  // From here System returns null, so a late Refresh does nothing instead of fetching the system
  // again.
  _deInit = true;
}

localization::LocalizationSystem* LocalizedTextDisplay::System() {
  if (_deInit) return nullptr;
  // The weak reference doesn't keep the system alive; once it has expired, the current instance is
  // looked up again.
  auto system = _localizationSystem.lock();
  if (!system) {
    system = localization::Localization::InstancePtr();
    _localizationSystem = system;
  }
  return system.get();
}

void LocalizedTextDisplay::Refresh() {
  if (auto* system = System()) UpdateForLanguage(system->LanguageID());
}

void LocalizedTextDisplay::UpdateForLanguage(std::string languageId) {
  // The fixed language also overrides the one that the language event passes in.
  if (!_optionalLanguageId.empty()) languageId = _optionalLanguageId;
  // A string in "en" is relocalized for "de" and the result replaces it; one without a LanguageKey
  // is shown as it stands.
  if (_localizedString.LanguageKey && *_localizedString.LanguageKey != languageId)
    _localizedString = _localizedString.Relocalize(languageId);
  if (auto* text = TextComponent()) text->SetText(GetLocalizedStringTranslation(_localizedString));
}

std::string LocalizedTextDisplay::GetLocalizedStringTranslation(
    const LocalizedString& localizedString) const {
  return localizedString.GetTranslation();
}

void TextColorLocalizedTextDisplay::OnCreated() {
  // Comes before the base hook, which ends by writing the coloured text. The text reference may
  // still be unset here, in which case TextComponent falls back to the own text.
  if (auto* text = TextComponent()) text->SetRichText(true);
  LocalizedTextDisplay::OnCreated();
}

std::string TextColorLocalizedTextDisplay::GetLocalizedStringTranslation(
    const LocalizedString& localizedString) const {
  std::string text = LocalizedTextDisplay::GetLocalizedStringTranslation(localizedString);
  try {
    // A DataAssetsError costs only the colours: it is logged and the plain translation is shown.
    return ::DataAssets::TextColorAssets::Instance()->ApplyRichText(text);
  } catch (const ::DataAssets::DataAssetsError& error) {
    engine::Log::Warning(std::string("[TextColorLocalizedTextDisplay]: ") + error.what());
    return text;
  }
}

}  // namespace sumfire::ui
