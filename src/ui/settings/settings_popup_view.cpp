/*
 * Builds the popup's objects and connects them to a SettingsPopupModel. BuildTemplate lays out
 * five rows and stores refs to their controls in the view; OnViewReady then fills them from the
 * model, subscribes the handlers, adds the scene's buttons and ends with Relayout, which sets the
 * height. A click on a volume, language or questions button changes the model first, and the
 * matching Show method then reads the value back, so the view keeps no copy of a setting. Handlers
 * hold the model weakly, and OnViewDestroy drops them.
 */
#include "ui/settings/settings_popup_view.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/core/app_info.hpp"
#include "engine/core/format.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mvc_util.hpp"
#include "localization/localization_system.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_frame.hpp"
#include "ui/settings/settings_popup_model.hpp"
#include "ui/widgets/localized_text_display.hpp"
#include "ui/widgets/toggle.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;
using localization::Localization;

namespace {

// Measures of the settings popup (reference units).
constexpr float WIDTH = 480;
constexpr float ROW_HEIGHT = 64;
constexpr float ROW_GAP = 14;
// Has to match the rows BuildTemplate places: they end at 5 * (64 + 14) = 390, where the button
// holder hangs, and Relayout gets the same 390 from this constant. A sixth row without a change
// here would leave the frame 78 units short.
constexpr float ROW_COUNT = 5;  // music, sounds, reading font, language, questions
constexpr float LABEL_WIDTH = 120;
constexpr float TOGGLE_WIDTH = 104;
constexpr float STEP_SIZE = 48;
constexpr float VOLUME_WIDTH = 80;
constexpr float BUTTON_HEIGHT = 68;
constexpr float VERSION_HEIGHT = 30;
constexpr int VERSION_FONT = 18;
// The switch shows the positive button's green when on and a dimmed one when off.
constexpr engine::Color TOGGLE_OFF{0.45f, 0.47f, 0.55f, 1};

// The x is the button's centre, measured from the row's left edge.
engine::ui::Button& Step(SceneObject& row, const std::string& name, const std::string& icon,
                         float x) {
  return kit::MakeIconButton(row, name, icon, {0, 0.5f}, {x, 0}, {STEP_SIZE, STEP_SIZE});
}

// Carries the controls from BuildStationRow to BuildTemplate, which turns the raw pointers into
// the view's refs; nothing else keeps them.
struct StationRow {
  ui::Toggle* toggle = nullptr;
  engine::ui::Text* volume = nullptr;
  engine::ui::Button* down = nullptr;
  engine::ui::Button* up = nullptr;
};

// A row of the popup with its label on the left.
SceneObject& LabelledRow(SceneObject& content, const std::string& name, const std::string& key,
                         float y) {
  // The y passed in is the distance from the content's top down to the row's top, while the
  // element is placed by its centre: for y = 78 the centre lies at -(78 + 32) = -110.
  SceneObject& row = kit::Element(content, name + "Row", {0.5f, 1}, {0, -y - ROW_HEIGHT / 2},
                                  {WIDTH - 2 * PopupFrame::PADDING, ROW_HEIGHT});
  SceneObject& label =
      kit::Element(row, name + "Label", {0, 0.5f}, {LABEL_WIDTH / 2, 0}, {LABEL_WIDTH, ROW_HEIGHT});
  kit::KeyLabel(label, name + "LabelText", key, kit::BODY_FONT)
      .TextComponent()
      ->SetAlignment(engine::render::HAlign::Left, engine::render::VAlign::Middle);
  return row;
}

// An on/off switch right of the row's label, showing the texts of the two keys.
ui::Toggle& Switch(SceneObject& row, const std::string& name, const char* onKey = "toggle_on",
                   const char* offKey = "toggle_off") {
  // Centred at 120 + 8 + 52 = 180, so the switch covers 128 to 232 from the row's left edge;
  // BuildStationRow continues from that right end.
  SceneObject& toggleObject =
      kit::Element(row, name + "Toggle", {0, 0.5f}, {LABEL_WIDTH + 8 + TOGGLE_WIDTH / 2, 0},
                   {TOGGLE_WIDTH, ROW_HEIGHT - 8});
  auto& background = kit::AddImage(toggleObject, kit::BUTTON_POSITIVE);
  auto& button = toggleObject.AddComponent<engine::ui::Button>();
  button.SetTargetGraphic(&background);
  // Starts empty because the texts come from the on and off options of the setup below.
  auto& text = kit::Label(toggleObject, name + "ToggleText", localization::LocalizedString(),
                          kit::BUTTON_FONT);
  if (auto* shown = text.TextComponent()) shown->SetShrinkToFit(true);
  ui::Toggle::Setup setup;
  setup.background = &background;
  setup.text = &text;
  setup.button = &button;
  setup.onOption = {true, onKey, kit::WHITE, kit::WHITE};
  setup.offOption = {true, offKey, kit::WHITE, TOGGLE_OFF};
  return toggleObject.AddComponent<ui::Toggle>(setup);
}

// Label, switch, volume down, volume, volume up.
StationRow BuildStationRow(SceneObject& content, const std::string& name, const std::string& key,
                           float y) {
  SceneObject& row = LabelledRow(content, name, key, y);
  StationRow out;
  out.toggle = &Switch(row, name);
  // The centres run 268 for minus, 332 for the volume text and 396 for plus, each step adding half
  // of both neighbours' widths so that they touch without overlapping. The last one ends at 420,
  // which the row's width has to hold.
  float x = LABEL_WIDTH + 8 + TOGGLE_WIDTH + 12 + STEP_SIZE / 2;
  out.down = &Step(row, name + "VolumeDown", "minus", x);
  x += STEP_SIZE / 2 + VOLUME_WIDTH / 2;
  SceneObject& volume =
      kit::Element(row, name + "Volume", {0, 0.5f}, {x, 0}, {VOLUME_WIDTH, ROW_HEIGHT});
  out.volume = &volume.AddComponent<engine::ui::Text>(std::string(), kit::BODY_FONT, kit::WHITE);
  out.volume->SetRaycastTarget(false);
  out.volume->SetShrinkToFit(true);
  x += VOLUME_WIDTH / 2 + STEP_SIZE / 2;
  out.up = &Step(row, name + "VolumeUp", "plus", x);
  return out;
}

// Rounds instead of truncating, so a product that lands just under a whole number doesn't lose a
// percent; 0.25 gives "25%".
std::string Percent(float volume) {
  return std::to_string(static_cast<int>(std::lround(volume * 100))) + "%";
}

}  // namespace

