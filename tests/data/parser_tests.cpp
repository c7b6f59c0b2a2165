/*
 * Feeds small "record -> path = value" texts to the static database parser and checks the trees,
 * records and warnings that come out. NodeRecord exposes the tree it receives, so the tests can
 * tell shared trees from separate ones. Later tests leave the parser aside: Property is checked
 * for typed reads with defaults, Properties for lookup, cloning and wide nodes, and QuantityUtils
 * for short number texts. Tests that expect warnings open a log capture before parsing, because
 * the messages are raised during the parse.
 */
#include <gtest/gtest.h>

#include "data/database/quantity_utils.hpp"
#include "data/database/static_database.hpp"
#include "engine/core/log.hpp"

namespace sumfire::data {
namespace {

// A minimal record type that only remembers its tree.
class NodeRecord : public IStaticDatabaseData {
 public:
  const std::string& DataID() const override { return _id; }
  // Keeps the pointer it is handed instead of copying the tree, so a test that writes through Node
  // reveals which other records use the same tree.
  void SetProperties(const std::string& id, std::shared_ptr<Properties> properties) override {
    _id = id;
    Node = std::move(properties);
  }
  std::shared_ptr<Properties> Node;

 private:
  std::string _id;
};

std::vector<std::string> Ids(const StaticDatabase<NodeRecord>& db) {
  return db.GetAllDataIDs();
}

TEST(StaticDatabaseParser, EmptyTextGivesEmptyDatabase) {
  auto db = StaticDatabaseParser::ParseDatabase<NodeRecord>("");
  EXPECT_EQ(db->Count(), 0u);
  EXPECT_EQ(db->Version(), 0u);
  // Even an empty database hands out a property node, so callers can use it without a null check.
  EXPECT_TRUE(db->GetProperties()->IsEmpty());
}

TEST(StaticDatabaseParser, LeafAndNodeShareAKeyAndTheLastLineWins) {
  auto db = StaticDatabaseParser::ParseDatabase<NodeRecord>(
      "quest_a -> type = challenger\n"
      "quest_a -> type.skin_id = skin_a\n"
      "quest_a -> goal = 1\n"
      "quest_a -> goal = 2\n"
      "quest_a -> reward.param = 5\n");
  // A leaf and a child node can live under one key without replacing each other: "type" has the
  // value "challenger" and also a node holding skin_id.
  auto q = db->GetFirstData("quest_a");
  EXPECT_EQ(q.Node->GetProp("type").Value, "challenger");
  EXPECT_EQ(q.Node->GetProps("type")->GetProp("skin_id").Value, "skin_a");
  EXPECT_EQ(q.Node->GetProp("goal").Value, "2");
  EXPECT_EQ(q.Node->GetProps("reward")->GetProp("param").Value, "5");
  // The repeated "goal" is listed once, and "reward" is absent because it has a child node but no
  // value of its own.
  EXPECT_EQ(q.Node->GetAllPropertyKeys(), (std::vector<std::string>{"type", "goal"}));
  EXPECT_EQ(q.Node->GetAllHoldingPropertyKeys(), (std::vector<std::string>{"type", "reward"}));
}

TEST(StaticDatabaseParser, DatabaseRecordBecomesVersionAndRecordsKeepFirstOccurrenceOrder) {
  // Line endings are mixed on purpose: "\r\n", a lone "\r" and "\n" must each end a line. The
  // second "b" line adds to the existing record, so b keeps its place before a.
  auto db = StaticDatabaseParser::ParseDatabase<NodeRecord>(
      "b -> x = 1\r\n"
      "DATABASE -> version = 7\r"
      "a -> x = 1\n"
      "b -> y = 2\n");
  EXPECT_EQ(db->Version(), 7u);
  EXPECT_FALSE(db->HasData("DATABASE"));
  EXPECT_EQ(Ids(*db), (std::vector<std::string>{"b", "a"}));
}

// Warnings number the non-empty lines from 0; white-space-only lines count, empty ones don't.
TEST(StaticDatabaseParser, MalformedLinesAreSkippedWithNumberedWarnings) {
  engine::ScopedLogCapture log(true);
  auto db = StaticDatabaseParser::ParseDatabase<NodeRecord>(
      "// a comment -> x = 1\n"       // 0: comment
      "\n\n"                          // removed before numbering
      "   \n"                         // 1: blank, ignored
      "a -> x = 1 = 2\n"              // 2: two "="
      "a -> b -> x = 1\n"             // 3: two separate arrows
      "a ->-> ok = 3\n"               // 4: back-to-back arrows: accepted
      "no arrow here\n"               // 5
      " // not a comment -> c = 4\n"  // 6: record "// not a comment"
      "a -> n = 5 // five\n");        // 7: the remark belongs to the value
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                            "Skipped line 2 for path to value is not in format x->a.b.c = v"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                            "Skipped line 3 for key to data is not in format x->a.b.c = v"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                            "Skipped line 5 for key to data is not in format x->a.b.c = v"));
  // Exactly three warnings means that the comment line and the blank line are passed over
  // silently.
  EXPECT_EQ(log->Count(engine::LogLevel::Warning), 3u);
  auto a = db->GetFirstData("a");
  EXPECT_EQ(a.Node->GetProp("ok").Value, "3");
  // Both lines that would have set x were rejected, so the property reads as having no value,
  // which differs from an empty one.
  EXPECT_FALSE(a.Node->GetProp("x").Value.has_value());
  EXPECT_EQ(a.Node->GetProp("n").Value, "5 // five");
  // With the remark kept as part of the value, "5 // five" is no longer a whole number and the
  // read gives the default.
  EXPECT_EQ(a.Node->GetProp("n").GetInt(-1), -1);
  EXPECT_TRUE(db->HasData("// not a comment"));
  EXPECT_EQ(Ids(*db), (std::vector<std::string>{"a", "// not a comment"}));
}

