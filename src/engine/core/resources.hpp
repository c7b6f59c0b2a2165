#pragma once
// Resources by path, without extension, below one content folder ("Data/questsDatabase",
// "Music/Orbit LOOP"). A resource's kind comes from its file extension. Listing a folder gives
// the resources of one kind in byte-wise sorted name order, which never changes between runs.
// Missing resources are "none", never an error. Paths that try to leave the content folder
// (absolute, or with a ".." component) are refused with a warning.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sumfire::engine {

enum class ResourceKind { Text, Picture, Audio, Any };

struct ResourceEntry {
  std::string name;            // file name without extension
  std::string path;            // resource path without extension, '/' separated
  std::filesystem::path file;  // the file on disk
};

class Resources {
 public:
  explicit Resources(std::filesystem::path root);

  const std::filesystem::path& Root() const { return _root; }

  // The file behind a resource path of that kind, if any. When several files share the stem
  // the first extension of the kind's list wins.
  std::optional<std::filesystem::path> Find(std::string_view path, ResourceKind kind) const;
  std::optional<std::string> LoadText(std::string_view path) const;
  // Resources of that kind directly inside the folder ("Formulas/Beginner/" or
  // "Formulas/Beginner"), sorted by name.
  std::vector<ResourceEntry> List(std::string_view folder, ResourceKind kind) const;
  // Text resources of a folder with their contents, in List order.
  std::vector<std::pair<ResourceEntry, std::string>> LoadAllText(std::string_view folder) const;

  static bool KindMatches(const std::filesystem::path& file, ResourceKind kind);

  // The content folder of this run. Defaults to the build's content folder.
  static Resources& Current();
  static void SetCurrentRoot(std::filesystem::path root);
  static std::filesystem::path DefaultRoot();

 private:
  std::optional<std::filesystem::path> Resolve(std::string_view relative) const;
  std::filesystem::path _root;
};

// Reads a whole file; none when it cannot be read.
std::optional<std::string> ReadFileText(const std::filesystem::path& file);

}  // namespace sumfire::engine
