// Write failures: the old file survives, the error names the capsule, nothing is half written.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "test_support.hpp"

namespace saveload_test {
namespace {
using SLS::Storage;

// A save with number 1 gives the reference bytes. The same storage then saves number 2 through a
// file system told to fail, so a change on disk could come only from the failed attempt.
TEST(Durability, AFailedWriteKeepsThePreviousFileAndReportsTheCapsule) {
  TempDataFolder folder;
  RegisterTestTypes();
  auto files = std::make_shared<FaultyFileSystem>(folder.Root());
  auto capsule = std::make_shared<TestCapsule>();
  capsule->number = 1;
  Storage storage("Saves/", SLS::EncodingType::Base64, {capsule}, TestEnvironment(files));
  storage.Save(true);
  const std::string good = ReadFile(folder.SaveFile("TestCapsule"));

  capsule->number = 2;
  files->failWrites = true;
  try {
    // The save pass has already put number 2 into the storage's cache when the write throws, which
    // is what the later Flush relies on.
    storage.Save(true);
    FAIL() << "write failure not reported";
  } catch (const SLS::StorageError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not save file TestCapsule. Error: disk full");
  }
  EXPECT_EQ(ReadFile(folder.SaveFile("TestCapsule")), good);
  // A first save makes no backup, so the .bak file comes from the failed attempt: the backup is
  // taken before the new file is written. No temporary file may remain either.
  EXPECT_EQ(FilesIn(folder.Root() / "Saves"),
            (std::vector<std::string>{"TestCapsule.orlosf", "TestCapsule.orlosf.bak"}));

  // A later write succeeds with the data saved meanwhile.
  files->failWrites = false;
  // Flush runs no new save pass. It writes the cached objects, so the 2 loaded below proves that
  // the failed write did not roll the cache back.
  storage.Flush();
  auto loaded = std::make_shared<TestCapsule>();
  Storage(std::string("Saves/"), SLS::EncodingType::Base64, {loaded}, TestEnvironment(files))
      .Load();
  EXPECT_EQ(loaded->number, 2);
  // The backup holds the previous good file.
  EXPECT_EQ(ReadFile(folder.Root() / "Saves" / "TestCapsule.orlosf.bak"), good);
}

// Here the step before the write fails. Going on without a backup would replace the last good
// copy, so the save has to throw and leave the bytes on disk alone.
TEST(Durability, AFailedBackupStopsTheWriteBeforeTheFileIsReplaced) {
  TempDataFolder folder;
  RegisterTestTypes();
  auto files = std::make_shared<FaultyFileSystem>(folder.Root());
  auto capsule = std::make_shared<TestCapsule>();
  Storage storage("Saves/", SLS::EncodingType::Base64, {capsule}, TestEnvironment(files));
  storage.Save(true);
  const std::string good = ReadFile(folder.SaveFile("TestCapsule"));
  capsule->number = 9;
  files->failBackups = true;
  EXPECT_THROW(storage.Save(true), SLS::StorageError);
  EXPECT_EQ(ReadFile(folder.SaveFile("TestCapsule")), good);
}

// A read error says nothing about the content, so the file must be neither moved aside as corrupt
// nor replaced by the defaults now in memory.
TEST(Durability, AnUnreadableFileIsNotDamageAndIsNeverWrittenOver) {
  TempDataFolder folder;
  RegisterTestTypes();
  auto files = std::make_shared<FaultyFileSystem>(folder.Root());
  auto saved = std::make_shared<TestCapsule>();
  saved->number = 3;
  Storage("Saves/", SLS::EncodingType::Base64, {saved}, TestEnvironment(files)).Save(true);
  const std::string good = ReadFile(folder.SaveFile("TestCapsule"));

  // Set before the storage is built, because construction already examines the files.
  files->failReads = true;
  sumfire::engine::ScopedLogCapture capture(true);
  auto capsule = std::make_shared<TestCapsule>();
  Storage storage("Saves/", SLS::EncodingType::Base64, {capsule}, TestEnvironment(files));
  storage.Load();
  EXPECT_EQ(capsule->number, 0);
  EXPECT_TRUE(capture->Contains(sumfire::engine::LogLevel::Error,
                                "Saves/TestCapsule.orlosf could not be read (Permission denied)"));
  EXPECT_FALSE(capture->Contains("SAVE FILE IS CORRUPT"));
  capsule->number = 5;
  // Saving stays refused as long as the existing file could not be read; otherwise number 5 would
  // replace the unseen 3.
  EXPECT_THROW(storage.Save(true), SLS::StorageError);
  // One name in the folder means that the refused save made no backup and that loading made no
  // .corrupt- copy.
  EXPECT_EQ(FilesIn(folder.Root() / "Saves"), (std::vector<std::string>{"TestCapsule.orlosf"}));
  EXPECT_EQ(ReadFile(folder.SaveFile("TestCapsule")), good);

  // Readable again: the next load reads it, and saving works again.
  files->failReads = false;
  // The same storage recovers through another Load, which also lifts the refusal to save.
  storage.Load();
  EXPECT_EQ(capsule->number, 3);
  capsule->number = 4;
  storage.Save(true);
  auto loaded = std::make_shared<TestCapsule>();
  Storage("Saves/", SLS::EncodingType::Base64, {loaded}, TestEnvironment(files)).Load();
  EXPECT_EQ(loaded->number, 4);
}

// The main file is sound, so the stray .tmp beside it must neither be read in its place nor cause
// an error in the log.
TEST(Durability, LeftoverTemporaryFilesDoNotDisturbLoading) {
  TempDataFolder folder;
  RegisterTestTypes();
  auto capsule = std::make_shared<TestCapsule>();
  capsule->number = 4;
  Storage("Saves/", SLS::EncodingType::Base64, {capsule}, TestEnvironment(folder.Files()))
      .Save(true);
  // What a kill in the middle of a write leaves behind: a partial temporary file.
  WriteFile(folder.Root() / "Saves" / "TestCapsule.orlosf.tmp", "half a fi");
  auto loaded = std::make_shared<TestCapsule>();
  sumfire::engine::ScopedLogCapture capture(true);
  Storage("Saves/", SLS::EncodingType::Base64, {loaded}, TestEnvironment(folder.Files())).Load();
  EXPECT_EQ(loaded->number, 4);
  EXPECT_EQ(capture->Count(sumfire::engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace saveload_test
