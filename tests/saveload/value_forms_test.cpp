// Text forms and type tags of stored values, and the rules that keep values and references
// apart.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "saveload/storage_dictionary.hpp"
#include "test_support.hpp"

namespace saveload_test {
namespace {
using SLS::Internal::SaveableValueSection;
using SLS::Internal::Utils::PrimitiveToValueParserUtility;
using SLS::Internal::Utils::SaveableArray;
using SLS::Internal::Utils::SaveableDict;

// The gap between the values shows that an enum is stored as its number: Loud is written as 3, not
// as its position 1.
enum class Mood { Calm = 0, Loud = 3 };

struct Inner {
  bool flag = false;
  std::vector<float> values;
};
// Mixes a number, an enum, a text, a nested record and a double, so one value exercises the record
// code for several field kinds at once.
struct Sample {
  int level = 0;
  Mood mood = Mood::Calm;
  std::string label;
  Inner inner;
  double seconds = 0;
};

}  // namespace
}  // namespace saveload_test

// A specialization has to stand in a namespace that encloses its template, so the test namespaces
// are closed before it and opened again after it. It must also come before the first use of the
// record as a value.
template <>
struct Orlo::SaveLoadSystem::Internal::Utils::RecordTraits<saveload_test::Inner> {
  static constexpr const char* Tag = "Test.Inner";
  static constexpr auto Fields = std::make_tuple(Field("Flag", &saveload_test::Inner::flag),
                                                 Field("Values", &saveload_test::Inner::values));
};
template <>
struct Orlo::SaveLoadSystem::Internal::Utils::RecordTraits<saveload_test::Sample> {
  static constexpr const char* Tag = "Test.Sample";
  // The order here is the order of the keys in the stored text, which TextFormsAndTags compares
  // character by character. The names are the stored keys, and they need not match the member
  // names.
  static constexpr auto Fields = std::make_tuple(
      Field("Level", &saveload_test::Sample::level), Field("Mood", &saveload_test::Sample::mood),
      Field("Label", &saveload_test::Sample::label), Field("Inner", &saveload_test::Sample::inner),
      Field("Seconds", &saveload_test::Sample::seconds));
};

