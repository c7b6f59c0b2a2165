// Save files written by the background writer: the same file as a write made at once, newer
// snapshots replacing queued ones, reads that never wait for the disk, failures logged on the
// main thread and written again at the next save, and the decode cache.

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.hpp"
#include "saveload/save_writer.hpp"
#include "test_support.hpp"

namespace saveload_test {
namespace {
using SLS::Storage;
using sumfire::engine::LogLevel;
using sumfire::engine::ScopedLogCapture;

class BackgroundWrites : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestTypes(); }
  std::unique_ptr<Storage> MakeStorage(std::shared_ptr<TestCapsule> capsule, bool background) {
    SLS::StorageEnvironment environment = TestEnvironment(files);
    environment.BackgroundWrites = background;
    return std::make_unique<Storage>("Saves/", SLS::EncodingType::Base64,
                                     Storage::CapsuleList{std::move(capsule)}, environment);
  }
  std::shared_ptr<TestCapsule> Capsule(int number) {
    auto capsule = std::make_shared<TestCapsule>();
    capsule->number = number;
    capsule->node = std::make_shared<Node>();
    capsule->node->leaves = {std::make_shared<Leaf>()};
    return capsule;
  }
  int LoadedNumber() {
    auto loaded = std::make_shared<TestCapsule>();
    MakeStorage(loaded, true)->Load();
    return loaded->number;
  }

  TempDataFolder folder;
  std::shared_ptr<FaultyFileSystem> files = std::make_shared<FaultyFileSystem>(folder.Root());
};

TEST_F(BackgroundWrites, WriteTheSameFileAsAWriteMadeAtOnceWithItsBackup) {
  MakeStorage(Capsule(1), false)->Save(true);
  MakeStorage(Capsule(2), false)->Save(true);
  const std::string atOnce = ReadFile(folder.SaveFile("TestCapsule"));
  const std::string atOnceBackup = ReadFile(folder.Root() / "Saves" / "TestCapsule.orlosf.bak");
  std::filesystem::remove_all(folder.Root() / "Saves");

  MakeStorage(Capsule(1), true)->Save(true);
  Storage::WaitForPendingWrites();  // or the second snapshot would replace the first
  MakeStorage(Capsule(2), true)->Save(true);
  Storage::WaitForPendingWrites();
  EXPECT_EQ(ReadFile(folder.SaveFile("TestCapsule")), atOnce);
  EXPECT_EQ(ReadFile(folder.Root() / "Saves" / "TestCapsule.orlosf.bak"), atOnceBackup);
}

TEST_F(BackgroundWrites, ANewerSnapshotReplacesAQueuedOneAndReadsDoNotWaitForTheDisk) {
  auto capsule = Capsule(1);
  auto storage = MakeStorage(capsule, true);
  files->Hold();
  storage->Save(true);
  files->WaitUntilHeld();  // the writer is inside the write of 1
  for (int number : {2, 3, 4}) {
    capsule->number = number;
    storage->Save(true);
  }
  // A scene switch meanwhile: the next storage gets what the file is about to hold, while the
  // writer is still held (a read that waited would never return here).
  EXPECT_EQ(LoadedNumber(), 4);
  files->Release();
  Storage::WaitForPendingWrites();
  EXPECT_EQ(files->writes, 2);  // 1, then 4; 2 and 3 were replaced before they started
  files->fullReads = 0;
  EXPECT_EQ(LoadedNumber(), 4);
  EXPECT_EQ(files->fullReads, 0);  // the file written is not decoded again
  auto fromDisk = std::make_shared<TestCapsule>();
  Storage("Saves/", SLS::EncodingType::Base64, {fromDisk}, TestEnvironment(folder.Files())).Load();
  EXPECT_EQ(fromDisk->number, 4);
}

