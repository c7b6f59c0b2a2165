#pragma once
// Resources by path, without extension, below a content folder ("Data/questsDatabase",
// "Music/Orbit LOOP"). A resource's kind comes from its file extension. Listing a folder gives
// the resources of one kind in byte-wise sorted name order, which never changes between runs.
// Missing resources are "none", never an error. Paths that try to leave the content folder
// (absolute, or with a ".." component) are refused with a warning.
//
// Besides the main root, extra roots (for example a build folder with generated sounds) are
// searched after it, in the order they were added: the main root wins for a path present in
// several, and listing a folder merges the roots (one entry per name, main root first).
//
// Each application has its content folder (`Resources::Of(app)`, the build's content folder
// unless `Use` names another); code without an application is handed a Resources by its owner.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sumfire::engine {

class Application;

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
  // Adds a root searched after the main one and the extra roots added before (a root
  // already present is not added twice).
  void AddRoot(std::filesystem::path root);
  const std::vector<std::filesystem::path>& ExtraRoots() const { return _extraRoots; }
  // The same roots with another main root.
  Resources WithRoot(std::filesystem::path root) const;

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

  // The build's content folder.
  static std::filesystem::path DefaultRoot();
  // The application's content folder (made at DefaultRoot() on first use), shared with the
  // holders that load from it (its picture library and audio system).
  static std::shared_ptr<Resources> Shared(Application& app);
  static Resources& Of(Application& app) { return *Shared(app); }
  // Makes `root` the main root of the application's content folder; extra roots stay.
  static Resources& Use(Application& app, std::filesystem::path root);

 private:
  // The relative path checked (none when it tries to leave the roots).
  static std::optional<std::filesystem::path> Checked(std::string_view relative);
  std::vector<ResourceEntry> ListIn(const std::filesystem::path& root, const std::string& prefix,
                                    ResourceKind kind) const;
  std::optional<std::filesystem::path> FindIn(const std::filesystem::path& root,
                                              const std::filesystem::path& relative,
                                              ResourceKind kind) const;
  std::filesystem::path _root;
  std::vector<std::filesystem::path> _extraRoots;
};

// Reads a whole file; none when it cannot be read.
std::optional<std::string> ReadFileText(const std::filesystem::path& file);

}  // namespace sumfire::engine