SettingsPopupView* SettingsPopupView::BuildTemplate(SceneObject& parent) {
  // The height of 500 is provisional: Relayout replaces it once the number of scene buttons is
  // known.
  PopupFrame frame = PopupFrame::Build(parent, SettingsPopupModel::POPUP_ID, {WIDTH, 500});
  frame.title->SetLocalizedString(Localization::Instance().Localize("settings_title"));
  frame.closeButton->Object().SetActive(true);
  SceneObject& content = *frame.content;

  float y = 0;
  StationRow music = BuildStationRow(content, "Music", "settings_music", y);
  y += ROW_HEIGHT + ROW_GAP;
  StationRow sounds = BuildStationRow(content, "Sounds", "settings_sounds", y);
  y += ROW_HEIGHT + ROW_GAP;

  // "On" stands for the dyslexia-friendly face here, so this switch follows the model's value
  // directly, unlike the two mute switches.
  ui::Toggle& font =
      Switch(LabelledRow(content, "Font", "settings_font", y), "Font", "font_easy", "font_normal");
  y += ROW_HEIGHT + ROW_GAP;

  SceneObject& languageRow = LabelledRow(content, "Language", "settings_language", y);
  auto& language =
      kit::MakeButton(languageRow, "LanguageButton", kit::ButtonKind::Neutral,
                      localization::LocalizedString(), kit::BUTTON_FONT, {200, ROW_HEIGHT - 8});
  // Moves the button right by 120 / 2 + 8 = 68 to make room for the label.
  if (auto* rect = language.Object().GetComponent<engine::ui::RectTransform>())
    rect->SetAnchoredPosition({LABEL_WIDTH / 2 + 8, 0});
  y += ROW_HEIGHT + ROW_GAP;

  // The questions: the built-in ones or an installed formula pack.
  SceneObject& packRow = LabelledRow(content, "FormulaPack", "settings_questions", y);
  auto& pack =
      kit::MakeButton(packRow, "FormulaPackButton", kit::ButtonKind::Neutral,
                      localization::LocalizedString(), kit::BUTTON_FONT, {200, ROW_HEIGHT - 8});
  if (auto* rect = pack.Object().GetComponent<engine::ui::RectTransform>())
    rect->SetAnchoredPosition({LABEL_WIDTH / 2 + 8, 0});
  y += ROW_HEIGHT + ROW_GAP;

  // A holder of zero height at the end of the rows. Relayout hangs the scene's buttons downwards
  // from it, so it needs no size of its own.
  SceneObject& buttons = kit::Element(content, "Buttons", {0.5f, 1}, {0, -y}, {300, 0});
  // Anchored to the content's bottom edge rather than placed after the rows, since the number of
  // buttons above it isn't known yet. Relayout reserves VERSION_HEIGHT + ROW_GAP for it.
  SceneObject& version =
      kit::Element(content, "Version", {0.5f, 0}, {0, VERSION_HEIGHT / 2}, {300, VERSION_HEIGHT});
  auto& versionText =
      version.AddComponent<engine::ui::Text>(std::string(), VERSION_FONT, kit::MIST);
  versionText.SetRaycastTarget(false);

  auto& view = frame.root->AddComponent<SettingsPopupView>();
  view.SetOptionalCloseButton(frame.closeButton);
  view._root = frame.root;
  view._buttonsHolder = &buttons;
  view._musicToggle = music.toggle;
  view._soundsToggle = sounds.toggle;
  view._fontToggle = &font;
  view._musicVolumeText = music.volume;
  view._soundsVolumeText = sounds.volume;
  view._languageText = language.GetComponentInChildren<ui::LocalizedTextDisplay>();
  view._gameVersionText = &versionText;
  view._packText = pack.GetComponentInChildren<ui::LocalizedTextDisplay>();
  // Filled by position: the order has to be that of the members of StepButtons, or a button would
  // act on the wrong setting.
  view._steps = {music.down, music.up, sounds.down, sounds.up, &language, &pack};
  return &view;
}

