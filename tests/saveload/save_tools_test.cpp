// The support commands over save files.

#include <gtest/gtest.h>

#include <sstream>

#include "saveload/save_file.hpp"
#include "saveload/save_tools.hpp"
#include "test_support.hpp"

namespace saveload_test {
namespace {

// Runs both commands on a sound file, then on files damaged at successively deeper layers, and
// checks exit code and text: 0 for sound, 3 for damaged, 1 for a file that does not exist.
TEST(SaveTools, VerifyAndDumpReportSoundAndDamagedFiles) {
  TempDataFolder folder;
  RegisterTestTypes();
  auto capsule = std::make_shared<TestCapsule>();
  capsule->node = std::make_shared<Node>();
  capsule->number = 5;
  SLS::Storage("Saves/", SLS::EncodingType::Base64, {capsule}, TestEnvironment(folder.Files()))
      .Save(true);
  const auto file = folder.SaveFile("TestCapsule");
  const std::string sound = ReadFile(file);

  std::ostringstream out, err;
  EXPECT_EQ(SLS::RunSaveVerify(file, out, err), 0);
  // The two objects are the capsule's root entry and its node.
  EXPECT_EQ(out.str(), "ok: TestCapsule, 2 objects\n");
  out.str("");
  EXPECT_EQ(SLS::RunSaveDump(file, out, err), 0);
  EXPECT_NE(out.str().find("\n  \"CapsuleID\": \"TestCapsule\",\n"), std::string::npos);
  EXPECT_NE(out.str().find("\"ValueString\": \"5\""), std::string::npos);

  const std::string wrapper = *SLS::SaveFileFormat::Base64Decode(sound);
  std::string tampered = wrapper;
  // The content sits in the wrapper as an escaped JSON string, so the value reads \"5\", five
  // characters. The replacement is equally long and the JSON stays valid, leaving the integrity
  // value as the one thing that no longer fits.
  tampered.replace(tampered.find("\\\"5\\\""), 5, "\\\"6\\\"");
  const std::pair<std::string, std::string> damaged[] = {
      {"%%%%", "corrupt: not Base64\n"},
      {SLS::SaveFileFormat::Base64Encode("{\"SaveFilePassword\":"), "corrupt: not JSON\n"},
      {SLS::SaveFileFormat::Base64Encode(tampered), "corrupt: integrity mismatch\n"},
  };
  for (const auto& [text, expected] : damaged) {
    WriteFile(file, text);
    // Dump must refuse damaged files with the same text and code as verify, and print none of
    // their content.
    for (auto run : {&SLS::RunSaveVerify, &SLS::RunSaveDump}) {
      out.str("");
      EXPECT_EQ(run(file, out, err), 3);
      EXPECT_EQ(out.str(), expected);
    }
  }
  EXPECT_EQ(SLS::RunSaveVerify(folder.Root() / "missing.orlosf", out, err), 1);
}

}  // namespace
}  // namespace saveload_test
