/*
 * Resolves relative paths against a root folder and runs file operations on the result, reporting
 * failure through return values. Each operation that takes a relative path goes through PathOf
 * first, so a refused path never reaches the file system. Writes end in WriteFileAtomically, which
 * fills a temporary file and renames it over the target. An application gets its folder as a
 * service, registered by Use or on the first call of Of.
 */
#include "engine/core/data_folder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace sumfire::engine {
namespace fs = std::filesystem;
namespace {

// Reads errno, so it has to run straight after the failing call, before cleanup such as fs::remove
// can overwrite it.
std::string ErrnoText(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    // write may take fewer bytes than asked: if 4096 of 10000 are accepted, the loop goes on with
    // the remaining 5904.
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      // A signal interrupted the call before anything was written, so the same bytes are tried
      // again.
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const fs::path& file, std::string_view text, std::string& error) {
  // The temporary file sits in the target's folder because rename can't move a file across file
  // systems.
  fs::path temp = file;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = ErrnoText("cannot create temporary file");
    return false;
  }
  bool ok = WriteAll(fd, text);
  if (!ok) error = ErrnoText("write failed");
  // The content must reach the disk before the rename; otherwise a crash could leave the new name
  // on incomplete data.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = ErrnoText("flush to disk failed");
  }
  // The descriptor is closed after a failure too, but the error from the earlier step is kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = ErrnoText("close failed");
  }
  std::error_code ec;
  if (!ok) {
    fs::remove(temp, ec);
    return false;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    error = ErrnoText("rename failed");
    fs::remove(temp, ec);
    return false;
  }
  // Syncing the folder makes the rename itself durable. The new content is already in place here,
  // so a folder that can't be opened doesn't fail the write.
  int dir = ::open(file.has_parent_path() ? file.parent_path().c_str() : ".",
                   O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool WriteFileAtomically(const fs::path& file, std::string_view text) {
  std::error_code ec;
  // The error code is ignored because a folder that could not be made shows up as a failed open in
  // the other overload.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::string error;
  return WriteFileAtomically(file, text, error);
}

DataFolder::DataFolder(fs::path root) : _root(std::move(root)) {}

std::optional<fs::path> DataFolder::PathOf(std::string_view relative) const {
  fs::path rel(std::string{relative});
  bool escapes = rel.is_absolute();
  // Compares whole path components: "a..b" passes, while "a/../b" is refused even though it would
  // stay inside the root.
  for (const auto& part : rel) escapes = escapes || part == "..";
  if (escapes) {
    Log::Warning("Refused data path outside the data folder: " + std::string(relative));
    return std::nullopt;
  }
  return _root / rel;
}

bool DataFolder::Exists(std::string_view relative) const {
  auto p = PathOf(relative);
  std::error_code ec;
  return p && fs::exists(*p, ec);
}

bool DataFolder::IsFile(std::string_view relative) const {
  auto p = PathOf(relative);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> DataFolder::ReadAllText(std::string_view relative) const {
  auto p = PathOf(relative);
  if (!p) return std::nullopt;
  return ReadFileText(*p);
}

bool DataFolder::WriteAllText(std::string_view relative, std::string_view text) const {
  auto p = PathOf(relative);
  return p && WriteFileAtomically(*p, text);
}

bool DataFolder::CreateFolder(std::string_view relative) const {
  auto p = PathOf(relative);
  std::error_code ec;
  if (!p) return false;
  // create_directories returns false for a folder that already exists, so success is judged by
  // whether the folder is there afterwards.
  fs::create_directories(*p, ec);
  return fs::is_directory(*p, ec);
}

bool DataFolder::DeleteFile(std::string_view relative) const {
  auto p = PathOf(relative);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec) && fs::remove(*p, ec);
}

bool DataFolder::IsFolderEmpty(std::string_view relative) const {
  auto p = PathOf(relative);
  std::error_code ec;
  return p && fs::is_directory(*p, ec) && fs::is_empty(*p, ec);
}

bool DataFolder::DeleteFolder(std::string_view relative) const {
  auto p = PathOf(relative);
  std::error_code ec;
  if (!p || !fs::is_directory(*p, ec)) return false;
  // On error remove_all returns the largest uintmax_t value, which is also above 0, so the error
  // code has to be checked as well.
  return fs::remove_all(*p, ec) > 0 && !ec;
}

bool DataFolder::Rename(std::string_view from, std::string_view to) const {
  auto a = PathOf(from);
  auto b = PathOf(to);
  if (!a || !b) return false;
  std::error_code ec;
  fs::rename(*a, *b, ec);
  return !ec;
}

fs::path DataFolder::DefaultRoot() {
  // A variable that is set but empty counts as unset, here and in the two lookups below.
  if (const char* dir = std::getenv("SUMFIRE_DATA_DIR"); dir && *dir) return fs::path(dir);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "sumfire";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "sumfire";
  return fs::current_path() / "sumfire-data";
}

DataFolder& DataFolder::Of(Application& app) {
  if (DataFolder* folder = app.Service<DataFolder>()) return *folder;
  return Use(app, DefaultRoot());
}

DataFolder& DataFolder::Use(Application& app, fs::path root) {
  auto folder = std::make_shared<DataFolder>(std::move(root));
  // The reference is taken first because the move below empties the pointer.
  DataFolder& made = *folder;
  app.SetService(std::move(folder));
  return made;
}

}  // namespace sumfire::engine
