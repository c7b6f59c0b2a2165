/*
 * Turns extensionless resource paths into files on disk, then reads or lists them. Find and List
 * both pass the caller's path through Checked, then try the main root and the extra roots in order
 * through FindIn and ListIn. The tables in Extensions steer both directions: FindIn appends their
 * entries to a path, while ListIn filters directory entries by them. Text loading builds on these
 * lookups and ReadFileText. Nothing is cached, so each call looks at the disk again.
 */
#include "engine/core/resources.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"

#ifndef SUMFIRE_DEFAULT_CONTENT_DIR
#define SUMFIRE_DEFAULT_CONTENT_DIR "content"
#endif

namespace sumfire::engine {
namespace fs = std::filesystem;
namespace {

// Order is priority: FindIn stops at the first extension that exists, and ListIn ranks files of
// one stem by position. The empty entry means the name exactly as given, so Text finds a bare
// "notes" only after "notes.txt" and the others. Any joins the three lists, so it tries that bare
// name before ".png".
const std::vector<std::string>& Extensions(ResourceKind kind) {
  static const std::vector<std::string> text = {".txt", ".json", ".xml", ".csv", ".bytes", ""};
  static const std::vector<std::string> picture = {".png", ".svg", ".jpg", ".bmp"};
  static const std::vector<std::string> audio = {".wav", ".ogg", ".flac"};
  static const std::vector<std::string> any = [] {
    std::vector<std::string> all = text;
    all.insert(all.end(), picture.begin(), picture.end());
    all.insert(all.end(), audio.begin(), audio.end());
    return all;
  }();
  switch (kind) {
    case ResourceKind::Text:
      return text;
    case ResourceKind::Picture:
      return picture;
    case ResourceKind::Audio:
      return audio;
    case ResourceKind::Any:
      return any;
  }
  return any;
}

// "Formulas/Beginner//" becomes "Formulas/Beginner", and "/" becomes the empty prefix, which lists
// the root itself.
std::string Trimmed(std::string_view folder) {
  std::string f(folder);
  while (!f.empty() && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  return f;
}

}  // namespace

std::optional<std::string> ReadFileText(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // An empty file gives an empty string, not none: inserting nothing sets the fail bit of buffer,
  // and only in is tested here.
  if (in.bad()) return std::nullopt;
  return buffer.str();
}

Resources::Resources(fs::path root) : _root(std::move(root)) {}

bool Resources::KindMatches(const fs::path& file, ResourceKind kind) {
  std::string ext = file.extension().string();
  // Lower-cased so that "A.PNG" counts as a picture. The unsigned char parameter matters because
  // std::tolower is undefined for most negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto& list = Extensions(kind);
  return std::find(list.begin(), list.end(), ext) != list.end();
}

std::optional<fs::path> Resources::Checked(std::string_view relative) {
  fs::path rel(std::string{relative});
  if (rel.is_absolute()) {
    Log::Warning("Refused resource path outside the content folder: " + std::string(relative));
    return std::nullopt;
  }
  // Whole components are compared, so "a..b" passes while "a/../b" is refused even though it would
  // end inside the root. The test looks at the text alone, not at the disk.
  for (const auto& part : rel) {
    if (part == "..") {
      Log::Warning("Refused resource path outside the content folder: " + std::string(relative));
      return std::nullopt;
    }
  }
  return rel;
}

void Resources::AddRoot(fs::path root) {
  // Paths compare by spelling, so "content" and "./content" count as two roots.
  if (root == _root || std::find(_extraRoots.begin(), _extraRoots.end(), root) != _extraRoots.end())
    return;
  _extraRoots.push_back(std::move(root));
}

std::optional<fs::path> Resources::FindIn(const fs::path& root, const fs::path& relative,
                                          ResourceKind kind) const {
  const fs::path base = root / relative;
  std::error_code ec;
  for (const auto& ext : Extensions(kind)) {
    fs::path candidate = base;
    // Appended rather than replaced, so the dot in a name survives: "v1.2" is tried as "v1.2.txt".
    candidate += ext;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<fs::path> Resources::Find(std::string_view path, ResourceKind kind) const {
  if (path.empty()) return std::nullopt;
  auto relative = Checked(path);
  if (!relative) return std::nullopt;
  // One root is searched through its whole extension list before the next, so "a.csv" in the main
  // root beats "a.txt" in an extra one.
  if (auto found = FindIn(_root, *relative, kind)) return found;
  for (const auto& root : _extraRoots)
    if (auto found = FindIn(root, *relative, kind)) return found;
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
  auto file = Find(path, ResourceKind::Text);
  if (!file) return std::nullopt;
  return ReadFileText(*file);
}

std::vector<ResourceEntry> Resources::ListIn(const fs::path& root, const std::string& prefix,
                                             ResourceKind kind) const {
  std::vector<ResourceEntry> out;
  const fs::path dir = root / prefix;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (const auto& item : fs::directory_iterator(dir, ec)) {
    if (!item.is_regular_file(ec)) continue;
    const fs::path& file = item.path();
    if (file.filename().string().starts_with('.')) continue;
    if (!KindMatches(file, kind)) continue;
    std::string name = file.stem().string();
    // Several files with one stem: keep the first in the kind's extension order.
    auto existing = std::find_if(out.begin(), out.end(),
                                 [&](const ResourceEntry& e) { return e.name == name; });
    // Directory order is unspecified, so the preferred file may come second: with "a.json" (rank
    // 1) listed, "a.txt" (rank 0) takes over the entry. Name and path stay, since they hold no
    // extension.
    if (existing != out.end()) {
      const auto& list = Extensions(kind);
      auto rank = [&](const fs::path& f) {
        return std::find(list.begin(), list.end(), f.extension().string()) - list.begin();
      };
      if (rank(file) < rank(existing->file)) existing->file = file;
      continue;
    }
    out.push_back(ResourceEntry{name, prefix.empty() ? name : prefix + "/" + name, file});
  }
  return out;
}

std::vector<ResourceEntry> Resources::List(std::string_view folder, ResourceKind kind) const {
  std::string prefix = Trimmed(folder);
  if (!Checked(prefix)) return {};
  std::vector<ResourceEntry> out = ListIn(_root, prefix, kind);
  for (const auto& root : _extraRoots)
    for (auto& entry : ListIn(root, prefix, kind))
      if (std::none_of(out.begin(), out.end(),
                       [&](const ResourceEntry& e) { return e.name == entry.name; }))
        out.push_back(std::move(entry));
  // Names are unique by now, so even an unstable sort gives one fixed order.
  std::sort(out.begin(), out.end(),
            [](const ResourceEntry& a, const ResourceEntry& b) { return a.name < b.name; });
  return out;
}

std::vector<std::pair<ResourceEntry, std::string>> Resources::LoadAllText(
    std::string_view folder) const {
  std::vector<std::pair<ResourceEntry, std::string>> out;
  for (auto& entry : List(folder, ResourceKind::Text)) {
    auto text = ReadFileText(entry.file);
    if (!text) {
      Log::Warning("Could not read resource " + entry.path);
      continue;
    }
    // The entry is moved only here because the warning above needs its path.
    out.emplace_back(std::move(entry), std::move(*text));
  }
  return out;
}

fs::path Resources::DefaultRoot() {
  return fs::path(SUMFIRE_DEFAULT_CONTENT_DIR);
}

std::shared_ptr<Resources> Resources::Shared(Application& app) {
  if (auto existing = app.SharedService<Resources>()) return existing;
  auto made = std::make_shared<Resources>(DefaultRoot());
  app.SetService(made);
  return made;
}

Resources Resources::WithRoot(fs::path root) const {
  Resources copy(std::move(root));
  // Going through AddRoot drops an extra root equal to the new main root, which would otherwise be
  // searched twice.
  for (const auto& extra : _extraRoots) copy.AddRoot(extra);
  return copy;
}

Resources& Resources::Use(Application& app, fs::path root) {
  Resources& resources = Of(app);
  // Assigned into the existing object, so holders of the shared pointer see the new root on their
  // next lookup.
  resources = resources.WithRoot(std::move(root));
  return resources;
}

}  // namespace sumfire::engine
