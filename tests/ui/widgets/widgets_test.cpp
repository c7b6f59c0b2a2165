/*
 * Runs the text display, toggle, badge and login button inside a real application and scene, so
 * that creation hooks, events and destruction happen as they would in use. Each test builds its
 * widgets under one canvas, keeps plain pointers to them, and then changes them through clicks,
 * direct calls or a language change. The language is shared by the whole process, so the fixture
 * resets it around each test. Several tests end by destroying one side of a subscription and
 * checking that the other side no longer reaches it. Such a destruction is followed by one frame
 * before the result is read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/session_settings.hpp"
#include "localization/localization_system.hpp"
#include "services/login/login_module.hpp"
#include "ui/widgets/badge.hpp"
#include "ui/widgets/localized_text_display.hpp"
#include "ui/widgets/login_button.hpp"
#include "ui/widgets/toggle.hpp"

namespace sumfire::ui {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using localization::Localization;

// A login module that signs in at once (or refuses) and counts calls.
class FakeLoginModule : public services::ILoginModule {
 public:
  engine::Event<bool>& LoginStateChangedEvent() override { return _changed; }
  bool IsLoggedIn() const override { return _loggedIn; }
  // The state changes, and its listeners run, before the callback gets the result. A refusal
  // raises no event and reports only through the callback, which may be empty.
  void Login(LoginCallback callback) override {
    ++logins;
    if (acceptLogin) SetState(true);
    if (callback) callback(acceptLogin, acceptLogin ? "ok" : "refused");
  }
  void Logout() override {
    ++logouts;
    SetState(false);
  }
  void SetState(bool loggedIn) {
    // Stored before the event is raised, so a listener that asks IsLoggedIn gets the new value.
    // The event is raised even if the value did not change.
    _loggedIn = loggedIn;
    _changed.Raise(loggedIn);
  }
  // Set to false to make the next login fail without a state change.
  bool acceptLogin = true;
  int logins = 0;
  int logouts = 0;

 private:
  bool _loggedIn = false;
  engine::EventSource<bool> _changed;
};

class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The content folder is set before the localization is reset and fetched again, so that it is
    // in place when the new instance is used.
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
    Localization::Reset();
    Localization::Instance().SetLanguageID("english");
  }
  void TearDown() override {
    // Replacing the scene and running a frame lets the widgets go while the application and the
    // localization they listen to still exist. Resetting the localization first would take the
    // event away from under them.
    app.Scenes().Register("Empty", [](engine::Scene&) {});
    app.LoadScene("Empty");
    app.Advance(1.0 / 60);
    Localization::Reset();
  }
  // Builds a scene with `build` (hooks run after it returns) and runs one frame.
  void Build(std::function<void(SceneObject& canvas)> build) {
    // The builder is captured by value because the registered scene keeps this lambda after
    // Build's own parameter has gone.
    app.Scenes().Register("Widgets", [build](engine::Scene& scene) {
      SceneObject& canvas = scene.CreateObject("Canvas");
      canvas.AddComponent<RectTransform>();
      canvas.AddComponent<engine::ui::Canvas>(engine::Vector2{540, 960}, 0.5f);
      build(canvas);
    });
    app.LoadScene("Widgets");
    // The creation hooks have run by the end of this frame, so tests can read texts and colours
    // directly after Build.
    app.Advance(1.0 / 60);
  }
  static SceneObject& Child(SceneObject& parent, const std::string& name) {
    SceneObject& o = parent.CreateChild(name);
    o.AddComponent<RectTransform>().Stretch();
    return o;
  }
  static LocalizedTextDisplay& TextDisplay(SceneObject& parent, const std::string& name,
                                           const std::string& key = {}) {
    // The text is added before the display, which finds it on the same object and writes into it.
    // With no key the display starts without a string to translate.
    SceneObject& o = Child(parent, name);
    o.AddComponent<Text>("", 30);
    return o.AddComponent<LocalizedTextDisplay>(key);
  }

  engine::Application app;
  // Declared after the application it is built from, so it is destroyed before it.
  engine::present::Presentation presentation{app};
};

TEST_F(WidgetsTest, TextDisplayShowsItsKeyFollowsLanguageWhileEnabledAndKeepsAFixedLanguage) {
  LocalizedTextDisplay* follows = nullptr;
  LocalizedTextDisplay* fixed = nullptr;
  LocalizedTextDisplay* disabled = nullptr;
  Build([&](SceneObject& canvas) {
    follows = &TextDisplay(canvas, "Follows", "sign_in");
    fixed = &TextDisplay(canvas, "Fixed", "sign_in");
    // Set while the scene is still being built, so the very first text must already be German
    // although the current language is English.
    fixed->SetOptionalLanguageId("german");
    disabled = &TextDisplay(canvas, "Disabled", "sign_in");
  });
  EXPECT_EQ(follows->TextComponent()->GetText(), "Sign in");
  EXPECT_EQ(fixed->TextComponent()->GetText(), "Anmelden");
  disabled->SetEnabled(false);

  Localization::Instance().SetLanguageID("german");
  EXPECT_EQ(follows->TextComponent()->GetText(), "Anmelden");
  // The string held by the display is replaced along with the visible text, so its language
  // matches the current one.
  EXPECT_EQ(follows->GetLocalizedString().LanguageKey, "german");
  EXPECT_EQ(fixed->TextComponent()->GetText(), "Anmelden");
  EXPECT_EQ(disabled->TextComponent()->GetText(), "Sign in");  // not listening while disabled

  // Enabling again refreshes into the current language.
  disabled->SetEnabled(true);
  EXPECT_EQ(disabled->TextComponent()->GetText(), "Anmelden");

  // A string of another language is relocalized when the display refreshes.
  Localization::Instance().SetLanguageID("english");
  // The string arrives in German while the current language is English. The display looks its key
  // up again, which gives "Sign out" and not the German text.
  follows->SetLocalizedString(Localization::Instance().LanguageLocalize("german", "sign_out"));
  EXPECT_EQ(follows->TextComponent()->GetText(), "Sign out");
  EXPECT_EQ(follows->GetLocalizedString().LanguageKey, "english");

  // A literal is shown as it stands.
  follows->SetLocalizedString(localization::LocalizedString("42"));
  EXPECT_EQ(follows->TextComponent()->GetText(), "42");
}

TEST_F(WidgetsTest, ColouredTextDisplayTurnsOnRichTextAndColoursTheTableWords) {
  TextColorLocalizedTextDisplay* display = nullptr;
  Build([&](SceneObject& canvas) {
    SceneObject& o = Child(canvas, "Coloured");
    Text& text = o.AddComponent<Text>("", 30);
    // Turned off on purpose, so that finding it on later proves the display did it.
    text.SetRichText(false);
    display = &o.AddComponent<TextColorLocalizedTextDisplay>();
  });
  // The two escaped bytes are the multiplication sign in UTF-8. It gets wrapped in a colour tag,
  // while the plain text stays free of tags and equals the input.
  display->SetLocalizedString(localization::LocalizedString("7 \xC3\x97 3"));
  EXPECT_TRUE(display->TextComponent()->RichText());
  EXPECT_EQ(display->TextComponent()->GetText(), "7 <color=#59B3FFFF>\xC3\x97</color> 3");
  EXPECT_EQ(display->TextComponent()->PlainText(), "7 \xC3\x97 3");
}

TEST_F(WidgetsTest, DestroyedTextDisplayNoLongerListens) {
  LocalizedTextDisplay* display = nullptr;
  Build([&](SceneObject& canvas) { display = &TextDisplay(canvas, "Text", "sign_in"); });
  // Compared as a difference, so the test does not depend on how many other listeners there are.
  const std::size_t before = Localization::Instance().LanguageChangedEvent().Count();
  display->Object().Destroy();
  app.Advance(1.0 / 60);
  EXPECT_EQ(Localization::Instance().LanguageChangedEvent().Count(), before - 1);
  Localization::Instance().SetLanguageID("german");  // nothing reaches the freed display
}

TEST_F(WidgetsTest, ToggleKeepsACodeSetValueShowsOptionsAndRaisesTheNewValue) {
  Toggle* toggle = nullptr;
  Toggle* fresh = nullptr;
  Image* background = nullptr;
  LocalizedTextDisplay* label = nullptr;
  // "sign_in" is a key and is shown as "Sign in", while "Off!" has no translation and is shown as
  // it stands. The two options cover both cases.
  const Toggle::ToggleOption on{true, "sign_in", Color{0, 1, 0, 1}, Color{0, 0, 1, 1}};
  const Toggle::ToggleOption off{false, "Off!", Color{1, 0, 0, 1}, Color{0.5f, 0.5f, 0.5f, 1}};
  Build([&](SceneObject& canvas) {
    SceneObject& o = Child(canvas, "Toggle");
    background = &o.AddComponent<Image>();
    o.AddComponent<Button>();
    label = &TextDisplay(o, "Label");
    // The set-up value is true, the opposite of what the next line sets, so the test can tell
    // which of them wins.
    toggle = &o.AddComponent<Toggle>(Toggle::Setup{background, label, on, off, nullptr, true});
    toggle->SetToggleValue(false);  // before the scene's creation hooks run
    SceneObject& other = Child(canvas, "Fresh");
    other.AddComponent<Button>();
    // This toggle has neither a background nor a label, so it also shows that both are optional.
    fresh = &other.AddComponent<Toggle>(Toggle::Setup{nullptr, nullptr, on, off, nullptr, true});
  });
  EXPECT_FALSE(toggle->ToggleValue());
  EXPECT_TRUE(fresh->ToggleValue());  // the set-up value
  EXPECT_EQ(label->TextComponent()->GetText(), "Off!");
  EXPECT_EQ(label->TextComponent()->GetColor(), off.ColorText);
  EXPECT_EQ(background->GetColor(), off.ColorBackground);

  std::vector<bool> raised;
  auto sub = toggle->ToggleEvent().Subscribe([&](bool v) { raised.push_back(v); });
  // The click goes through the button on the same object, which shows that the toggle attached
  // itself to it. TogglePressed below takes the direct way, and both must raise the new value and
  // not the old one.
  ASSERT_TRUE(toggle->GetComponent<Button>()->Click());
  EXPECT_EQ(raised, std::vector<bool>{true});
  EXPECT_EQ(label->TextComponent()->GetText(), "Sign in");
  EXPECT_EQ(background->GetColor(), on.ColorBackground);
  toggle->TogglePressed();
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));
  EXPECT_EQ(toggle->GetText().GetTranslation(), "Off!");

  // A destroyed toggle's button no longer reaches it.
  Button* button = toggle->GetComponent<Button>();
  // Only the toggle component is destroyed. Its object and button stay, which is why the button is
  // fetched beforehand and can still be asked for its listeners.
  toggle->Destroy();
  app.Advance(1.0 / 60);
  EXPECT_EQ(button->OnClick().Count(), 0u);
}

TEST_F(WidgetsTest, BadgeHidesAtZeroShowsANumberOrTheMark) {
  Badge* badge = nullptr;
  SceneObject* mark = nullptr;
  LocalizedTextDisplay* number = nullptr;
  Build([&](SceneObject& canvas) {
    SceneObject& holder = Child(canvas, "Holder");
    SceneObject& o = Child(holder, "Badge");
    mark = &Child(o, "Mark");
    number = &TextDisplay(o, "Number");
    // The badge component sits on the holder and shows or hides the child object, so it stays
    // active itself while the badge is hidden.
    badge = &holder.AddComponent<Badge>(Badge::Setup{o.Ref(), mark->Ref(), number, true, 0, true});
  });
  EXPECT_FALSE(badge->IsShown());  // the set-up value 0 hides it at creation

  struct Case {
    int value;
    bool hideOnZero, displayNumber;
    bool shown, markShown, numberShown;
    std::string text;
  };
  // The rows run in order on one badge and each starts from what the row before left. The third
  // row hides the badge, so it expects the mark and text of the second row. Reordering the rows
  // would change the expected values.
  const Case cases[] = {
      {2, true, true, true, false, true, "2"},
      {1, true, false, true, true, false, "2"},  // the number display keeps its last text
      {0, true, true, false, true, false, "2"},  // hidden: the children stay as they were
      {0, false, true, true, false, true, "0"},
      {1234, true, true, true, false, true, "1,234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    badge->UpdateBadge(c.value, c.hideOnZero, c.displayNumber);
    EXPECT_EQ(badge->IsShown(), c.shown);
    EXPECT_EQ(mark->ActiveSelf(), c.markShown);
    EXPECT_EQ(number->Object().ActiveSelf(), c.numberShown);
    EXPECT_EQ(number->TextComponent()->GetText(), c.text);
  }

  // A change pops the badge and it comes back to its size, also when changed again mid-pop;
  // the same value again does not pop.
  auto scale = [&] { return mark->Parent()->GetTransform().LocalScale().x; };
  // Half a second lets the pops started by the rows above run out, so the scale is at rest before
  // it is measured.
  for (int i = 0; i < 30; ++i) app.Advance(1.0 / 60);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  badge->UpdateBadge(7);
  app.Advance(1.0 / 60);
  app.Advance(1.0 / 60);
  EXPECT_GT(scale(), 1.0f);
  // The badge is still enlarged when this change arrives. Ending at exactly 1 shows that the new
  // pop does not take the enlarged size as its resting size.
  badge->UpdateBadge(8);
  for (int i = 0; i < 20; ++i) app.Advance(1.0 / 60);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  badge->UpdateBadge(8);
  app.Advance(1.0 / 60);
  // Two frames were enough to see the earlier pop, so a scale of 1 after the same time means none
  // was started.
  app.Advance(1.0 / 60);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(WidgetsTest, LoginButtonFollowsItsModuleAndIgnoresClicksWithoutOne) {
  LoginButton* login = nullptr;
  LocalizedTextDisplay* label = nullptr;
  Image* background = nullptr;
  const Color inText{1, 1, 0, 1}, inBack{0, 0, 0, 1}, outText{0, 0, 0, 1}, outBack{1, 1, 1, 1};
  Build([&](SceneObject& canvas) {
    SceneObject& o = Child(canvas, "Login");
    background = &o.AddComponent<Image>();
    o.AddComponent<Button>();
    label = &TextDisplay(o, "Label");
    login = &o.AddComponent<LoginButton>(
        LoginButton::Setup{label, nullptr, background, inText, inBack, outText, outBack});
  });
  // Without a module the button already shows the signed-out look.
  EXPECT_EQ(label->TextComponent()->GetText(), "Sign in");

  engine::ScopedLogCapture log;
  ASSERT_TRUE(login->GetComponent<Button>()->Click());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                            "[LoginButton]: No login module set, on click ignored"));

  auto module = std::make_shared<FakeLoginModule>();
  // Signed in before the button knows the module, so the button has to read the current state when
  // the module is set and cannot rely on an event.
  module->SetState(true);
  std::vector<bool> results;
  login->SetLoginModule(module, [&](bool ok, const std::string&) { results.push_back(ok); });
  EXPECT_EQ(label->TextComponent()->GetText(), "Sign out");
  EXPECT_EQ(label->TextComponent()->GetColor(), inText);
  EXPECT_EQ(background->GetColor(), inBack);

  // While signed in, a click signs out. The label and background then change through the module's
  // event.
  login->GetComponent<Button>()->Click();
  EXPECT_EQ(module->logouts, 1);
  EXPECT_EQ(label->TextComponent()->GetText(), "Sign in");
  EXPECT_EQ(background->GetColor(), outBack);

  module->acceptLogin = false;
  login->GetComponent<Button>()->Click();
  EXPECT_EQ(module->logins, 1);
  // The single entry also shows that the earlier sign-out did not call the login callback.
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(label->TextComponent()->GetText(), "Sign in");

  // A state change made elsewhere reaches the look.
  module->SetState(true);
  EXPECT_EQ(label->TextComponent()->GetText(), "Sign out");

  // The module dying first leaves a button that warns again; the button dying first leaves
  // the module with no listener.
  module.reset();
  // Removes the warning from the first click, so that the count below covers this click alone.
  log.Sink().Clear();
  // The test has given up its module. A warning here shows that the button did not keep the module
  // alive and noticed that it was gone.
  login->OnClick();
  EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1u);

  auto second = std::make_shared<FakeLoginModule>();
  login->SetLoginModule(second);
  // Exactly one listener, so setting the module subscribes once. The count must fall back to zero
  // when the button's object is destroyed.
  EXPECT_EQ(second->LoginStateChangedEvent().Count(), 1u);
  login->Object().Destroy();
  app.Advance(1.0 / 60);
  EXPECT_EQ(second->LoginStateChangedEvent().Count(), 0u);
  // Raises the event once more after the button is gone, which must reach nothing.
  second->SetState(true);
}

}  // namespace
}  // namespace sumfire::ui
