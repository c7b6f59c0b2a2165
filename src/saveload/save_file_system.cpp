/*
 * Carries out the save storage's file operations below one data folder. Relative paths are
 * resolved by the DataFolder, and a path it does not resolve is refused. ReadAllText and ReadStart
 * share ReadFileStart, which leaves the cause of a failure in errno. To keep the previous save,
 * call PreserveAsBackup before WriteAtomically: the first gives the old content a second name, the
 * second then puts a new file under the original one. An instance holds nothing but its folder,
 * while ForRoot keeps a map shared by all callers.
 */
#include "saveload/save_file_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>

#include "engine/core/data_folder.hpp"

namespace Orlo::SaveLoadSystem {
namespace fs = std::filesystem;
using sumfire::engine::DataFolder;

DataFolderFileSystem::DataFolderFileSystem(fs::path root) : _folder(std::move(root)) {}

bool DataFolderFileSystem::FileExists(const std::string& relative) {
  return _folder.IsFile(relative);
}

bool DataFolderFileSystem::FolderExists(const std::string& relative) {
  auto path = _folder.PathOf(relative);
  std::error_code ec;
  return path && fs::is_directory(*path, ec);
}

namespace {
// Reads up to `limit` bytes; none (with errno kept) when the file cannot be opened or read.
std::optional<std::string> ReadFileStart(const fs::path& file, std::size_t limit) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // The close may change errno, which ReadAllText turns into its error message, so the first
    // cause is put back afterwards.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return std::nullopt;
  }
  std::string text;
  // The buffer takes the smaller of the limit and the size at opening: with a limit of 128, a
  // 5000-byte file gives 128 bytes and a 40-byte file gives 40.
  text.resize(
      std::min<std::size_t>(limit, static_cast<std::size_t>(std::max<off_t>(info.st_size, 0))));
  std::size_t done = 0;
  // One read may return fewer bytes than asked for, so reading goes on until the buffer is full. A
  // read interrupted by a signal is tried again.
  while (done < text.size()) {
    ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return std::nullopt;
    }
    if (n == 0) break;  // shorter than it was a moment ago
    done += static_cast<std::size_t>(n);
  }
  text.resize(done);
  ::close(fd);
  return text;
}
}  // namespace

std::optional<std::string> DataFolderFileSystem::ReadAllText(const std::string& relative,
                                                             std::string& error) {
  auto path = _folder.PathOf(relative);
  if (!path) {
    error = "path outside the data folder";
    return std::nullopt;
  }
  auto text = ReadFileStart(*path, std::numeric_limits<std::size_t>::max());
  if (!text) error = std::strerror(errno);
  return text;
}

std::optional<std::string> DataFolderFileSystem::ReadStart(const std::string& relative,
                                                           std::size_t bytes) {
  auto path = _folder.PathOf(relative);
  if (!path) return std::nullopt;
  return ReadFileStart(*path, bytes);
}

std::optional<FileStamp> DataFolderFileSystem::StampOf(const std::string& relative) {
  auto path = _folder.PathOf(relative);
  struct stat info {};
  // Folders and other non-regular files get no stamp, just like missing ones.
  if (!path || ::stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // Seconds are widened to 64 bits before the multiplication, and the nanoseconds are added: 2 s
  // and 5 ns give 2000000005.
  return FileStamp{
      static_cast<std::uint64_t>(info.st_size),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

bool DataFolderFileSystem::WriteAtomically(const std::string& relative, std::string_view text,
                                           std::string& error) {
  auto path = _folder.PathOf(relative);
  if (!path) {
    error = "path outside the data folder";
    return false;
  }
  return sumfire::engine::WriteFileAtomically(*path, text, error);
}

// The linked backup shares its data with the file, so the file must afterwards be replaced by a
// rename, as WriteAtomically does. Writing into it in place would change the backup too.
bool DataFolderFileSystem::PreserveAsBackup(const std::string& file, const std::string& backup,
                                            std::string& error) {
  auto from = _folder.PathOf(file);
  auto to = _folder.PathOf(backup);
  if (!from || !to) {
    error = "path outside the data folder";
    return false;
  }
  fs::path linkTemp = *to;
  linkTemp += ".tmp";
  std::error_code ec;
  // A link cannot be made over an existing name, so a leftover temporary file has to go first. The
  // rename below can then replace the old backup in one step.
  fs::remove(linkTemp, ec);
  if (::link(from->c_str(), linkTemp.c_str()) == 0) {
    // The folder is flushed to disk once, by the write that follows.
    if (::rename(linkTemp.c_str(), to->c_str()) == 0) return true;
    fs::remove(linkTemp, ec);
  }
  // No hard links here: copy instead.
  auto text = _folder.ReadAllText(file);
  if (!text) {
    error = "cannot read " + file;
    return false;
  }
  return sumfire::engine::WriteFileAtomically(*to, *text, error);
}

bool DataFolderFileSystem::CreateFolder(const std::string& relative, std::string& error) {
  auto path = _folder.PathOf(relative);
  if (!path) {
    error = "path outside the data folder";
    return false;
  }
  std::error_code ec;
  fs::create_directories(*path, ec);
  // What is on disk decides, not the result of the call above: a folder that already existed
  // counts as success, while a file of that name does not.
  if (!fs::is_directory(*path)) {
    error = ec ? ec.message() : "not a folder";
    return false;
  }
  return true;
}

bool DataFolderFileSystem::Rename(const std::string& from, const std::string& to) {
  return _folder.Rename(from, to);
}

bool DataFolderFileSystem::DeleteFile(const std::string& relative) {
  return _folder.DeleteFile(relative);
}

bool DataFolderFileSystem::IsFolderEmpty(const std::string& relative) {
  return _folder.IsFolderEmpty(relative);
}

// The folder test comes first because remove would also delete a regular file; such a path gives
// false and the file stays.
bool DataFolderFileSystem::DeleteFolder(const std::string& relative) {
  auto path = _folder.PathOf(relative);
  std::error_code ec;
  // Only an empty folder is removed: nothing inside is ever deleted with it.
  return path && fs::is_directory(*path, ec) && fs::remove(*path, ec);
}

std::vector<std::string> DataFolderFileSystem::ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  auto path = _folder.PathOf(folder);
  std::error_code ec;
  if (!path || !fs::is_directory(*path, ec)) return names;
  for (const auto& entry : fs::directory_iterator(*path, ec))
    if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so sorting gives callers a stable one.
  std::sort(names.begin(), names.end());
  return names;
}

bool DataFolderFileSystem::IsInsideDataFolder(const std::string& relative) {
  auto path = _folder.PathOf(relative);
  if (!path) return false;
  std::error_code ec;
  // The root is resolved too, as it may itself lie behind a link. The weak form accepts paths
  // whose last parts do not exist yet.
  fs::path root = fs::weakly_canonical(_folder.Root(), ec);
  if (ec) return false;
  fs::path resolved = fs::weakly_canonical(*path, ec);
  if (ec) return false;
  // Whole path components are compared, not characters: with the root /data/app, /data/app/x is
  // inside but /data/app2/x is not. The root itself counts as inside.
  auto [rootEnd, unused] =
      std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
  return rootEnd == root.end();
}

std::shared_ptr<ISaveFileSystem> DataFolderFileSystem::ForRoot(const fs::path& root) {
  // Entries stay until the program ends, and the map has no lock, hence the main thread rule.
  static std::map<fs::path, std::shared_ptr<ISaveFileSystem>> shared;
  auto& files = shared[root];
  if (!files) files = std::make_shared<DataFolderFileSystem>(root);
  return files;
}

}  // namespace Orlo::SaveLoadSystem