TEST(StaticDatabaseParser, PathComponentsAreNotTrimmedAndEmptyValuesAreKept) {
  // White space is cut around the whole path but not around its dots: "  a. b " becomes node "a"
  // with leaf " b", a different key from "b". The first line has nothing after "=", and is stored
  // as an empty string instead of being dropped.
  auto db = StaticDatabaseParser::ParseDatabase<NodeRecord>("r ->  a. b = \nr -> a.b = x\n");
  auto r = db->GetFirstData("r");
  auto a = r.Node->GetProps("a");
  EXPECT_EQ(a->GetProp(" b").Value, "");
  EXPECT_EQ(a->GetProp("b").Value, "x");
}

TEST(StaticDatabaseParser, AbsurdlyDeepPathsAreSkipped) {
  engine::ScopedLogCapture log(true);
  std::string deep = "r -> ";
  for (int i = 0; i < 100000; ++i) deep += "a.";
  deep += "leaf = 1\nr -> ok = 2\n";
  auto db = StaticDatabaseParser::ParseDatabase<NodeRecord>(deep);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                            "Skipped line 0 for its path is nested deeper than 64 levels"));
  // The line must be refused before nodes are built for it; otherwise a partial chain starting at
  // "a" would remain under the record.
  EXPECT_EQ(db->GetFirstData("r").Node->GetAllHoldingPropertyKeys().size(), 0u);
}

TEST(StaticDatabaseParser, GetTopPropertiesDataWalksOrRaises) {
  auto root = Properties::Create();
  std::string key;
  // A path without a dot needs no walking: the root itself comes back and the whole path is handed
  // out as the key.
  EXPECT_EQ(StaticDatabaseParser::GetTopPropertiesData("leaf", root, key), root);
  EXPECT_EQ(key, "leaf");
  try {
    // Without the create flag a missing node on the way is an error, and the message names both
    // the full path and the key that failed.
    StaticDatabaseParser::GetTopPropertiesData("type.skin_id", root, key);
    FAIL() << "expected an error";
  } catch (const StaticDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Path type.skin_id invalid. No properties found under key type");
  }
  // With the flag set, the missing nodes "a" and "b" are created and attached to root. The last
  // component "c" is not made into a node; it is only returned as the key for the caller to use.
  auto node = StaticDatabaseParser::GetTopPropertiesData("a.b.c", root, true, key);
  EXPECT_EQ(key, "c");
  EXPECT_EQ(root->GetProps("a")->GetProps("b"), node);
}

