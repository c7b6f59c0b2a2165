/*
 * Turns database text into one property tree per record. Each line is cut at "->" into record and
 * assignment, then at "=" into path and value, and WalkPath creates the nodes on the way to the
 * leaf: "sword -> stats.damage = 5" puts leaf "damage" with text "5" into child "stats" of record
 * "sword". The pieces are views into the input text and become strings only when stored. The
 * record named by DATABASE_DATA_ID is finally taken out of the list and returned as the properties
 * of the database itself.
 */
#include "data/database/static_database.hpp"

#include <algorithm>
#include <unordered_map>

#include "data/database/text_utils.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace sumfire::data {
namespace {

// Lines cut at "\r\n", "\r" or "\n", with empty lines removed.
std::vector<std::string_view> NonEmptyLines(std::string_view text) {
  // The views point into the caller's text, which must outlive them. The loop runs one step past
  // the end so that a last line without a line break is kept too.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      if (i > start) lines.push_back(text.substr(start, i - start));
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

// The two pieces of a text cut at every occurrence of the separator (empty pieces dropped
// when asked), or false when there are not exactly two. Allocates nothing.
bool SplitInTwo(std::string_view text, std::string_view separator, bool dropEmpty,
                std::string_view& first, std::string_view& second) {
  // A third piece ends the search with false. With dropEmpty off, "a=" still counts as two pieces,
  // the second empty, whereas "a=b=c" is refused. The outputs are written only on success.
  std::string_view pieces[2];
  std::size_t count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    const std::string_view piece =
        text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    if (!(dropEmpty && piece.empty())) {
      if (count == 2) return false;
      pieces[count++] = piece;
    }
    if (at == std::string_view::npos) break;
    start = at + separator.size();
  }
  if (count != 2) return false;
  first = pieces[0];
  second = pieces[1];
  return true;
}

// The node holding the last component of a dotted path (components may be empty) and that
// component. Missing nodes are created when asked, otherwise they raise.
std::shared_ptr<Properties> WalkPath(std::string_view path,
                                     const std::shared_ptr<Properties>& baseProperties,
                                     bool addIfNotAvailable, std::string_view& leafKey) {
  // For "a.b.c" the walk enters "a" and "b" and leaves "c" as leafKey; a path without dots stays
  // at the base node. FindChild is used because an empty component, as in "a..b", must name a
  // child with an empty key, while TryGetProps would return the node itself. leafKey is a view
  // into path and lives no longer than it.
  std::shared_ptr<Properties> node = baseProperties;
  std::size_t start = 0;
  for (std::size_t dot = path.find('.'); dot != std::string_view::npos;
       start = dot + 1, dot = path.find('.', start)) {
    const std::string_view component = path.substr(start, dot - start);
    if (std::shared_ptr<Properties> child = node->FindChild(component)) {
      node = std::move(child);
      continue;
    }
    if (!addIfNotAvailable) {
      throw StaticDatabaseError("Path " + std::string(path) +
                                " invalid. No properties found under key " +
                                std::string(component));
    }
    auto child = Properties::Create();
    node->SetProperties(std::string(component), child);
    node = std::move(child);
  }
  leafKey = path.substr(start);
  return node;
}

// The is_transparent member, with std::equal_to<>, lets the index be searched by string_view
// without building a string for each line.
struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

}  // namespace

StaticDatabaseParser::ParseResult StaticDatabaseParser::Parse(std::string_view databaseText) {
  ParseResult result;
  // Maps each record identifier to its position in result.records, so lines of one record need not
  // be adjacent in the text.
  std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> index;
  const auto lines = NonEmptyLines(databaseText);
  // lineNumber starts at 0 and counts only non-empty lines, so the number in a warning can be
  // lower than the line's place in the text.
  for (std::size_t lineNumber = 0; lineNumber < lines.size(); ++lineNumber) {
    std::string_view line = lines[lineNumber];
    // The comment check looks at the untrimmed line, so "//" must be its very first characters.
    if (TrimView(line).empty() || line.starts_with("//")) continue;

    std::string_view recordText;
    std::string_view assignment;
    if (!SplitInTwo(line, "->", true, recordText, assignment)) {
      engine::Log::Warning(engine::Format(
          "Skipped line {0} for key to data is not in format x->a.b.c = v", lineNumber));
      continue;
    }
    std::string_view pathText;
    std::string_view valueText;
    // Empty pieces are kept here so that "x -> a =" stores an empty value and isn't skipped as
    // malformed.
    if (!SplitInTwo(TrimView(assignment), "=", false, pathText, valueText)) {
      engine::Log::Warning(engine::Format(
          "Skipped line {0} for path to value is not in format x->a.b.c = v", lineNumber));
      continue;
    }

    const std::string_view path = TrimView(pathText);
    // 63 dots, meaning 64 components, still pass; 64 dots are refused. This check and the two
    // splits come before the record lookup, so a skipped line never creates an empty record.
    if (static_cast<std::size_t>(std::count(path.begin(), path.end(), '.')) >= MAX_PATH_DEPTH) {
      // Trees this deep are no content; refusing them keeps cloning and teardown bounded.
      engine::Log::Warning(
          engine::Format("Skipped line {0} for its path is nested deeper than {1} levels",
                         lineNumber, MAX_PATH_DEPTH));
      continue;
    }
    const std::string_view recordID = TrimView(recordText);
    // This pointer is good for the current line only, because a later emplace_back may move the
    // vector's elements. The index therefore keeps positions.
    std::shared_ptr<Properties>* record = nullptr;
    if (auto found = index.find(recordID); found != index.end()) {
      record = &result.records[found->second].second;
    } else {
      index.emplace(std::string(recordID), result.records.size());
      record = &result.records.emplace_back(std::string(recordID), Properties::Create()).second;
    }

    std::string_view leafKey;
    auto node = WalkPath(path, *record, true, leafKey);
    // When a path is repeated within a record, the later line replaces the value.
    node->SetProperty(std::string(leafKey), std::string(TrimView(valueText)));
  }

  // Erasing shifts the positions of all later records, so index must not be used after this point.
  // The node is taken out first, and the other records keep their order.
  auto db = index.find(std::string_view(DATABASE_DATA_ID));
  if (db != index.end()) {
    result.databaseProperties = result.records[db->second].second;
    result.records.erase(result.records.begin() + static_cast<std::ptrdiff_t>(db->second));
  } else {
    result.databaseProperties = Properties::Create();
  }
  return result;
}

// This form never creates nodes: a missing one on the path raises StaticDatabaseError.
std::shared_ptr<Properties> StaticDatabaseParser::GetTopPropertiesData(
    const std::string& path, const std::shared_ptr<Properties>& baseProperties,
    std::string& propKey) {
  return GetTopPropertiesData(path, baseProperties, false, propKey);
}

std::shared_ptr<Properties> StaticDatabaseParser::GetTopPropertiesData(
    const std::string& path, const std::shared_ptr<Properties>& baseProperties,
    bool addIfNotAvailable, std::string& propKey) {
  std::string_view leafKey;
  auto node = WalkPath(path, baseProperties, addIfNotAvailable, leafKey);
  // Copied to a string because leafKey only views the caller's path.
  propKey = std::string(leafKey);
  return node;
}

}  // namespace sumfire::data
