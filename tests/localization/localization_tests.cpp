/*
 * Checks how language files are loaded, looked up, formatted and validated. A test writes its
 * files through TempContent first and then asks for Localization::Instance(), which loads them, so
 * files and log captures must be in place before that call. Tests that look at load errors build
 * their own LocalizationSystem and read the error string it fills. A language's ID is its file
 * name without the extension, while its culture code inside the file decides how numbers are
 * written. The validator reads the same folder and compares the languages with the default one.
 */
#include <gtest/gtest.h>

#include "../data/test_content.hpp"
#include "engine/core/log.hpp"
#include "localization/localization_system.hpp"
#include "localization/localization_validator.hpp"

namespace sumfire::localization {
namespace {

using test::TempContent;

// Two entries are special: "broken" has a brace that never closes, so it cannot be formatted, and
// "braces" has doubled braces, which formatting turns into single ones.
std::string English() {
  return TempContent::LanguageJson("en", {{"yes", "Yes"},
                                          {"x_wins", "{0} wins!"},
                                          {"progress_x_y", "{0}/{1}"},
                                          {"enemy", "Enemy"},
                                          {"broken", "Oops {0"},
                                          {"braces", "{{literal}} {0}"}});
}
// Holds the same keys as English() with the same placeholders, so the pair passes validation and a
// change of language can be seen in each text except "progress_x_y".
std::string German() {
  return TempContent::LanguageJson("de-DE", {{"yes", "Ja"},
                                             {"x_wins", "{0} gewinnt!"},
                                             {"progress_x_y", "{0}/{1}"},
                                             {"enemy", "Gegner"},
                                             {"broken", "Hoppla {0"},
                                             {"braces", "{{wörtlich}} {0}"}});
}

TEST(LocalizationSystem, WithoutSettingsResourceLoadsLanguagesAndSelectsEnglish) {
  TempContent content;
  content.Write("Languages/english.json", English());
  content.Write("Languages/german.json", German());
  auto& loc = Localization::Instance();
  // With no settings file the system falls back to an ID of "settings", the folder "Languages" and
  // the default language "english".
  EXPECT_EQ(loc.CurrentSettingsID(), "settings");
  EXPECT_EQ(loc.LanguageID(), "english");
  EXPECT_EQ(loc.GetAllLanguageIDs(), (std::vector<std::string>{"english", "german"}));
  EXPECT_EQ(loc.Localize("yes").GetTranslation(), "Yes");
  EXPECT_EQ(&Localization::Instance(), &loc);
}

TEST(LocalizationSystem, SettingsDatabaseChoosesFolderAndDefaultLanguage) {
  TempContent content;
  // A line reads "settings ID -> field = value". The "settings" rows move the folder to Texts and
  // the default to german; the "other" row points at a folder that holds no files, to make a
  // switch fail.
  content.Write("localizationSettingsDatabase.txt",
                "settings -> default_language_id = german\n"
                "settings -> languages_resource_path = Texts\n"
                "other -> languages_resource_path = Nowhere\n");
  content.Write("Texts/english.json", English());
  content.Write("Texts/german.json", German());
  auto& loc = Localization::Instance();
  EXPECT_EQ(loc.LanguageID(), "german");
  EXPECT_EQ(loc.Localize("yes").GetTranslation(), "Ja");
  std::string error;
  loc.SetSettings("other", error);
  EXPECT_EQ(error, "No text files found at Resource Location; Nowhere");
  // The error string is replaced by the new message, not added to. Neither failed switch changes
  // the current settings, which the last check confirms.
  loc.SetSettings("missing", error);
  EXPECT_EQ(error, "missing is not found in the localizationSettingsDatabase file");
  EXPECT_EQ(loc.CurrentSettingsID(), "settings");
}

TEST(LocalizationSystem, LookupsAndTheirVisibleFallbacks) {
  TempContent content;
  content.Write("Languages/english.json", English());
  auto& loc = Localization::Instance();
  struct Case {
    std::string language, key, text;
  };
  // Keys that are numbers are formatted, not looked up, so "1000" becomes "1,000" without an
  // entry. A key that is not found shows as "k> " plus the key, a language that is not found as
  // "l- " plus its ID, so gaps stay visible on screen.
  const Case cases[] = {
      {"english", "25", "25"},
      {"english", "1000", "1,000"},
      {"english", "2.5", "2.5"},
      {"english", "-1234567", "-1,234,567"},
      {"english", "missing", "k> missing"},
      {"french", "yes", "l- french"},
      {"", "yes", "l- No Language Specified"},
  };
  for (const auto& c : cases) {
    auto s = loc.LanguageLocalize(c.language, c.key);
    EXPECT_EQ(s.GetTranslation(), c.text) << c.key;
    // The result keeps the key and language that were asked for even when the text is a fallback,
    // so it can be looked up again later.
    EXPECT_EQ(s.TranslationKey, c.key);
    EXPECT_EQ(s.LanguageKey, c.language);
  }
  // The parameters are keys here and are translated first: "enemy" gives "Enemy", which then fills
  // "{0} wins!".
  auto wins = loc.LocalizeFormatKeys("x_wins", {"enemy"});
  EXPECT_EQ(wins.GetTranslation(), "Enemy wins!");
  // LocalizeFormat takes strings that are already localized, so numbers go through Localize first
  // and bring their own separators: 1200 arrives as "1,200".
  auto progress =
      loc.LocalizeFormat("progress_x_y", {loc.Localize(int32_t{1200}), loc.Localize(uint64_t{3})});
  EXPECT_EQ(progress.GetTranslation(), "1,200/3");
  EXPECT_EQ(loc.LocalizeFormat("braces", {LocalizedString("x")}).GetTranslation(), "{literal} x");
  // Without parameters the translation is shown as written (braces included).
  EXPECT_EQ(loc.Localize("braces").GetTranslation(), "{{literal}} {0}");
}

TEST(LocalizationSystem, UnformattableTranslationsShowAsWrittenAndLogTheKey) {
  TempContent content;
  content.Write("Languages/english.json", English());
  auto& loc = Localization::Instance();
  engine::ScopedLogCapture log(true);
  EXPECT_EQ(loc.LocalizeFormat("broken", {LocalizedString("a")}).GetTranslation(), "Oops {0");
  EXPECT_TRUE(log->Contains("broken"));
  // Without this the second log check would look through the first call's messages as well.
  log.Sink().Clear();
  // One parameter for two placeholders: the text falls back as a whole and is not half filled to
  // "1/{1}".
  EXPECT_EQ(loc.LocalizeFormat("progress_x_y", {LocalizedString("1")}).GetTranslation(), "{0}/{1}");
  EXPECT_TRUE(log->Contains("progress_x_y"));
}

TEST(LocalizationSystem, NumbersFollowTheLanguageCulture) {
  TempContent content;
  content.Write("Languages/english.json", English());
  content.Write("Languages/german.json", German());
  auto& loc = Localization::Instance();
  EXPECT_EQ(loc.Localize(int32_t{1234}).GetTranslation(), "1,234");
  // The value is above the int32 maximum of 2,147,483,647, so it must stay unsigned on its way to
  // the text.
  EXPECT_EQ(loc.Localize(4000000000u).GetTranslation(), "4,000,000,000");
  EXPECT_EQ(loc.Localize(2.46).GetTranslation(), "2.5");
  EXPECT_EQ(loc.Localize(3.0f).GetTranslation(), "3.0");
  // Fractions are shown with one decimal and halves round up: 1234.25 becomes 1234.3, written
  // "1.234,3" in German. The key keeps the full value, so nothing is lost if the string is
  // localized again.
  auto n = loc.LanguageLocalize("german", 1234.25);
  EXPECT_EQ(n.GetTranslation(), "1.234,3");
  EXPECT_EQ(n.TranslationKey, "1234.25");
  EXPECT_TRUE(n.FormatParams.empty());
  EXPECT_EQ(loc.LanguageLocalize("german", "1000").GetTranslation(), "1.000");
  // A number in a key is read with a point as its decimal mark whatever the language, and only the
  // output follows the culture: "2.5" means two and a half, not 25.
  EXPECT_EQ(loc.LanguageLocalize("german", "2.5").GetTranslation(), "2,5");
}

TEST(LocalizationSystem, NumbersWithoutALoadedLanguageUseTheInvariantCulture) {
  TempContent content;  // no languages at all
  // The capture has to exist before Instance(), because loading is what logs the missing folder.
  engine::ScopedLogCapture log(true);
  auto& loc = Localization::Instance();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                            "No text files found at Resource Location; Languages"));
  EXPECT_EQ(loc.Localize(int64_t{1234567}).GetTranslation(), "1,234,567");
  EXPECT_EQ(loc.Localize("2.5").GetTranslation(), "2.5");
  EXPECT_EQ(loc.Localize("yes").GetTranslation(), "l- No Language Specified");
}

