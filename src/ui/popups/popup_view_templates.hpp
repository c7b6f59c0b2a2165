#pragma once
// The view of each popup, looked up by the popup's identifier. A template is a builder that
// creates the popup's view objects under a parent and gives its view; it is registered once
// per run (RegisterScenes, or a test) under the popup's POPUP_ID.
//
//   PopupViewTemplates::Register(VictoryPopupModel::POPUP_ID, [](engine::SceneObject& parent)
//       -> GamePopupView* { return &BuildVictoryPopup(parent); });

#include <functional>
#include <string>
#include <vector>

namespace sumfire {

namespace engine {
class SceneObject;
}

class GamePopupView;

class PopupViewTemplates {
 public:
  static constexpr const char* MONO_POPUP_VIEW_TEMPLATE_RESOURCE_LOCATION = "MonoPopupViews";

  using Builder = std::function<GamePopupView*(engine::SceneObject& parent)>;

  // Registers or replaces the template of a popup identifier.
  static void Register(const std::string& popupID, Builder builder);
  static void Unregister(const std::string& popupID);
  static bool Has(const std::string& popupID);
  // The template, or none.
  static const Builder* Find(const std::string& popupID);
  // Sorted identifiers.
  static std::vector<std::string> RegisteredIDs();
};

}  // namespace sumfire
