// Small utilities: bracketed text, resource lookup, colours, bounds, factories, settings.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/resources.hpp"
#include "framework/core/array_list_utils.hpp"
#include "framework/core/color_utils.hpp"
#include "framework/core/factory_holder.hpp"
#include "framework/core/resource_locator.hpp"
#include "framework/core/session_settings.hpp"
#include "framework/core/string_utils.hpp"

namespace sumfire {
namespace {

TEST(StringUtils, ContentInsideTakesFirstOpeningToLastClosing) {
  // With `nested` true, inner brackets stay in the result. With false, the inner span is cut out
  // as well: "a(b(c)d)e" first gives "b(c)d", then "bd".
  struct Case {
    const char* target;
    bool nested;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"name(value)", true, "value"},
      {"a(b(c)d)e", true, "b(c)d"},
      {"a(b(c)d)e", false, "bd"},
      {"a(b(c)(d)e)f", false, "be"},  // the nested span runs from the first '(' to the last ')'
      {"()", true, ""},
      {"no brackets", true, std::nullopt},
      {"open( only", true, std::nullopt},
      {"close) only", true, std::nullopt},
      {")backwards(", true, std::nullopt},  // closing before opening encloses nothing
      {"x)y(z", false, std::nullopt},
      {"", true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(StringUtils::GetContentInside(c.target, '(', ')', c.nested), c.expected);
  }
  // The same character on both sides: one occurrence is no span, two enclose the middle.
  EXPECT_EQ(StringUtils::GetContentInside("a|b", '|', '|', true), std::nullopt);
  // The first and last occurrence must be two different characters, here at 1 and 3, leaving "b".
  // In "a|b" they are the same one.
  EXPECT_EQ(StringUtils::GetContentInside("a|b|c", '|', '|', true), "b");
}

TEST(StringUtils, RemoveContentInsideDropsTheOuterSpanWithItsBrackets) {
  // The span runs from the first opening to the last closing bracket, so "a{b}c{d}e" loses the "c"
  // between the two pairs as well. Text without a proper span comes back unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"keep{drop}keep", "keepkeep"}, {"a{b{c}d}e", "ae"}, {"a{b}c{d}e", "ae"}, {"plain", "plain"},
      {"}reversed{", "}reversed{"},
  };
  for (const auto& [target, expected] : cases) {
    SCOPED_TRACE(target);
    EXPECT_EQ(StringUtils::RemoveContentInside(target, '{', '}'), expected);
  }
}

TEST(ResourceLocator, ExactNameWinsThenSmallestSurplusThenFirstFound) {
  // Names differ from the searched ones in case, as matching ignores it. In "Ties" all three have
  // two surplus characters, so only their order can decide.
  const std::map<std::string, std::vector<std::string>> folders = {
      {"Extra", {"BigGenericPopupFancy", "GenericPopupX"}},
      {"Main", {"GenericPopupXY", "genericpopup", "Other"}},
      {"Ties", {"AAPopup", "PopupBB", "xPopupx"}},
  };
  // An unknown folder gives an empty list, so the "Nowhere" case ends without a match and without
  // an exception.
  auto lister = [&folders](const std::string& folder) {
    auto it = folders.find(folder);
    return it == folders.end() ? std::vector<std::string>{} : it->second;
  };
  struct Case {
    const char* name;
    std::string mainFolder;
    std::vector<std::string> additional;
    std::optional<std::string> expected;
  };
  // In the first case the surpluses are 8 and 1 in "Extra" and 0 in "Main". The search must
  // therefore not stop at the first name that merely contains the text.
  const std::vector<Case> cases = {
      // Found in the main folder, searched last, although earlier ones contain the name.
      {"GenericPopup", "Main", {"Extra"}, "genericpopup"},
      // Without an exact match the fewest other characters win.
      {"GenericPopup", "Extra", {}, "GenericPopupX"},
      {"genericpopupx", "Main", {"Extra"}, "GenericPopupX"},
      // Equal surplus: the one found first.
      {"popup", "Ties", {}, "AAPopup"},
      {"missing", "Main", {"Extra"}, std::nullopt},
      {"Popup", "Nowhere", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto found = ResourceLocator::LocateName(c.name, c.mainFolder, c.additional, lister);
    EXPECT_EQ(found ? std::optional<std::string>(found->name) : std::nullopt, c.expected);
  }
  // Every occurrence is taken out before counting: 12 characters less two times 5 leaves 2, not 7.
  EXPECT_EQ(ResourceLocator::Surplus("apopupbpopup", "popup"), 2u);
  EXPECT_EQ(ResourceLocator::Surplus("popup", "popup"), 0u);
}

TEST(ResourceLocator, LocatesEngineResourcesOfOneKind) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() /
                    ("sumfire_locator_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "Popups");
  std::filesystem::create_directories(root / "Special");
  // For text, "victory" leaves 5, 8 and 3 surplus characters. "Victory.png" matches the name
  // exactly but is of another kind, so it must not win the text search.
  for (const auto* file : {"Popups/VictoryPopup.txt", "Popups/VictoryPopupOld.txt",
                           "Popups/Victory.png", "Special/BigVictory.txt"}) {
    // The temporary stream is closed at the end of the statement, so each file is complete before
    // the resources are opened.
    std::ofstream(root / file) << "x";
  }
  engine::Resources resources(root);
  auto text = ResourceLocator::Locate("victory", "Popups", {"Special"}, engine::ResourceKind::Text,
                                      resources);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->path, "Special/BigVictory") << "surplus 3 beats 5 and 8";
  auto picture = ResourceLocator::Locate("VICTORY", "Popups", {"Special"},
                                         engine::ResourceKind::Picture, resources);
  ASSERT_TRUE(picture.has_value());
  // The path is relative to the root and has no file extension.
  EXPECT_EQ(picture->path, "Popups/Victory");
  EXPECT_FALSE(
      ResourceLocator::Locate("defeat", "Popups", {}, engine::ResourceKind::Text, resources));
  std::filesystem::remove_all(root);
}

TEST(SmallUtils, ColoursAndBounds) {
  // Channels from 0 to 255 are divided by 255, so 51 becomes 0.2. Alpha is opaque when left out.
  EXPECT_EQ(ColorUtils::GetHexColor(255, 0, 51), engine::Color(1.0f, 0.0f, 0.2f, 1.0f));
  EXPECT_EQ(ColorUtils::GetHexColor(0, 255, 0, 0), engine::Color(0.0f, 1.0f, 0.0f, 0.0f));
  const std::vector<int> three = {1, 2, 3};
  const int raw[2] = {1, 2};
  EXPECT_TRUE(ArrayListUtils::InBounds(three, 0));
  EXPECT_TRUE(ArrayListUtils::InBounds(three, 2));
  EXPECT_FALSE(ArrayListUtils::InBounds(three, 3));
  // A negative index has to be refused as such. Turned into an unsigned value and compared with a
  // wide enough type, it would be a huge number.
  EXPECT_FALSE(ArrayListUtils::InBounds(three, -1));
  EXPECT_TRUE(ArrayListUtils::InBounds(raw, 1u));
  EXPECT_FALSE(ArrayListUtils::InBounds(std::vector<int>{}, 0));
}

class CountingFactory : public IFactoryOf<int, int> {
 public:
  int setups = 0;
  // Points to the holder that called Setup, without owning it. It is null until then.
  FactoryHolder* holder = nullptr;
  void Setup(FactoryHolder& h) override {
    ++setups;
    holder = &h;
  }
  int Create(int data) override { return data * 2; }
};
// No creator in this test makes this one, so requesting it leads to the failure path.
class OtherFactory : public IFactoryOf<int, int> {
 public:
  void Setup(FactoryHolder&) override {}
  int Create(int data) override { return data; }
};

class Creator : public IFactoryCreator {
 public:
  explicit Creator(bool able) : _able(able) {}
  int asked = 0;
  std::shared_ptr<IFactory> CreateFactoryIfAble(Type factoryType) override {
    ++asked;
    // Null tells the holder that this creator cannot help and that it should ask the next. Even an
    // able creator makes just one type.
    if (_able && factoryType == Type::Of<CountingFactory>())
      return std::make_shared<CountingFactory>();
    return nullptr;
  }