TEST(LocalizationSystem, SwitchingLanguagesRaisesOnlyOnRealChanges) {
  TempContent content;
  content.Write("Languages/english.json", English());
  content.Write("Languages/german.json", German());
  auto& loc = Localization::Instance();
  std::vector<std::string> changes;
  auto sub = loc.LanguageChangedEvent().Subscribe([&](std::string id) { changes.push_back(id); });
  engine::ScopedLogCapture log(true);
  // English is already the current language, so setting it again must not raise the event.
  loc.SetLanguageID("english");
  EXPECT_TRUE(changes.empty());
  loc.SetLanguageID("klingon");
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                            "No Language found with ID; klingon, set LanguageID aborted!"));
  EXPECT_EQ(loc.LanguageID(), "english");
  // Here the language is found by culture, not by file name: de-DE is the code inside german.json.
  loc.SetLanguage(*CultureInfo::Find("de-DE"));
  EXPECT_EQ(loc.LanguageID(), "german");
  // French is a known culture, so Find succeeds and the value can be dereferenced, but no loaded
  // language uses it. The call logs an error and leaves German in place.
  loc.SetLanguage(*CultureInfo::Find("fr"));
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Error, "No language found with culture of name French"));
  loc.SwitchToDefaultLanguage();
  EXPECT_EQ(changes, (std::vector<std::string>{"german", "english"}));
}