namespace saveload_test {
namespace {

// The type is deduced from the argument, so the exact type passed in decides the tag: 0.1f gives
// float32 and 0.1 gives float64.
template <typename T>
SaveableValueSection SectionOf(const T& value) {
  return PrimitiveToValueParserUtility::ToSection(value);
}

TEST(ValueForms, TextFormsAndTags) {
  struct Case {
    SaveableValueSection actual;
    std::string text;
    std::string tag;
  };
  // The uint64 row is 2^64 - 1, which neither a signed 64-bit integer nor a double can hold
  // exactly. Floats use a short form, 0.1 rather than the digits of the nearest binary value. A
  // record holds its fields as plain JSON, while a SaveableArray wraps each item with its own text
  // and tag.
  const Case cases[] = {
      {SectionOf(true), "True", "bool"},
      {SectionOf(false), "False", "bool"},
      {SectionOf(std::int32_t{-42}), "-42", "int32"},
      {SectionOf(std::uint64_t{18446744073709551615ULL}), "18446744073709551615", "uint64"},
      {SectionOf(std::int16_t{-7}), "-7", "int16"},
      {SectionOf(3.5f), "3.5", "float32"},
      {SectionOf(0.1f), "0.1", "float32"},
      {SectionOf(1e20f), "1e+20", "float32"},
      {SectionOf(0.1), "0.1", "float64"},
      {SectionOf(std::string("héllo \"x\"")), "héllo \"x\"", "string"},
      {SectionOf(std::string()), "", "string"},
      {SectionOf(Sample{5, Mood::Loud, "a", Inner{true, {0.1f, 2}}, 1.25}),
       R"({"Level":5,"Mood":3,"Label":"a","Inner":{"Flag":true,"Values":[0.1,2]},"Seconds":1.25})",
       "Test.Sample"},
      {SectionOf(SaveableArray<int>::From({1, 2})),
       R"({"Items":[{"ValueString":"1","ValueType":"int32"},{"ValueString":"2","ValueType":"int32"}]})",
       "SaveableArray<int32>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.actual.ValueString, c.text);
    EXPECT_EQ(c.actual.ValueType, c.tag);
  }
}

TEST(ValueForms, NumbersReadBackExactly) {
  // The list covers a repeating fraction, a negative zero, a tiny number and the largest finite
  // float. 16777217 is 2^24 + 1, which a float can't hold, so the literal is already rounded to
  // 16777216 before it is written.
  const float floats[] = {0.1f, 1.0f / 3.0f, -0.0f, 1e-30f, 3.4028235e38f, 16777217.0f};
  for (float f : floats) {
    float back = 0;
    ASSERT_TRUE(
        PrimitiveToValueParserUtility::FromJSON(PrimitiveToValueParserUtility::ToJSON(f), back));
    // Negative zero compares equal to zero, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(back), std::signbit(f));
    EXPECT_EQ(back, f);
  }
  // 5e-324 stands for the smallest positive double, a subnormal that a careless reader would turn
  // into zero.
  const double doubles[] = {0.1, 1.0 / 3.0, 123456789.123456789, 5e-324};
  for (double d : doubles) {
    double back = 0;
    ASSERT_TRUE(
        PrimitiveToValueParserUtility::FromJSON(PrimitiveToValueParserUtility::ToJSON(d), back));
    EXPECT_EQ(back, d);
  }
  std::int64_t i = 0;
  // The digits without the sign are one more than the largest int64, so reading them as a positive
  // number and negating it would overflow.
  EXPECT_TRUE(PrimitiveToValueParserUtility::FromJSON("-9223372036854775808", i));
  EXPECT_EQ(i, std::numeric_limits<std::int64_t>::min());
  std::uint32_t u = 0;
  EXPECT_FALSE(PrimitiveToValueParserUtility::FromJSON("-1", u));
  // 4294967296 is 2^32, one past the largest uint32; it must be refused, not wrapped to 0.
  EXPECT_FALSE(PrimitiveToValueParserUtility::FromJSON("4294967296", u));
  EXPECT_FALSE(PrimitiveToValueParserUtility::FromJSON("12abc", u));
  bool b = false;
  // Lower case is read too, although bools are written as "True" and "False".
  EXPECT_TRUE(PrimitiveToValueParserUtility::FromJSON("true", b));
  EXPECT_TRUE(b);
}

TEST(ValueForms, DictionaryValuesRoundTripAndMismatchesGiveDefaults) {
  SLS::StorageDictionary dictionary("Cap", nullptr);
  SLS::InsertionOrderedMap<int, Sample> map;
  // The keys go in as 9, -1, 3, an order that differs from the sorted one, so a map that sorts
  // would be noticed below.
  map.Set(9, Sample{9, Mood::Calm, "nine", {}, 0});
  map.Set(-1, Sample{-1, Mood::Loud, "minus", Inner{true, {}}, 2});
  map.Set(3, Sample{3, Mood::Calm, "three", {}, 0});
  dictionary.SaveDict("Map", map);
  dictionary.SaveValue("Float", 2.5f);
  dictionary.SaveValues("List", std::vector<std::string>{"a", "", "c"});
  dictionary.SaveValue("Text", "plain");

  auto loadedMap = dictionary.LoadDict<int, Sample>("Map");
  ASSERT_TRUE(loadedMap.has_value());
  std::vector<int> keys;
  for (const auto& [key, value] : *loadedMap) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<int>{9, -1, 3}));  // stored order, not sorted
  EXPECT_EQ(loadedMap->At(-1).label, "minus");
  EXPECT_EQ(loadedMap->At(-1).mood, Mood::Loud);
  EXPECT_TRUE(loadedMap->At(-1).inner.flag);

  EXPECT_EQ(dictionary.LoadValues<std::string>("List"), (std::vector<std::string>{"a", "", "c"}));
  EXPECT_FALSE(dictionary.LoadValues<std::string>("Missing").has_value());
  EXPECT_FALSE((dictionary.LoadDict<int, Sample>("Missing").has_value()));