// Each switch gets its value before its handler is subscribed, so showing the stored state doesn't
// write it back to the model. Without a model the view stays as it was built, with no handlers and
// the provisional height.
void SettingsPopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<SettingsPopupModel>(*this);
  _model = model;
  if (!model) return;
  if (auto* version = _gameVersionText.Get())
    version->SetText("{v" + std::string(engine::VersionText()) + "}");

  // Handlers capture this weak pointer, so a subscription doesn't keep the model alive; once the
  // model is gone they leave the settings alone.
  std::weak_ptr<SettingsPopupModel> weak = model;
  if (auto* toggle = _musicToggle.Get()) {
    // The switch shows "on" while the model stores "muted", hence the negation both here and in
    // the handler.
    toggle->SetToggleValue(!model->GetMuteValueMusic());
    _musicToggled = toggle->ToggleEvent().Subscribe([weak](bool on) {
      if (auto m = weak.lock()) m->SetMuteValueMusic(!on);
    });
  }
  if (auto* toggle = _soundsToggle.Get()) {
    toggle->SetToggleValue(!model->GetMuteValueSounds());
    _soundsToggled = toggle->ToggleEvent().Subscribe([weak](bool on) {
      if (auto m = weak.lock()) m->SetMuteValueSounds(!on);
    });
  }
  if (auto* toggle = _fontToggle.Get()) {
    toggle->SetToggleValue(model->GetUsesDyslexicFont());
    _fontToggled = toggle->ToggleEvent().Subscribe([weak](bool on) {
      if (auto m = weak.lock()) m->SetUsesDyslexicFont(on);
    });
  }
  // Subscribes one volume button. The new volume is the model's current one plus the delta, and
  // ShowVolumes then shows what the model really kept: at 1 a further +0.25 asks for 1.25, which
  // the model's range of 0 to 1 doesn't allow.
  auto step = [this, weak](engine::ObjectRef<engine::ui::Button>& ref, bool music, float delta) {
    if (auto* button = ref.Get())
      _clicks.push_back(button->OnClick().Subscribe([this, weak, music, delta] {
        auto m = weak.lock();
        if (!m) return;
        if (music)
          m->SetVolumeMusic(m->GetVolumeMusic() + delta);
        else
          m->SetVolumeSounds(m->GetVolumeSounds() + delta);
        ShowVolumes();
      }));
  };
  step(_steps.musicDown, true, -SettingsPopupModel::VOLUME_STEP);
  step(_steps.musicUp, true, SettingsPopupModel::VOLUME_STEP);
  step(_steps.soundsDown, false, -SettingsPopupModel::VOLUME_STEP);
  step(_steps.soundsUp, false, SettingsPopupModel::VOLUME_STEP);
  if (auto* language = _steps.language.Get()) {
    // With a single language there is nothing to switch to.
    language->SetInteractable(model->LanguageIDs().size() > 1);
    _clicks.push_back(language->OnClick().Subscribe([this, weak] {
      if (auto m = weak.lock()) m->SelectNextLanguage();
      ShowLanguage();
    }));
  }

  if (auto* pack = _steps.pack.Get()) {
    // Also clickable when the list of packs is empty but a pack id is still set, so that choice
    // isn't locked in.
    pack->SetInteractable(!model->FormulaPacks().empty() || !model->CurrentFormulaPackID().empty());
    _clicks.push_back(pack->OnClick().Subscribe([this, weak] {
      if (auto m = weak.lock()) m->SelectNextFormulaPack();
      ShowFormulaPack();
    }));
  }

  SceneObject* holder = _buttonsHolder.Get();
  int index = 0;
  for (const auto& data : model->SettingsButtonsData()) {
    kit::ButtonKind kind;
    const char* kindName = nullptr;
    switch (data.Type) {
      case SettingsPopupModel::ButtonType::PositiveButton:
        kind = kit::ButtonKind::Positive;
        kindName = "Positive";
        break;
      case SettingsPopupModel::ButtonType::AdButton:
        kind = kit::ButtonKind::Ad;
        kindName = "Ad";
        break;
      case SettingsPopupModel::ButtonType::NegativeButton:
        kind = kit::ButtonKind::Negative;
        kindName = "Negative";
        break;
      default:
        // Thrown before the holder is checked, so an unknown type is reported even when there is
        // nowhere to put the button.
        throw std::invalid_argument(
            engine::Format(UNKNOWN_BUTTON_TYPE_MESSAGE, static_cast<int>(data.Type)));
    }
    if (holder == nullptr) break;
    auto& button =
        kit::MakeButton(*holder,
                        kit::ButtonNameFor(data.ButtonText,
                                           engine::Format("Settings{0}Button{1}", kindName, index)),
                        kind, data.ButtonText);
    // Counts through all kinds together: a positive button followed by a negative one gets the
    // numbers 0 and 1.
    ++index;
    // Copied into the handler so that it doesn't refer to the model's vector, which may go away
    // before the button does.
    auto callback = data.ButtonPressedCallback;
    _clicks.push_back(button.OnClick().Subscribe([callback] {
      if (callback) callback();
    }));
    _buttonsCreated.emplace_back(&button);
  }
  ShowVolumes();
  ShowLanguage();
  ShowFormulaPack();
  // Has to come after the loop, because the height depends on the buttons created there.
  Relayout();
}