 private:
  bool _able;
};

TEST(FactoryHolder, CreatesOnFirstRequestThroughTheFirstAbleCreator) {
  FactoryHolder holder;
  auto unable = std::make_shared<Creator>(false);
  auto able = std::make_shared<Creator>(true);
  auto second = std::make_shared<Creator>(true);
  // Creators are asked in the order they were registered: `unable` refuses, `able` delivers, and
  // `second` is not reached.
  holder.RegisterFactoryCreator(unable);
  holder.RegisterFactoryCreator(able);
  holder.RegisterFactoryCreator(able);
  holder.RegisterFactoryCreator(second);

  auto factory = holder.GetFactory<CountingFactory>();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->setups, 1);
  EXPECT_EQ(factory->holder, &holder);
  EXPECT_EQ(factory->Create(21), 42);
  // The created factory is kept: a second request returns the same instance, without another Setup
  // or another question to the creators.
  EXPECT_EQ(holder.GetFactory<CountingFactory>(), factory);
  EXPECT_EQ(factory->setups, 1);
  EXPECT_EQ(unable->asked, 1);
  EXPECT_EQ(able->asked, 1);
  EXPECT_EQ(second->asked, 0);

  // Caught by hand because the message is compared too; the explicit failure covers the case where
  // nothing is thrown.
  try {
    holder.GetFactory<OtherFactory>();
    ADD_FAILURE() << "expected a throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "Factory of Type `OtherFactory` could not be created due to no IFactoryCreator "
                 "being able to");
  }
  // Cleaning drops the creators along with the finished factories, so even a type that was
  // available before can no longer be made.
  holder.Clean();
  EXPECT_THROW(holder.GetFactory<CountingFactory>(), std::runtime_error);
}

// The reset value 0 differs from the initial 5, so a reset can be told apart from a newly made
// instance.
class CounterSettings : public ISettings {
 public:
  int value = 5;
  void Reset() override { value = 0; }
};

TEST(SessionSettings, RequestByDescriptorSharesTheOneInstance) {
  // Settings are shared through static functions, so the test starts by clearing them and clears
  // them again at the end for whatever runs next.
  SessionSettings::Clear(false);
  auto byType = SessionSettings::Request(Type::Of<CounterSettings>());
  auto typed = SessionSettings::Request<CounterSettings>();
  EXPECT_EQ(byType.get(), typed.get());
  typed->value = 9;
  SessionSettings::Reset(Type::Of<CounterSettings>());
  // Reset changes the shared instance in place, so a pointer obtained earlier sees 9 become 0.
  EXPECT_EQ(typed->value, 0);
  // A descriptor can name any type, so one that does not derive from ISettings is only refused at
  // run time.
  EXPECT_THROW(SessionSettings::Request(Type::Of<CountingFactory>()), std::logic_error);
  SessionSettings::Clear(false);
  // `typed` still holds the old instance, so its address cannot be used again and different
  // pointers really mean a new object.
  EXPECT_NE(SessionSettings::Request<CounterSettings>().get(), typed.get());
  SessionSettings::Clear(false);
}

}  // namespace
}  // namespace sumfire