TEST(LocalizedString, RelocalizeRetranslatesParametersRecursively) {
  TempContent content;
  content.Write("Languages/english.json", English());
  content.Write("Languages/german.json", German());
  auto& loc = Localization::Instance();
  auto wins = loc.LocalizeFormatKeys("x_wins", {"enemy"});
  // Relocalize returns a new string and leaves the old one alone. It translates the parameter
  // again before the outer text: "enemy" gives "Gegner", then "{0} gewinnt!" is filled with it.
  auto german = wins.Relocalize("german");
  EXPECT_EQ(german.GetTranslation(), "Gegner gewinnt!");
  EXPECT_EQ(german.LanguageKey, "german");
  EXPECT_EQ(wins.GetTranslation(), "Enemy wins!");
  // Plain keys and numbers are looked up again too; literals stay literals.
  auto yes = loc.Localize("yes").Relocalize("german");
  EXPECT_EQ(yes.GetTranslation(), "Ja");
  EXPECT_EQ(yes.LanguageKey, "german");
  EXPECT_EQ(loc.Localize(int32_t{1500}).Relocalize("german").GetTranslation(), "1.500");
  // The parameter is itself a formatted string. The inner one becomes "Gegner gewinnt!" and goes
  // into the outer "{0} gewinnt!", which is why the verb shows up twice.
  auto nested = loc.LocalizeFormat("x_wins", {loc.LocalizeFormatKeys("x_wins", {"enemy"})});
  EXPECT_EQ(nested.Relocalize("german").GetTranslation(), "Gegner gewinnt! gewinnt!");
  LocalizedString literal("= ?");
  EXPECT_FALSE(literal.IsLocalized());
  EXPECT_EQ(literal.Relocalize("german").GetTranslation(), "= ?");
  EXPECT_TRUE(LocalizedString::Empty().IsEmpty());
  EXPECT_TRUE(loc.Localize("yes").IsLocalized());
}

