/*
 * Runs a small text table through DumpDatabaseJson and compares the whole JSON string, so key
 * order, indentation and empty "nodes" objects count as much as the values.
 */
#include <gtest/gtest.h>

#include "data/tools/database_dump.hpp"
#include "engine/core/log.hpp"

namespace sumfire::data {
namespace {

TEST(DbDump, PrintsRecordsAndNodesInTableOrder) {
  engine::ScopedLogCapture log(true);
  // The key "type" holds both a leaf and a child, so it must show up under "values" and again
  // under "nodes"; quest_b stays ahead of quest_a.
  std::string json = DumpDatabaseJson(
      "DATABASE -> version = 3\n"
      "quest_b -> type = challenger\n"
      "quest_b -> type.skin_id = skin_a\n"
      "quest_a -> goal = 10\n"
      "broken line\n");
  EXPECT_EQ(json,
            R"({
  "version": 3,
  "database": {
    "values": {
      "version": "3"
    },
    "nodes": {}
  },
  "records": [
    {
      "id": "quest_b",
      "properties": {
        "values": {
          "type": "challenger"
        },
        "nodes": {
          "type": {
            "values": {
              "skin_id": "skin_a"
            },
            "nodes": {}
          }
        }
      }
    },
    {
      "id": "quest_a",
      "properties": {
        "values": {
          "goal": "10"
        },
        "nodes": {}
      }
    }
  ]
})");
  // Numbering starts at 0, which makes the fifth line number 4.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Skipped line 4 for key to data"));
}

}  // namespace
}  // namespace sumfire::data
