/*
 * Picks the resource whose name best fits a loosely written one. LocateName holds the matching
 * rule and sees folders only through a lister, so the same rule serves engine resources and
 * scene-object templates. Locate supplies a lister for one resource kind and then turns the
 * winning folder and name back into a resource entry.
 */
#include "framework/core/resource_locator.hpp"

#include <algorithm>
#include <cctype>

namespace sumfire {

namespace {
std::string Lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can hold.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}
}  // namespace

std::size_t ResourceLocator::Surplus(std::string_view resourceName, std::string_view searched) {
  // An empty search would match at every position without moving start, so the loop below would
  // never end.
  if (searched.empty()) return resourceName.size();
  std::size_t surplus = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = resourceName.find(searched, start);
    if (at == std::string_view::npos) {
      surplus += resourceName.size() - start;
      break;
    }
    // For "popup_shop_popup" searched for "popup", the matches at 0 and 11 add 0 and 6, the tail
    // adds 0, and the surplus is 6.
    surplus += at - start;
    start = at + searched.size();
  }
  return surplus;
}

std::string ResourceLocator::JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::optional<ResourceLocator::Candidate> ResourceLocator::LocateName(
    std::string_view name, const std::string& resourceFolderLocation,
    const std::vector<std::string>& additionalLocationsToSearch, const FolderLister& lister) {
  if (!lister) return std::nullopt;
  const std::string searched = Lower(name);
  std::vector<std::string> folders = additionalLocationsToSearch;
  folders.push_back(resourceFolderLocation);
  std::optional<Candidate> best;
  std::size_t bestSurplus = 0;
  for (const std::string& folder : folders) {
    for (const std::string& entry : lister(folder)) {
      const std::string lowered = Lower(entry);
      // Returning from inside the loops lets an exact name in a later folder beat a partial match
      // already found in an earlier one.
      if (lowered == searched) return Candidate{folder, entry};
      if (lowered.find(searched) == std::string::npos) continue;
      const std::size_t surplus = Surplus(lowered, searched);
      // Searching "shop", "ShopView" scores 4 and "BigShop" 3, so the latter replaces it; the
      // strict comparison keeps the earlier entry on a tie.
      if (!best || surplus < bestSurplus) {
        best = Candidate{folder, entry};
        bestSurplus = surplus;
      }
    }
  }
  return best;
}

std::optional<engine::ResourceEntry> ResourceLocator::Locate(
    std::string_view name, const std::string& resourceFolderLocation,
    const std::vector<std::string>& additionalLocationsToSearch, engine::ResourceKind kind,
    const engine::Resources& resources) {
  auto lister = [&resources, kind](const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : resources.List(folder, kind)) names.push_back(entry.name);
    return names;
  };
  auto found = LocateName(name, resourceFolderLocation, additionalLocationsToSearch, lister);
  if (!found) return std::nullopt;
  for (const auto& entry : resources.List(found->folder, kind)) {
    // Compares the original spelling, which Candidate keeps, not the lower-cased one.
    if (entry.name == found->name) return entry;
  }
  return std::nullopt;
}

}  // namespace sumfire