TEST(LocalizationSystem, BadLanguageFilesStopOrAreSkipped) {
  TempContent content;
  engine::ScopedLogCapture log(true);
  // The letter prefixes fix the loading order: a loads, b is skipped, c loads, d stops the
  // loading, and e is never reached although it is valid.
  content.Write("Languages/a_first.json", English());
  content.Write("Languages/b_broken.json", "{ not json");
  content.Write("Languages/c_second.json", German());
  content.Write("Languages/d_noculture.json", TempContent::LanguageJson("", {{"yes", "Y"}}));
  content.Write("Languages/e_after.json", English());
  std::string error;
  LocalizationSystem loc("settings", error);
  // Invalid JSON is logged and skipped; an empty culture stops loading the rest.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Language b_broken could not be created: "));
  EXPECT_EQ(error, "No culture found in langauge asset with id d_noculture");
  // The languages before the stop stay usable.
  EXPECT_EQ(loc.GetAllLanguageIDs(), (std::vector<std::string>{"a_first", "c_second"}));
  loc.SetLanguageID("c_second");
  EXPECT_EQ(loc.Localize("yes").GetTranslation(), "Ja");
  // Only the broken file counts as skipped. The one without a culture is reported through the
  // error string instead.
  EXPECT_EQ(loc.GetSkippedLanguageMessages().size(), 1u);
}

TEST(LocalizationSystem, LanguageFileErrorsCarryTheirMessages) {
  struct Case {
    std::string json, error;
  };
  // The culture is fine but the list of texts is empty, so the language is refused and no ID is
  // left behind.
  const Case cases[] = {
      {"{\"CultureCode\":\"en\",\"Localizations\":[]}",
       "No localizations found in langauge asset with id lang"},
  };
  for (const auto& c : cases) {
    TempContent content;
    content.Write("Languages/lang.json", c.json);
    std::string error;
    LocalizationSystem loc("settings", error);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(loc.GetAllLanguageIDs().empty());
  }
}

TEST(LocalizationSystem, AnUnknownCultureSkipsOnlyItsOwnFile) {
  TempContent content;
  engine::ScopedLogCapture log(true);
  content.Write("Languages/a_english.json", English());
  // A code that is present but not supported costs only this file, unlike an empty code, which
  // ends the loading. The two files after it must still load and the error string must stay empty.
  content.Write("Languages/b_unknown.json", TempContent::LanguageJson("xx-YY", {{"yes", "Y"}}));
  content.Write("Languages/c_romanian.json", TempContent::LanguageJson("ro", {{"yes", "Da"}}));
  content.Write("Languages/d_german.json", German());
  std::string error;
  LocalizationSystem loc("settings", error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(loc.GetAllLanguageIDs(),
            (std::vector<std::string>{"a_english", "c_romanian", "d_german"}));
  const std::string skipped =
      "Language b_unknown could not be created: Culture is not supported. Culture name 'xx-YY' "
      "is not a supported culture.";
  EXPECT_EQ(loc.GetSkippedLanguageMessages(), std::vector<std::string>{skipped});
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, skipped));
  EXPECT_EQ(loc.LanguageLocalize("c_romanian", int32_t{12345}).GetTranslation(), "12.345");
  EXPECT_EQ(loc.LanguageLocalize("c_romanian", 2.5).GetTranslation(), "2,5");
}