// An empty id means the built-in questions, shown through a localized key. Otherwise the pack's
// name is shown, or the bare id when no installed pack has it.
void SettingsPopupView::ShowFormulaPack() {
  auto model = _model.lock();
  auto* text = _packText.Get();
  if (!model || text == nullptr) return;
  const std::string id = model->CurrentFormulaPackID();
  if (id.empty()) {
    text->SetLocalizedString(Localization::Instance().Localize("formula_pack_builtin"));
    return;
  }
  std::string name = id;
  for (const auto& pack : model->FormulaPacks())
    if (pack.Id == id) name = pack.Name;
  text->SetLocalizedString(localization::LocalizedString(name));  // the pack's own name
}

void SettingsPopupView::ShowVolumes() {
  auto model = _model.lock();
  if (!model) return;
  if (auto* text = _musicVolumeText.Get()) text->SetText(Percent(model->GetVolumeMusic()));
  if (auto* text = _soundsVolumeText.Get()) text->SetText(Percent(model->GetVolumeSounds()));
}

void SettingsPopupView::ShowLanguage() {
  auto model = _model.lock();
  auto* text = _languageText.Get();
  if (!model || text == nullptr) return;
  // Looked up again after each switch, so the key yields the text of the language now in use.
  text->SetLocalizedString(Localization::Instance().Localize("language_name"));
}