TEST(StaticDatabase, RecordsByIdOwnTheirTreesButListedCopiesShareThePrototype) {
  auto db = StaticDatabaseParser::ParseDatabase<NodeRecord>("a -> goal = 1\na -> n.x = 2\n");
  // Two lookups of the same id must give separate trees at both depths, so the writes below touch
  // a direct leaf and a nested one.
  auto first = db->GetFirstData("a");
  auto second = db->GetFirstData("a");
  first.Node->SetProperty("goal", "9");
  first.Node->GetProps("n")->SetProperty("x", "9");
  EXPECT_EQ(second.Node->GetProp("goal").Value, "1");
  EXPECT_EQ(second.Node->GetProps("n")->GetProp("x").Value, "2");

  // Records from the full list share their tree with later listings, so a change made through one
  // shows up in the next. Take a record by id when it is going to be modified.
  auto listed = db->GetAllData();
  listed[0].Node->SetProperty("goal", "5");
  EXPECT_EQ(db->GetAllData()[0].Node->GetProp("goal").Value, "5");
  // The table's own text stays as parsed for records by id.
  EXPECT_EQ(db->GetFirstData("a").Node->GetProp("goal").Value, "1");

  NodeRecord missing;
  // A failed lookup reports false and leaves no tree in the record, so the result must be checked
  // before Node is used.
  EXPECT_FALSE(db->GetFirstData("zzz", missing));
  EXPECT_EQ(missing.Node, nullptr);
  EXPECT_THROW(db->CreateData("zzz"), StaticDatabaseError);
  NodeRecord byPredicate;
  EXPECT_TRUE(db->GetFirstData([](const NodeRecord& r) { return r.DataID() == "a"; }, byPredicate));
  // A lookup by predicate also gives a tree other than the one the listing shares.
  EXPECT_NE(byPredicate.Node, listed[0].Node);
}

