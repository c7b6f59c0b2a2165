/*
 * Keeps the popup builders in one map shared by the whole program, ordered by identifier.
 */
#include "ui/popups/popup_view_templates.hpp"

#include <map>

namespace sumfire {

namespace {
// Created on first use, so a registration during static initialization finds it ready.
std::map<std::string, PopupViewTemplates::Builder, std::less<>>& Templates() {
  static std::map<std::string, PopupViewTemplates::Builder, std::less<>> templates;
  return templates;
}
}  // namespace

void PopupViewTemplates::Register(const std::string& popupID, Builder builder) {
  Templates()[popupID] = std::move(builder);
}

void PopupViewTemplates::Unregister(const std::string& popupID) {
  Templates().erase(popupID);
}

bool PopupViewTemplates::Has(const std::string& popupID) {
  return Find(popupID) != nullptr;
}

// An empty builder counts as missing. The pointer stays valid until that identifier is
// unregistered; registering it again replaces the builder behind it.
const PopupViewTemplates::Builder* PopupViewTemplates::Find(const std::string& popupID) {
  auto it = Templates().find(popupID);
  return it == Templates().end() || !it->second ? nullptr : &it->second;
}

std::vector<std::string> PopupViewTemplates::RegisteredIDs() {
  std::vector<std::string> ids;
  for (const auto& [id, builder] : Templates()) ids.push_back(id);
  return ids;
}

}  // namespace sumfire