// Stacks the scene's buttons below the holder in the order of creation and fits the frame around
// them. Two buttons take 2 * (68 + 14) = 164, so HeightFor gets 390 + 164 + 30 + 14 = 598.
void SettingsPopupView::Relayout() {
  SceneObject* root = _root.Get();
  if (root == nullptr) return;
  float y = 0;
  for (const auto& ref : _buttonsCreated) {
    if (auto* button = ref.Get())
      if (auto* rect = button->Object().GetComponent<engine::ui::RectTransform>()) {
        // Anchor and pivot both sit at the top centre, so -y is directly the button's top edge: 0
        // for the first, -82 for the second.
        rect->SetAnchors({0.5f, 1}, {0.5f, 1});
        rect->SetPivot({0.5f, 1});
        rect->SetAnchoredPosition({0, -y});
        rect->SetSizeDelta({kit::BUTTON_SIZE.x + 60, BUTTON_HEIGHT});
      }
    // Advances for a button that no longer exists too, so its place stays empty.
    y += BUTTON_HEIGHT + ROW_GAP;
  }
  const float rows = ROW_COUNT * (ROW_HEIGHT + ROW_GAP);
  const float height = PopupFrame::HeightFor(rows + y + VERSION_HEIGHT + ROW_GAP);
  PopupFrame::Resize(*root, {WIDTH, height});
}

// Takes the handlers off the scene's buttons and the fixed ones, because many of them capture this
// view. The refs are checked since the buttons may already be gone.
void SettingsPopupView::OnViewDestroy() {
  GamePopupView::OnViewDestroy();
  for (auto& ref : _buttonsCreated)
    if (auto* button = ref.Get()) button->RemoveAllListeners();
  _buttonsCreated.clear();
  _clicks.clear();
  for (auto* ref : {&_steps.musicDown, &_steps.musicUp, &_steps.soundsDown, &_steps.soundsUp,
                    &_steps.language, &_steps.pack})
    if (auto* button = ref->Get()) button->RemoveAllListeners();
  _musicToggled.Reset();
  _soundsToggled.Reset();
  _fontToggled.Reset();
  _model.reset();
}

}  // namespace sumfire