TEST(CultureInfo, SeparatorsComeFromTheLocaleData) {
  struct Case {
    const char* name;
    const char* group;
    const char* decimal;
    int minimumGrouping;
    const char* englishName;
  };
  // Minimum grouping 2 means that separators start only when the leading group has two digits, so
  // 1000 stays plain and 10000 is split. The separators are text and not single chars, since some,
  // such as the no-break space, take more than one byte.
  const Case cases[] = {
      {"en", ",", ".", 1, "English"},
      {"de-DE", ".", ",", 1, "German (Germany)"},
      {"de_CH", "\u2019", ".", 1, "German (Switzerland)"},
      {"es", ".", ",", 2, "Spanish"},
      {"pl", "\u00A0", ",", 2, "Polish"},
      {"ro", ".", ",", 1, "Romanian"},
      {"sr-Latn-RS", ".", ",", 1, "Serbian (Latin, Serbia)"},
      {"ar-EG", ",", ".", 1, "Arabic (Egypt)"},  // Latin digits, as the questions are written
  };
  for (const auto& c : cases) {
    const auto culture = CultureInfo::Find(c.name);
    ASSERT_TRUE(culture) << c.name;
    // The name is kept as it was given, so "de_CH" is accepted with its underscore and not
    // rewritten.
    EXPECT_EQ(culture->Name, c.name);
    EXPECT_EQ(culture->GroupSeparator, c.group) << c.name;
    EXPECT_EQ(culture->DecimalSeparator, c.decimal) << c.name;
    EXPECT_EQ(culture->MinimumGroupingDigits, c.minimumGrouping) << c.name;
    EXPECT_EQ(culture->EnglishName, c.englishName) << c.name;
  }
  // Covers empty parts, a single letter, digits, codes that are not known and "und", the code for
  // an undetermined language. Each must give an empty optional, not a default culture.
  for (const char* bad : {"", "e", "en-", "xx", "xx-YY", "und", "1234", "en--GB", "de-DE-"})
    EXPECT_FALSE(CultureInfo::Find(bad).has_value()) << bad;
}

TEST(CultureInfo, FormattingTable) {
  auto en = *CultureInfo::Find("en-GB");
  auto es = *CultureInfo::Find("es");
  struct Case {
    double value;
    const char* text;
  };
  // Halves round away from zero: 0.25 gives 0.3. The double nearest to 0.15 lies slightly below
  // it, yet 0.2 is expected, so the decimal digits count and not the binary value. 9.96 and
  // 999999.96 carry into new digits, and -0.04 loses its minus sign because it rounds to zero.
  const Case cases[] = {
      {2.46, "2.5"},  {3, "3.0"},      {0.25, "0.3"},       {9.96, "10.0"},
      {-0.04, "0.0"}, {-2.45, "-2.5"}, {1234.5, "1,234.5"}, {999999.96, "1,000,000.0"},
      {0.15, "0.2"}};
  for (const auto& c : cases) EXPECT_EQ(en.FormatFixed1(c.value), c.text) << c.value;
  EXPECT_EQ(en.FormatFixed1(2.45f), "2.5");
  EXPECT_EQ(es.FormatInteger(int64_t{1000}), "1000");
  EXPECT_EQ(es.FormatInteger(int64_t{10000}), "10.000");
  // The magnitude of INT64_MIN is one more than int64_t can hold, so the formatter cannot simply
  // negate the value and print it.
  EXPECT_EQ(en.FormatInteger(INT64_MIN), "-9,223,372,036,854,775,808");
  EXPECT_EQ(en.EnglishName, "English (United Kingdom)");
  EXPECT_TRUE(CultureInfo::Find("DE-de") == CultureInfo::Find("de-DE"));
}

TEST(LocalizationValidator, ReportsEveryKindOfFinding) {
  TempContent content;
  // In the default language "c" is empty and "a" appears twice. German below lacks "b" and adds
  // "extra", so each list in the result has exactly one cause.
  content.Write("Languages/english.json",
                TempContent::LanguageJson("en", {{"a", "A"}, {"b", "B"}, {"c", ""}, {"a", "A2"}}));
  content.Write("Languages/german.json",
                TempContent::LanguageJson("de", {{"a", "A"}, {"extra", "E"}, {"c", "C"}}));
  auto response = LocalizationValidator::ValidateLocalization();
  ASSERT_EQ(response.SettingsValidations.size(), 1u);
  const auto& settings = response.SettingsValidations[0];
  EXPECT_EQ(settings.ErrorMessage, "Languages have complications");
  ASSERT_EQ(settings.LanguageValidations.size(), 2u);
  const auto& english = settings.LanguageValidations[0];
  EXPECT_TRUE(english.IsDefault);
  EXPECT_EQ(english.KeysNotLocalized, (std::vector<std::string>{"c"}));
  EXPECT_EQ(english.DuplicateKeys, (std::vector<std::string>{"a"}));
  // The default language is the yardstick for keys, so it cannot miss any itself.
  EXPECT_TRUE(english.MissingKeys.empty());
  const auto& german = settings.LanguageValidations[1];
  EXPECT_FALSE(german.IsDefault);
  EXPECT_EQ(german.KeysTooMany, (std::vector<std::string>{"extra"}));
  EXPECT_EQ(german.MissingKeys, (std::vector<std::string>{"b"}));
  EXPECT_TRUE(response.HasErrors());
  EXPECT_NE(LocalizationValidator::Describe(response).find("german: missing key: b"),
            std::string::npos);

  // Later duplicate wins for lookups.
  EXPECT_EQ(Localization::Instance().Localize("a").GetTranslation(), "A2");
}