// Typed reads: missing, empty or unparseable values give the default.
TEST(Property, TypedReadsFallBackToTheirDefaults) {
  // One text with the result expected from each typed getter. The defaults -7, 7 and -7.5 are not
  // the parsed value of any row, so a fallback can't be mistaken for a successful read.
  struct Case {
    std::optional<std::string> text;
    int32_t asInt;
    uint32_t asUInt;
    int64_t asLong;
    uint64_t asULong;
    float asFloat;
    int asBool;  // -1 = default
  };
  // Numbers must fill the whole text apart from outer white space, with at most one sign. "-3" has
  // no unsigned reading, and 4294967296 is 2^32, one more than 32 bits can hold, so only the
  // 64-bit and float reads accept it. "1e40" is beyond the range of a float and falls back as
  // well.
  const Case cases[] = {
      {std::nullopt, -7, 7, -7, 7, -7.5f, -1},
      {"", -7, 7, -7, 7, -7.5f, -1},
      {"12", 12, 12, 12, 12, 12.0f, -1},
      {" +12 ", 12, 12, 12, 12, 12.0f, -1},
      {"-3", -3, 7, -3, 7, -3.0f, -1},
      {"2.5", -7, 7, -7, 7, 2.5f, -1},
      {"1e3", -7, 7, -7, 7, 1000.0f, -1},
      {".5", -7, 7, -7, 7, 0.5f, -1},
      {"+-1", -7, 7, -7, 7, -7.5f, -1},
      {"1e40", -7, 7, -7, 7, -7.5f, -1},
      {"0x10", -7, 7, -7, 7, -7.5f, -1},
      {"2,5", -7, 7, -7, 7, -7.5f, -1},
      {"4294967296", -7, 7, 4294967296LL, 4294967296ULL, 4294967296.0f, -1},
      {"12abc", -7, 7, -7, 7, -7.5f, -1},
      {"TRUE", -7, 7, -7, 7, -7.5f, 1},
      {" false ", -7, 7, -7, 7, -7.5f, 0},
      {"yes", -7, 7, -7, 7, -7.5f, -1},
      {"nan", -7, 7, -7, 7, -7.5f, -1},
      {"inf", -7, 7, -7, 7, -7.5f, -1},
  };
  for (const auto& c : cases) {
    Property p("k");
    p.Value = c.text;
    SCOPED_TRACE(c.text.value_or("<none>"));
    EXPECT_EQ(p.GetInt(-7), c.asInt);
    EXPECT_EQ(p.GetUInt(7), c.asUInt);
    EXPECT_EQ(p.GetLong(-7), c.asLong);
    EXPECT_EQ(p.GetULong(7), c.asULong);
    EXPECT_FLOAT_EQ(p.GetFloat(-7.5f), c.asFloat);
    // Both defaults are tried, since a getter that ignored its argument would still match one of
    // them.
    if (c.asBool < 0) {
      EXPECT_TRUE(p.GetBool(true));
      EXPECT_FALSE(p.GetBool(false));
    } else {
      // The default passed is the opposite of the expected answer, so falling back to it would
      // fail the check.
      EXPECT_EQ(p.GetBool(c.asBool == 0), c.asBool == 1);
    }
  }
  EXPECT_EQ(Property("k").GetString("d"), "d");
  EXPECT_EQ(Property("k", "").GetString("d"), "d");
  // A failed read overwrites the output with 0 instead of leaving the caller's 5 in place.
  uint32_t zero = 5;
  EXPECT_FALSE(Property("k", "-1").TryGetUInt(zero));
  EXPECT_EQ(zero, 0u);
}