  // Starts at 99 so that the 0 below proves a failed load overwrites the variable with the
  // default.
  int asInt = 99;
  EXPECT_FALSE(dictionary.LoadValue("Float", asInt));  // saved as a float
  EXPECT_EQ(asInt, 0);
  // Widening a float to a double would lose nothing, yet it is refused as well: the stored tag has
  // to match the requested type.
  double asDouble = 1;
  EXPECT_FALSE(dictionary.LoadValue("Float", asDouble));
  EXPECT_EQ(dictionary.LoadValue<float>("Float"), 2.5f);
  EXPECT_EQ(dictionary.LoadValue<std::string>("Text"), "plain");

  // A text that does not read under its own tag gives the default and a warning.
  dictionary.SetValueSection("Broken", SaveableValueSection{"not a number", "int32"});
  // The capture has to exist before the load, because the warning is logged during it.
  sumfire::engine::ScopedLogCapture capture(true);
  int broken = 5;
  EXPECT_FALSE(dictionary.LoadValue("Broken", broken));
  EXPECT_EQ(broken, 0);
  EXPECT_TRUE(capture->Contains(sumfire::engine::LogLevel::Warning, "Broken"));
}

TEST(ValueForms, RecordsFromOlderFilesKeepDefaultsForMissingFields) {
  Sample sample;
  sample.level = 77;
  // One bad field doesn't fail the record: the unknown "Extra" is skipped, and the text under
  // "Level" resets 77 to 0 while "Label" is still read.
  ASSERT_TRUE(
      PrimitiveToValueParserUtility::FromJSON(R"({"Label":"old","Extra":1,"Level":"x"})", sample));
  EXPECT_EQ(sample.label, "old");
  EXPECT_EQ(sample.level, 0);  // mistyped: the default, not the old value
  // Text that is not a JSON object fails as a whole, whether it is valid JSON of another kind or
  // broken.
  EXPECT_FALSE(PrimitiveToValueParserUtility::FromJSON("[1,2]", sample));
  EXPECT_FALSE(PrimitiveToValueParserUtility::FromJSON("{broken", sample));
}

TEST(ValueForms, SaveableObjectsAreRefusedAsValues) {
  SLS::StorageDictionary d("Cap", nullptr);
  auto leaf = std::make_shared<Leaf>();
  // Null appears as `0` in the expected message, where a real address could change from run to
  // run.
  int* pointer = nullptr;
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // The dictionaries passed in are empty and nothing is stored under "k", so the refusals follow
  // from the types and not from the contents. The calls capture the locals by reference and run
  // within this test.
  const Case cases[] = {
      {[&] { d.SaveValue("k", leaf); },
       "It is forbidden use this method to save an `ISaveable`! Use `SaveRef` instead!"},
      {[&] { d.SaveValues("k", std::vector<std::shared_ptr<Leaf>>{leaf}); },
       "It is forbidden use this method to save an `ISaveable`! Use `SaveRefs` instead!"},
      {[&] { d.SaveDict("k", std::map<int, std::shared_ptr<Leaf>>{}); },
       "It is forbidden to save a dictionary containing an `ISaveable`!"},
      {[&] { d.SaveDict("k", std::map<std::shared_ptr<Leaf>, int>{}); },
       "It is forbidden to save a dictionary containing an `ISaveable`!"},
      {[&] {
         std::shared_ptr<Leaf> out;
         d.LoadValue("k", out);
       },
       "It is forbidden use this method to load an `ISaveable`! Use `LoadRef` instead!"},
      {[&] { d.LoadValues<std::shared_ptr<Leaf>>("k"); },
       "It is forbidden use this method to load an `ISaveable`! Use `LoadRefs` instead!"},
      {[&] { d.LoadDict<int, std::shared_ptr<Leaf>>("k"); },
       "It is forbidden to load a dictionary containing an `ISaveable`!"},
      {[&] { d.SaveValue("ptr", pointer); },
       "Can't save value `0` under key `ptr` for it is not of a value or primitive type!"},
      {[&] { d.SaveValues("ptrs", std::vector<int*>{pointer}); },
       "Can't save list of values under key `ptrs` for they are not of a value or primitive type!"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Reached only when the call returned without throwing.
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const SLS::StorageError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_EQ(d.ValueCount(), 0u);  // nothing was stored
}

}  // namespace
}  // namespace saveload_test

namespace saveload_test {
namespace {
TEST(ValueForms, StringEscapingMatchesTheJsonLibrary) {
  // The sample with a NUL inside needs its length, 17 bytes, since a plain literal would end after
  // "nul ". The last three hold invalid UTF-8: stray bytes, an overlong form and an encoded
  // surrogate.
  const std::string samples[] = {"",
                                 "plain",
                                 "quote \" and backslash \\",
                                 std::string("nul \0 and \x01\x1f ctrl", 17),
                                 "\b\f\n\r\t",
                                 "ümlaut ✓ 𝄞",
                                 "bad \xC3 utf8 \xFF\xFE end",
                                 "overlong \xC0\xAF",
                                 "surrogate \xED\xA0\x80"};
  for (const auto& sample : samples) {
    // The function appends, so each sample starts from an empty string.
    std::string mine;
    SLS::Internal::Utils::AppendJsonString(mine, sample);
    EXPECT_EQ(mine, nlohmann::json(sample).dump(-1, ' ', false,
                                                nlohmann::json::error_handler_t::replace));
    // And it reads back (invalid bytes as replacement characters).
    EXPECT_FALSE(nlohmann::json::parse(mine, nullptr, false).is_discarded());
  }
}
}  // namespace
}  // namespace saveload_test

namespace saveload_test {
namespace {
TEST(ValueForms, TheSaveFileJsonReaderAgreesWithTheJsonLibrary) {
  // Valid and malformed documents are mixed without an expected result, since the library's
  // verdict serves as the answer. The last one nests 600 arrays and is 1200 characters long.
  const std::string documents[] = {
      R"({"a":"x","b":[1,-2.5e+3,true,false,null,{}],"c":{"d":[]}})",
      R"(  ["\u00fc\ud834\udd1e\n\"\\\/"]  )",
      "\xEF\xBB\xBF{}",
      R"({"k":"v","k":"w"})",
      R"("\u0000")",
      R"({"a":1,})",
      R"([1 2])",
      R"("\ud800")",
      R"("\udc00x")",
      "\"ctrl \x01\"",
      "\"bad \xFF\"",
      R"(01)",
      R"(-)",
      R"(1.)",
      R"({"a"})",
      R"([)",
      R"("unterminated)",
      R"(tru)",
      "",
      R"({"a":"x"} trailing)",
      std::string(600, '[') + std::string(600, ']'),
  };
  for (const auto& document : documents) {
    SCOPED_TRACE(document.substr(0, 40));
    // The false makes a parse error return a discarded value instead of throwing.
    auto library = nlohmann::json::parse(document, nullptr, false);
    SLS::Internal::Utils::JsonNode mine;
    const bool accepted = SLS::Internal::Utils::JsonReader::Parse(document, mine);
    // Only the nested document is this long. It is checked apart because the reader's depth limit
    // refuses it on purpose, whatever the library says.
    if (document.size() > 1000) {
      EXPECT_FALSE(accepted);  // deeper than the reader allows
      continue;
    }
    EXPECT_EQ(accepted, !library.is_discarded());
  }
  SLS::Internal::Utils::JsonNode node;
  ASSERT_TRUE(SLS::Internal::Utils::JsonReader::Parse(
      R"({"k":"v","k":"w","s":"\u00fc\ud834\udd1e"})", node));
  EXPECT_EQ(node.Find("k")->text, "w");  // the last of repeated keys, as the library reads it
  EXPECT_EQ(node.Find("s")->text, "ü𝄞");
}
}  // namespace
}  // namespace saveload_test