TEST(LocalizationValidator, TranslationsMustFormatWithTheirKeysParameters) {
  TempContent content;
  // "use_x" takes one parameter in English but German asks for {1}, a second one, and fails.
  // "pair" only swaps its order, which is allowed. "broken" does not parse in the default text and
  // is reported in neither language. "12" is listed because a numeric key is treated as a number
  // in lookups.
  content.Write("Languages/english.json",
                TempContent::LanguageJson("en", {{"use_x", "Use {0}"},
                                                 {"pair", "{0} of {1}"},
                                                 {"broken", "Oops {0"},
                                                 {"plain", "Just {text}"},
                                                 {"12", "twelve"},
                                                 {"known", "{0} and {2}"}}));
  content.Write("Languages/german.json",
                TempContent::LanguageJson("de", {{"use_x", "{1} benutzen"},
                                                 {"pair", "{1} von {0}"},
                                                 {"broken", "Hoppla {0}"},
                                                 {"plain", "Nur {text}"},
                                                 {"12", "zw\u00f6lf"},
                                                 {"known", "{1} und {0}"}}));
  // "plain" is shown as written, so its braces are no placeholders; "known" is shown with two
  // parameters, whatever the default text uses; the rest as many as the default text uses.
  auto response = LocalizationValidator::ValidateLocalization({{"plain", 0}, {"known", 2}});
  ASSERT_EQ(response.SettingsValidations.size(), 1u);
  const auto& languages = response.SettingsValidations[0].LanguageValidations;
  ASSERT_EQ(languages.size(), 2u);
  EXPECT_EQ(languages[0].UnformattableKeys, (std::vector<std::string>{"known"}));
  EXPECT_EQ(languages[1].UnformattableKeys, (std::vector<std::string>{"use_x"}));
  EXPECT_EQ(languages[0].NumberKeys, (std::vector<std::string>{"12"}));
  EXPECT_TRUE(response.HasErrors());
  EXPECT_NE(
      LocalizationValidator::Describe(response).find("german: translation does not format: use_x"),
      std::string::npos);
  // Without the list the default texts tell the counts.
  const auto guessed = LocalizationValidator::ValidateLocalization();
  // Now the English text of "known" sets the count itself. Its {2} calls for three parameters, so
  // both languages fit and only "use_x" remains.
  EXPECT_TRUE(guessed.SettingsValidations[0].LanguageValidations[0].UnformattableKeys.empty());
  EXPECT_EQ(guessed.SettingsValidations[0].LanguageValidations[1].UnformattableKeys,
            (std::vector<std::string>{"use_x"}));
}

TEST(LocalizationValidator, CleanLanguagesHaveNoErrors) {
  TempContent content;
  content.Write("Languages/english.json", English());
  content.Write("Languages/german.json", German());
  auto response = LocalizationValidator::ValidateLocalization();
  // The "broken" entry does not count as an error here, because its default text cannot be parsed
  // and so asks for no parameters. The report is printed if the check fails.
  EXPECT_FALSE(response.HasErrors()) << LocalizationValidator::Describe(response);
}

}  // namespace
}  // namespace sumfire::localization
