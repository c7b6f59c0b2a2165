#pragma once
// A folder of the running test's own, <temp>/<prefix>_<process>/<suite>_<test>: emptied when it
// is made, removed (with its parent, once that is empty) when it goes. The process number keeps
// runs from other build trees on this machine apart.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace sumfire::testing {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    _root =
        std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(_root);
    std::filesystem::create_directories(_root);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_root, ec);
    std::filesystem::remove(_root.parent_path(), ec);  // only once empty
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Root() const { return _root; }

 private:
  std::filesystem::path _root;
};

}  // namespace sumfire::testing