TEST_F(BackgroundWrites, AFailedWriteIsLoggedOnTheMainThreadAndWrittenAgainAtTheNextSave) {
  auto capsule = Capsule(1);
  auto storage = MakeStorage(capsule, true);
  storage->Save(true);
  Storage::WaitForPendingWrites();
  const std::string good = ReadFile(folder.SaveFile("TestCapsule"));

  files->failWrites = true;
  capsule->number = 2;
  ScopedLogCapture capture(true);
  EXPECT_NO_THROW(storage->Save(true));
  SLS::SaveWriter::Instance().WaitForAll();
  EXPECT_FALSE(capture->Contains("Could not save file"));  // not from the writer thread
  EXPECT_EQ(Storage::ReportWriteFailures(), 1u);
  EXPECT_TRUE(
      capture->Contains(LogLevel::Error, "Could not save file TestCapsule. Error: disk full"));
  EXPECT_EQ(ReadFile(folder.SaveFile("TestCapsule")), good);
  // Nothing reads the old file back as if the save had worked, nor loses the newer data.
  EXPECT_EQ(LoadedNumber(), 2);

  files->failWrites = false;
  storage->Save(true);
  Storage::WaitForPendingWrites();
  EXPECT_EQ(Storage::ReportWriteFailures(), 0u);
  auto fromDisk = std::make_shared<TestCapsule>();
  Storage("Saves/", SLS::EncodingType::Base64, {fromDisk}, TestEnvironment(folder.Files())).Load();
  EXPECT_EQ(fromDisk->number, 2);
}

TEST_F(BackgroundWrites, ClearingWithAWriteStillQueuedLeavesNoFile) {
  auto capsule = Capsule(3);
  auto storage = MakeStorage(capsule, true);
  files->Hold();
  storage->Save(true);
  files->WaitUntilHeld();
  capsule->number = 4;
  storage->Save(true);  // queued behind the held one
  std::thread release([&] { files->Release(); });
  storage->Clear(true);
  release.join();
  Storage::WaitForPendingWrites();
  EXPECT_FALSE(std::filesystem::exists(folder.Root() / "Saves"));
  EXPECT_EQ(LoadedNumber(), 0);
}

TEST_F(BackgroundWrites, AFileChangedOnDiskIsDecodedAgain) {
  MakeStorage(Capsule(5), true)->Save(true);
  Storage::WaitForPendingWrites();
  files->fullReads = 0;
  EXPECT_EQ(LoadedNumber(), 5);
  EXPECT_EQ(files->fullReads, 0);

  // Another sound file of the same size, with the modification time put back: only the
  // integrity value at its start tells it apart.
  const auto file = folder.SaveFile("TestCapsule");
  const auto time = std::filesystem::last_write_time(file);
  {
    auto other = Capsule(6);
    Storage("Other/", SLS::EncodingType::Base64, {other}, TestEnvironment(folder.Files()))
        .Save(true);
  }
  const std::string otherText = ReadFile(folder.Root() / "Other" / "TestCapsule.orlosf");
  ASSERT_EQ(otherText.size(), ReadFile(file).size());
  WriteFile(file, otherText);
  std::filesystem::last_write_time(file, time);
  EXPECT_EQ(LoadedNumber(), 6);
  EXPECT_EQ(files->fullReads, 1);

  // A plain rewrite with a new time is read again too.
  WriteFile(file, ReadFile(file));
  std::filesystem::last_write_time(file, time + std::chrono::seconds(5));
  EXPECT_EQ(LoadedNumber(), 6);
  EXPECT_EQ(files->fullReads, 2);
}

TEST_F(BackgroundWrites, APrefetchedFileIsDecodedOnTheWriterAndADamagedOneLeftToTheLoad) {
  MakeStorage(Capsule(8), false)->Save(true);
  const std::string file = "Saves/TestCapsule.orlosf";
  auto& writer = SLS::SaveWriter::Instance();
  writer.Forget(*files, file);  // as at the start of a run
  files->fullReads = 0;
  writer.Prefetch(files, file, SLS::EncodingType::Base64);
  EXPECT_EQ(LoadedNumber(), 8);    // waits for the prefetch if it is still running
  EXPECT_EQ(files->fullReads, 1);  // read once, by the writer

  writer.Forget(*files, file);
  WriteFile(folder.SaveFile("TestCapsule"), "damaged");
  writer.Prefetch(files, file, SLS::EncodingType::Base64);
  SLS::SaveWriter::Instance().WaitForAll();
  ScopedLogCapture capture(true);
  EXPECT_EQ(LoadedNumber(), 0);
  EXPECT_TRUE(capture->Contains(LogLevel::Error, "SAVE FILE IS CORRUPT, NEW SAVE FILE CREATED!"));
  EXPECT_EQ(FilesIn(folder.Root() / "Saves").size(), 1u);  // moved aside by the load
}

}  // namespace
}  // namespace saveload_test
