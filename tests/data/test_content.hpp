#pragma once
// A throw-away content folder for tests: files are written below a fresh temporary folder
// that becomes the current resource root; the build's content folder is restored after.

#include <unistd.h>
#include <memory>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/resources.hpp"
#include "framework/core/session_settings.hpp"
#include "localization/localization_system.hpp"

namespace sumfire::test {

class TempContent {
 public:
  TempContent() {
    static int counter = 0;
    _root = std::filesystem::temp_directory_path() /
            ("sumfire_data_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(_root);
    std::filesystem::create_directories(_root);
    sumfire::SessionSettings::UseContent(std::make_shared<sumfire::engine::Resources>(_root));
    SessionSettings::Clear(false);
    localization::Localization::Reset();
  }
  ~TempContent() {
    SessionSettings::Clear(false);
    localization::Localization::Reset();
    sumfire::SessionSettings::UseContent(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(_root, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  void Write(const std::string& relativeFile, const std::string& text) {
    auto file = _root / relativeFile;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  const std::filesystem::path& Root() const { return _root; }

  // A minimal English language with the given entries (key, translation).
  static std::string LanguageJson(const std::string& culture,
                                  const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string json = "{\"CultureCode\":\"" + culture + "\",\"Localizations\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i) json += ",";
      json += "{\"Key\":\"" + entries[i].first + "\",\"Translation\":\"" + entries[i].second +
              "\",\"Tags\":[]}";
    }
    return json + "]}";
  }

 private:
  std::filesystem::path _root;
};

}  // namespace sumfire::test