TEST(Property, ListsKeepEmptyItemsAndPairsNeedExactlyTwo) {
  // Items are trimmed, but the gap between two commas stays as an empty item, so later positions
  // don't shift.
  EXPECT_EQ(Property("k", "a , b,, c").GetList({}), (std::vector<std::string>{"a", "b", "", "c"}));
  std::vector<std::string> list{"x"};
  // An empty value isn't a list with one empty item: the read fails and clears what the list held.
  EXPECT_FALSE(Property("k", "").TryGetList(list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Property("k", "a, b").GetPair({"d", "d"}),
            std::make_pair(std::string("a"), std::string("b")));
  // With three items the default pair is used as a whole, not combined with the items found.
  EXPECT_EQ(Property("k", "a,b,c").GetPair({"d", "e"}),
            std::make_pair(std::string("d"), std::string("e")));
  // The empty last item leaves a trailing comma, which keeps the item count recoverable.
  EXPECT_EQ(Property::ArrayToPropertyString({"a", "b", ""}), "a,b,");
  EXPECT_EQ(Property::ArrayToPropertyString({}), "");
}

TEST(Properties, LookupsAndDeepClone) {
  auto root = Properties::Create();
  std::shared_ptr<Properties> found;
  // An empty key means the node itself.
  EXPECT_TRUE(root->TryGetProps("", found));
  EXPECT_EQ(found, root);
  EXPECT_FALSE(root->TryGetProps("missing", found));
  EXPECT_EQ(root->GetProps("missing", true), root);
  auto detached = root->GetProps("missing", false);
  EXPECT_NE(detached, root);
  EXPECT_FALSE(root->HasProps("missing"));

  auto child = Properties::Create();
  child->SetProperty("x", "1");
  root->SetProperties("c", child);
  auto clone = root->Clone();
  // The clone's child must be a copy; if the pointer were shared, this write would change the
  // original child too.
  clone->GetProps("c")->SetProperty("x", "2");
  EXPECT_EQ(child->GetProp("x").Value, "1");
  EXPECT_EQ(root->GetProp("nothing").Key, "nothing");
  EXPECT_FALSE(root->GetProp("nothing").Value.has_value());
}

// Nodes wider than the scan threshold switch to a hash index: order, overrides, leaves and
// children under one key, and clones must read the same either way.
TEST(Properties, WideNodesKeepOrderOverridesAndClones) {
  // Three times the threshold makes the node cross from scanning to the index while it is being
  // filled, so entries from both phases are covered.
  const std::size_t count = Properties::INDEX_THRESHOLD * 3;
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += "r -> k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    text += "r -> k" + std::to_string(i) + ".n = child" + std::to_string(i) + "\n";
  }
  // Overrides come after all keys exist, so each must find its old entry, even one added before
  // the index was built. A miss would append a duplicate and raise the key count checked below.
  for (std::size_t i = 0; i < count; i += 5)
    text += "r -> k" + std::to_string(i) + " = again" + std::to_string(i) + "\n";
  const auto parsed = StaticDatabaseParser::Parse(text);
  ASSERT_EQ(parsed.records.size(), 1u);
  const auto& node = parsed.records[0].second;
  ASSERT_EQ(node->GetAllPropertyKeys().size(), count);
  ASSERT_EQ(node->GetAllHoldingPropertyKeys().size(), count);
  auto clone = node->Clone();
  for (const auto& tree : {node, clone}) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::string key = "k" + std::to_string(i);
      EXPECT_EQ(tree->GetAllPropertyKeys()[i], key);
      // Multiples of five carry the override: k5 reads "again5" while k6 reads "6".
      EXPECT_EQ(tree->GetProp(key).Value, (i % 5 == 0 ? "again" : "") + std::to_string(i)) << key;
      ASSERT_TRUE(tree->HasProps(key)) << key;
      EXPECT_EQ(tree->FindChild(key)->GetProp("n").Value, "child" + std::to_string(i));
    }
    // The first unused number must miss in both the leaves and the children.
    EXPECT_FALSE(tree->GetProp("k" + std::to_string(count)).Value.has_value());
    EXPECT_FALSE(tree->HasProps("k" + std::to_string(count)));
  }
  // The clone's index is its own.
  clone->SetProperty("late", "1");
  clone->SetProperty("k1", "changed");
  EXPECT_EQ(clone->GetProp("late").Value, "1");
  EXPECT_FALSE(node->GetProp("late").Value.has_value());
  EXPECT_EQ(node->GetProp("k1").Value, "1");
  EXPECT_EQ(clone->GetAllPropertyKeys().back(), "late");
}

TEST(QuantityUtils, ShortNotation) {
  // The one decimal is cut off, not rounded: 1250 gives "1.2K" and 999999 gives "999.9K", where
  // rounding would give 1000.0K. A zero decimal is left out, as in "1K".
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1K"},
      {1250, "1.2K"},
      {999999, "999.9K"},
      {1234567, "1.2M"},
      {2500000000ULL, "2.5B"},
      {1500000000000ULL, "1.5T"},
  };
  for (const auto& [amount, text] : cases)
    EXPECT_EQ(QuantityUtils::GetQuantityString(amount), text);
  // 5000 lies below the requested level and is printed in full, although by default it would be
  // shortened.
  EXPECT_EQ(QuantityUtils::GetQuantityString(5000, QuantityLevel::Millions), "5000");
  // Trillions are the top unit, so the largest amount keeps a long whole part:
  // 18446744073709551615 / 10^12 is 18446744.07, whose first decimal is 0 and is dropped.
  EXPECT_EQ(QuantityUtils::GetQuantityString(UINT64_MAX), "18446744T");
  try {
    // The cast makes a value outside the enum, which must raise an error naming the number instead
    // of returning some sign.
    QuantityUtils::QuantityLevelToSign(static_cast<QuantityLevel>(5));
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "No Sign for QuantityLevel 5");
  }
}

}  // namespace
}  // namespace sumfire::data
