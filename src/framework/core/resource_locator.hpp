#pragma once
// Finding a resource by a loose name in a few folders.
//
// Matching (letter case ignored): the additional folders are searched in their order, the
// main folder last. A resource whose name equals the searched name is taken at once.
// Otherwise, among resources whose name contains the searched name, the one with the
// smallest surplus wins (the total length of the pieces left when its name is split at every
// occurrence of the searched name); on equal surplus the one found first.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"

namespace sumfire {

class ResourceLocator {
 public:
  struct Candidate {
    std::string folder;
    std::string name;
  };
  // Lists the names of the resources of the wanted kind in a folder, in a stable order.
  using FolderLister = std::function<std::vector<std::string>(const std::string& folder)>;

  // The matching rule over any listing; none when nothing matches.
  static std::optional<Candidate> LocateName(
      std::string_view name, const std::string& resourceFolderLocation,
      const std::vector<std::string>& additionalLocationsToSearch, const FolderLister& lister);

  // Engine resources of one kind.
  static std::optional<engine::ResourceEntry> Locate(
      std::string_view name, const std::string& resourceFolderLocation,
      const std::vector<std::string>& additionalLocationsToSearch, engine::ResourceKind kind,
      const engine::Resources& resources);

  // Scene-object templates that carry a behaviour of class T ("MonoPopupViews"): the
  // behaviour on the best matching template's root, or none.
  template <typename T>
  static T* Locate(std::string_view name, const std::string& resourceFolderLocation,
                   const std::vector<std::string>& additionalLocationsToSearch,
                   engine::TemplateLibrary& templates) {
    auto lister = [&templates](const std::string& folder) {
      std::vector<std::string> names;
      for (const std::string& entry : templates.List(folder)) {
        engine::SceneObject* root = templates.Get(JoinPath(folder, entry));
        if (root != nullptr && root->GetComponent<T>() != nullptr) names.push_back(entry);
      }
      return names;
    };
    auto found = LocateName(name, resourceFolderLocation, additionalLocationsToSearch, lister);
    if (!found) return nullptr;
    engine::SceneObject* root = templates.Get(JoinPath(found->folder, found->name));
    return root ? root->GetComponent<T>() : nullptr;
  }

  // Surplus of a resource name over the searched name (both lower-cased already).
  static std::size_t Surplus(std::string_view resourceName, std::string_view searched);
  static std::string JoinPath(const std::string& folder, const std::string& name);
};

}  // namespace sumfire
