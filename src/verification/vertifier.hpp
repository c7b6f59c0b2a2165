#pragma once
// Asset verification: checks that the content backs every marked constant of the code (a sound
// for every sound path, a picture for every item and reward, a view template for every popup).
// A check runs its steps in order and logs each one with colour tags; a failing step is logged
// as an error and stops its check. `sumfire-tool verify` runs all four.

#include <functional>
#include <string>
#include <vector>

#include "framework/core/marked_constants.hpp"

namespace sumfire::verification {

class Vertifier {
 public:
  struct TestResult {
    bool TestSucceeded = false;
    std::string TestMessage;
    TestResult(bool testSucceeded, std::string testMessage)
        : TestSucceeded(testSucceeded), TestMessage(std::move(testMessage)) {}
  };

  struct TestStepData {
    std::string StepName;
    std::function<TestResult()> StepCall;
    TestStepData(std::string testStepName, std::function<TestResult()> testStepCall)
        : StepName(std::move(testStepName)), StepCall(std::move(testStepCall)) {}
  };

  // Runs the steps in order, logging each; true when every step succeeded.
  static bool GenericVerification(const std::string& testName,
                                  const std::vector<TestStepData>& steps);
};

using Constants = std::vector<MarkedConstant>;

// Every sound path constant has a clip in the resources.
class AudioVertification {
 public:
  static constexpr const char* TEST_NAME = "Audio";
  static bool Run();
  static bool Run(const Constants& audioPaths);
  static Vertifier::TestResult AudioResources(const Constants& audioPaths);
};

// The item asset table loads and holds a picture for every item identifier constant.
class ItemsVertification {
 public:
  static constexpr const char* TEST_NAME = "Items";
  static bool Run();
  static bool Run(const Constants& itemIDs);
  static Vertifier::TestResult ItemAssets();
  static Vertifier::TestResult ItemIDs(const Constants& itemIDs);
};

// The reward asset table loads and has a picture for every reward identifier constant.
class RewardsVertification {
 public:
  static constexpr const char* TEST_NAME = "Rewards";
  static bool Run();
  static bool Run(const Constants& rewardIDs);
  static Vertifier::TestResult RewardAssets();
  static Vertifier::TestResult RewardIDs(const Constants& rewardIDs);
};

// Every popup identifier constant has a view template. The templates live in the interface
// layer, so the caller says how to find one.
class MonoPopupsVertification {
 public:
  static constexpr const char* TEST_NAME = "Popups";
  static constexpr const char* TEMPLATE_RESOURCE_LOCATION = "MonoPopupViews";
  using TemplateLookup = std::function<bool(const std::string& popupID)>;
  static bool Run(const TemplateLookup& hasTemplate);
  static bool Run(const Constants& popupIDs, const TemplateLookup& hasTemplate);
  static Vertifier::TestResult PopupViews(const Constants& popupIDs,
                                          const TemplateLookup& hasTemplate);
};

}  // namespace sumfire::verification
