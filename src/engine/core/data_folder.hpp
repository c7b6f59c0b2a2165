#pragma once
// The application's persistent data folder and the file operations the game needs in it.
// Relative paths only; a path that would leave the folder (absolute, or with "..") is refused
// (the operation fails and logs a warning).
//
// Each application has one (`DataFolder::Of(app)`): the root given with `Use` (the game's
// --data-dir DIR), else DefaultRoot(): $SUMFIRE_DATA_DIR, else $XDG_DATA_HOME/sumfire, else
// ~/.local/share/sumfire. Code without an application is handed a DataFolder by its owner.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sumfire::engine {

class Application;

class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path root);

  const std::filesystem::path& Root() const { return _root; }
  // The absolute file for a relative path, none when it would leave the folder.
  std::optional<std::filesystem::path> PathOf(std::string_view relative) const;

  bool Exists(std::string_view relative) const;
  bool IsFile(std::string_view relative) const;
  std::optional<std::string> ReadAllText(std::string_view relative) const;
  // Writes through a temporary file next to the target, flushed to disk, then renamed over
  // the target: a crash leaves either the old or the new content.
  bool WriteAllText(std::string_view relative, std::string_view text) const;
  bool CreateFolder(std::string_view relative) const;
  bool DeleteFile(std::string_view relative) const;
  bool IsFolderEmpty(std::string_view relative) const;
  bool DeleteFolder(std::string_view relative) const;
  bool Rename(std::string_view from, std::string_view to) const;

  static std::filesystem::path DefaultRoot();
  // The application's data folder (made at DefaultRoot() on first use).
  static DataFolder& Of(Application& app);
  // Makes `root` the application's data folder.
  static DataFolder& Use(Application& app, std::filesystem::path root);

 private:
  std::filesystem::path _root;
};

// Writes text to a file atomically (temporary file, fsync, rename, fsync of the folder); the
// file's folder is made when missing.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text);
// The same into a folder that must exist; on failure `error` says which step failed and why.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text,
                         std::string& error);

}  // namespace sumfire::engine
