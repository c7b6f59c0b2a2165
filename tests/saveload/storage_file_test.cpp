// The save file: layout, integrity value, first start, damaged files, backups and the
// capsule identifier rules.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.hpp"
#include "saveload/save_file.hpp"
#include "test_support.hpp"

namespace saveload_test {
namespace {
using SLS::Storage;
using sumfire::engine::LogLevel;
using sumfire::engine::ScopedLogCapture;

// One integer under a one-letter key keeps the whole file short enough to be spelled out in the
// layout test.
class FormatRoot final : public SLS::IStorageCapsule {
 public:
  std::string ID() const override { return "Cap"; }
  void Save(SLS::IStorageSaver& saver) override { saver.SaveValue("A", a); }
  void Load(SLS::IStorageLoader& loader) override { loader.LoadValue("A", a); }
  void LoadingCompleted() override {}
  int a = 7;
};

// The helpers build a new storage per call over one folder, so a value that comes back has been
// read from disk.
class StorageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    // The tag given here is the text stored in the file as the type of the root object, so the
    // exact layout test depends on it.
    SLS::SaveableTypes::Register<FormatRoot>("FormatRoot");
  }
  // Without a file system of its own a test gets the one of the temporary folder.
  std::unique_ptr<Storage> MakeStorage(std::shared_ptr<SLS::IStorageCapsule> capsule,
                                       std::shared_ptr<SLS::ISaveFileSystem> files = nullptr) {
    return std::make_unique<Storage>("Saves/", SLS::EncodingType::Base64,
                                     Storage::CapsuleList{capsule},
                                     TestEnvironment(files ? std::move(files) : folder.Files()));
  }
  // Calling this twice leaves the first number in the .bak file and the second in the main file;
  // the recovery tests build on that. The text is derived from the number, so both members show
  // which save was loaded.
  std::shared_ptr<TestCapsule> SavedCapsule(int number) {
    auto capsule = std::make_shared<TestCapsule>();
    capsule->number = number;
    capsule->text = "text " + std::to_string(number);
    MakeStorage(capsule)->Save(true);
    return capsule;
  }
  // Starts from a new capsule, so number 0 after loading means that nothing was read for it.
  std::shared_ptr<TestCapsule> LoadedCapsule() {
    auto capsule = std::make_shared<TestCapsule>();
    MakeStorage(capsule)->Load();
    return capsule;
  }
  TempDataFolder folder;
};

// Compares the file with a text put together by hand: content JSON, a wrapper holding the
// integrity value and the content, and Base64 around it. Even a changed key order or added space
// fails, since existing saves depend on this form.
TEST_F(StorageFile, WritesTheThreeLayersExactly) {
  MakeStorage(std::make_shared<FormatRoot>())->Save(true);
  const std::string content =
      R"({"CapsuleID":"Cap","ReferencesSaveData":[{"ReferenceID":"ID_CAPSULE_SAVE_DATA","ValueDataItems":[)"
      R"({"SectionKey":"RESERVED_REFERENCE_TYPE_FULL_NAME_STRING_RESERVED","ValueSection":{"ValueString":"FormatRoot","ValueType":"string"}},)"
      R"({"SectionKey":"A","ValueSection":{"ValueString":"7","ValueType":"int32"}}],"ReferenceDataItems":[]}]})";
  // MD5 over Base64(content) + content, uppercase hex, Base64 again (computed independently).
  const std::string password = "M0PZWKIxK1V8AbbGDHM8ZCBPJil1AAi6ElV9EER8DJJ=";
  // The content becomes a JSON string inside the wrapper. It contains quotes but no backslashes or
  // control characters, so escaping the quotes is enough.
  std::string escaped;
  for (char c : content) {
    if (c == '"') escaped += '\\';
    escaped += c;
  }
  const std::string wrapper =
      R"({"SaveFilePassword":")" + password + R"(","SafeFileText":")" + escaped + R"("})";
  const std::string file = ReadFile(folder.SaveFile("Cap"));
  // The Base64 text has to be one unbroken line, because a line break inside it counts as damage
  // when loading.
  EXPECT_EQ(file.find('\n'), std::string::npos);
  EXPECT_EQ(SLS::SaveFileFormat::Base64Decode(file), wrapper);
  // Encoding the wrapper again must give the same file, which also fixes details such as padding
  // that decoding alone might let pass.
  EXPECT_EQ(file, SLS::SaveFileFormat::Base64Encode(wrapper));

  // With None the wrapper is written as plain text, so the file can be compared without decoding
  // it.
  Storage plain("Plain/", SLS::EncodingType::None, {std::make_shared<FormatRoot>()},
                TestEnvironment(folder.Files()));
  plain.Save(true);
  const std::string plainFile = ReadFile(folder.Root() / "Plain" / "Cap.orlosf");
  // Searching backwards from position 0 makes rfind a test for a prefix. With None the encoded
  // content equals the content, so the digest covers the content twice, and its hex text is stored
  // without a further Base64 step.
  EXPECT_EQ(plainFile.rfind(
                R"({"SaveFilePassword":")" + SLS::SaveFileFormat::Md5UpperHex(content, content), 0),
            0u);
}

// A missing file is the normal state of a new player and not damage: loading gives the defaults,
// still completes the capsule and logs no error.
TEST_F(StorageFile, FirstStartGivesDefaultsAndTheFirstSaveCreatesTheFolder) {
  EXPECT_FALSE(std::filesystem::exists(folder.Root() / "Saves"));
  ScopedLogCapture capture(true);
  auto capsule = LoadedCapsule();
  EXPECT_EQ(capsule->number, 0);
  // LoadingCompleted runs although there was nothing to load, so classes can rely on it for their
  // setup.
  EXPECT_EQ(capsule->completedCalls, 1);
  EXPECT_EQ(capture->Count(LogLevel::Error), 0u);
  capsule->number = 3;
  MakeStorage(capsule)->Save(true);
  // No .bak yet, because there was no earlier file to keep.
  EXPECT_EQ(FilesIn(folder.Root() / "Saves"), (std::vector<std::string>{"TestCapsule.orlosf"}));
  EXPECT_EQ(LoadedCapsule()->number, 3);
}

// Save(true) has to equal Save(false) followed by Flush, byte for byte. That also requires
// identifiers and key order to come out the same in two passes over the same objects.
TEST_F(StorageFile, SaveThenFlushWritesTheSameFileAsSaveWithFlush) {
  auto capsule = std::make_shared<TestCapsule>();
  capsule->number = 11;
  capsule->node = std::make_shared<Node>();
  capsule->node->leaves = {std::make_shared<Leaf>()};
  auto storage = MakeStorage(capsule);
  storage->Save(true);
  const std::string withFlush = ReadFile(folder.SaveFile("TestCapsule"));
  // Removed so that the file compared at the end can only come from the Flush.
  std::filesystem::remove(folder.SaveFile("TestCapsule"));
  storage->Save(false);
  EXPECT_FALSE(std::filesystem::exists(folder.SaveFile("TestCapsule")));
  storage->Flush();
  EXPECT_EQ(ReadFile(folder.SaveFile("TestCapsule")), withFlush);
}

// A single save leaves no backup, so the damage has nothing to fall back on and ends in defaults.
TEST_F(StorageFile, OneChangedCharacterIsCorruptionAndStartsFromDefaults) {
  SavedCapsule(5);
  const auto file = folder.SaveFile("TestCapsule");
  // The middle of the file lies within the content text. The new character differs from the old
  // one and belongs to the Base64 alphabet, so decoding alone does not have to notice the change.
  std::string text = ReadFile(file);
  // Change one character inside the encoded content text.
  text[text.size() / 2] = text[text.size() / 2] == 'A' ? 'B' : 'A';
  WriteFile(file, text);
  ScopedLogCapture capture(true);
  auto capsule = LoadedCapsule();
  EXPECT_EQ(capsule->number, 0);
  EXPECT_TRUE(capture->Contains(LogLevel::Error, "SAVE FILE IS CORRUPT, NEW SAVE FILE CREATED!"));
  // The damaged file was moved aside, under the time of the injected clock.
  EXPECT_EQ(FilesIn(folder.Root() / "Saves"),
            (std::vector<std::string>{"TestCapsule.orlosf.corrupt-20240301T120000Z"}));
  // The copy holds the damaged bytes unchanged, so they remain available for inspection.
  EXPECT_EQ(ReadFile(folder.Root() / "Saves" / "TestCapsule.orlosf.corrupt-20240301T120000Z"),
            text);
}

// Each case damages the main file in another way while the backup stays sound. The outcome has to
// be the same whichever layer fails first: one error, the values of the backup, and the damaged
// file moved aside.
TEST_F(StorageFile, EveryKindOfDamageTakesTheSamePathAndUsesTheBackup) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Takes a real file as the base, so that the cut and extended cases differ from a valid one just
  // where intended.
  const std::string sound = [&] {
    SavedCapsule(1);
    return ReadFile(folder.SaveFile("TestCapsule"));
  }();
  const std::string wrapper = *SLS::SaveFileFormat::Base64Decode(sound);
  // The cases go through the layers from outside in: Base64, wrapper syntax, wrapper shape,
  // content syntax. Then come empty, shortened and padded files. Cutting two characters off the
  // wrapper removes its closing quote and brace.
  const Case cases[] = {
      {"not Base64", "@@@" + sound},
      {"wrapper not JSON",
       SLS::SaveFileFormat::Base64Encode(wrapper.substr(0, wrapper.size() - 2))},
      {"wrapper of the wrong shape",
       SLS::SaveFileFormat::Base64Encode(R"({"SaveFilePassword":1})")},
      {"content not JSON",
       [] {
         // The integrity value is computed for the broken text itself, so that check passes and
         // the failure has to come from parsing the content.
         SLS::Internal::SaveFileWrapper w{
             SLS::SaveFileFormat::GetEncryptionPassword("{oops", SLS::EncodingType::Base64),
             "{oops"};
         return SLS::SaveFileFormat::Base64Encode(SLS::Internal::SaveFileWrapperToJson(w));
       }()},
      {"empty file", ""},
      {"truncated", sound.substr(0, sound.size() / 2)},
      {"leading newline", "\n" + sound},
      {"line break inside", sound.substr(0, 8) + "\n" + sound.substr(8)},
      {"trailing zero byte", sound + std::string(1, '\0')},
      {"only white space", " \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the backup and the .corrupt- copy of the previous case, which would otherwise upset
    // the file count below.
    std::filesystem::remove_all(folder.Root() / "Saves");
    SavedCapsule(1);
    SavedCapsule(2);  // the file of 1 is now the backup
    WriteFile(folder.SaveFile("TestCapsule"), c.text);
    ScopedLogCapture capture(true);
    auto capsule = LoadedCapsule();
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "SAVE FILE IS CORRUPT, NEW SAVE FILE CREATED!"));
    // 1 is the number from the backup; 0 would mean defaults, and 2 would mean that the damaged
    // file had been used.
    EXPECT_EQ(capsule->number, 1);
    EXPECT_EQ(capsule->text, "text 1");
    const auto files = FilesIn(folder.Root() / "Saves");
    // The backup and the damaged copy, and no main file: loading from the backup does not write a
    // new one, so the next save has to.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "TestCapsule.orlosf.bak");
    EXPECT_EQ(files[1].rfind("TestCapsule.orlosf.corrupt-", 0), 0u);
  }
}

// The counterpart to the leading and inner line breaks above, which do count as damage: white
// space after the last character is accepted, and the file stays where it is.
TEST_F(StorageFile, TrailingWhiteSpaceAddedByAnEditorIsNotDamage) {
  SavedCapsule(6);
  const std::string sound = ReadFile(folder.SaveFile("TestCapsule"));
  for (const char* tail : {"\n", "\r\n", " \t \n\n", "\v\f"}) {
    // PrintToString shows the control characters as escapes, which keeps the trace readable.
    SCOPED_TRACE(::testing::PrintToString(tail));
    WriteFile(folder.SaveFile("TestCapsule"), sound + tail);
    ScopedLogCapture capture(true);
    EXPECT_EQ(LoadedCapsule()->number, 6);
    EXPECT_EQ(capture->Count(LogLevel::Error), 0u);
    // No .corrupt- copy, so the file was taken as it is and not recovered by another way.
    EXPECT_EQ(FilesIn(folder.Root() / "Saves"), (std::vector<std::string>{"TestCapsule.orlosf"}));
  }
}

// With both files unusable the load ends in defaults, and neither file is deleted.
TEST_F(StorageFile, DamagedBackupMeansDefaultsAndIsKeptAside) {
  SavedCapsule(1);
  SavedCapsule(2);
  WriteFile(folder.SaveFile("TestCapsule"), "garbage");
  WriteFile(folder.Root() / "Saves" / "TestCapsule.orlosf.bak", "garbage too");
  ScopedLogCapture capture(true);
  EXPECT_EQ(LoadedCapsule()->number, 0);
  const auto files = FilesIn(folder.Root() / "Saves");
  EXPECT_EQ(files.size(), 2u);
  // Both names carry the marker, so the bad backup has left its place too and cannot be picked up
  // by a later load.
  for (const auto& name : files) EXPECT_NE(name.find(".corrupt-"), std::string::npos) << name;
}

// An absent main file is a first start only if there is no backup either. Here the backup of the
// first save exists, so the result is 1, neither the lost 2 nor the default 0.
TEST_F(StorageFile, MissingFileWithASoundBackupContinuesFromTheBackup) {
  SavedCapsule(1);
  SavedCapsule(2);
  std::filesystem::remove(folder.SaveFile("TestCapsule"));
  ScopedLogCapture capture(true);
  EXPECT_EQ(LoadedCapsule()->number, 1);
}

// Eight damaged files, one minute apart, leave five copies. This keeps the folder from growing
// with each damaged start.
TEST_F(StorageFile, KeepsOnlyTheNewestDamagedCopies) {
  for (int i = 0; i < 8; ++i) {
    WriteFile(folder.SaveFile("TestCapsule"), "damaged " + std::to_string(i));
    ScopedLogCapture capture(true);
    auto capsule = std::make_shared<TestCapsule>();
    SLS::StorageEnvironment environment = TestEnvironment(folder.Files());
    // Round i runs at 12:00 plus i minutes, and the copy's name takes its time from this clock, so
    // the expected names are fixed.
    environment.Clock = [i] {
      return std::chrono::system_clock::time_point(std::chrono::seconds(1709294400 + 60 * i));
    };
    // There is no Load here: building the storage is enough to find the damaged file and move it
    // aside.
    Storage storage("Saves/", SLS::EncodingType::Base64, {capsule}, environment);
  }
  const auto files = FilesIn(folder.Root() / "Saves");
  ASSERT_EQ(files.size(), 5u);
  // Rounds 0 to 7 gave copies from 12:00 to 12:07. The five newest are those of rounds 3 to 7, so
  // the oldest one left is from 12:03.
  EXPECT_EQ(files.front(), "TestCapsule.orlosf.corrupt-20240301T120300Z");
  EXPECT_EQ(ReadFile(folder.Root() / "Saves" / files.back()), "damaged 7");
}

// Copies made within one second would share a name built from the time alone. Each must get a name
// of its own, and clearing old copies must still know which one came last.
TEST_F(StorageFile, CopiesDamagedWithinOneSecondGetNewNamesAndTheNewestAreKept) {
  // Damages the main file and builds a storage at the given time, which moves the file aside as in
  // the test above.
  const auto damage = [&](const std::string& text, std::int64_t seconds) {
    WriteFile(folder.SaveFile("TestCapsule"), text);
    ScopedLogCapture capture(true);
    SLS::StorageEnvironment environment = TestEnvironment(folder.Files());
    environment.Clock = [seconds] {
      return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    };
    Storage storage("Saves/", SLS::EncodingType::Base64, {std::make_shared<TestCapsule>()},
                    environment);
  };
  // Twelve copies with an identical time. With a plain numeric suffix sorted as text, 10 and 11
  // would come before 2, so this count also tests the order beyond nine.
  for (int i = 0; i < 12; ++i) damage("damaged " + std::to_string(i), 1709294400);
  auto kept = [&] {
    std::vector<std::string> texts;
    for (const auto& name : FilesIn(folder.Root() / "Saves"))
      texts.push_back(ReadFile(folder.Root() / "Saves" / name));
    // Sorted as text so that the comparison does not depend on the file names; that is why
    // "damaged 10" stands before "damaged 7".
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  EXPECT_EQ(kept(), (std::vector<std::string>{"damaged 10", "damaged 11", "damaged 7", "damaged 8",
                                              "damaged 9"}));
  // A clock set back since: the copy made now is still kept, the oldest one goes.
  damage("damaged late", 1709294400 - 3600);
  // The new copy is dated 11:00, an hour before the others, and going by time alone it would be
  // the first to go. Instead "damaged 7", the oldest by order of creation, is gone.
  EXPECT_EQ(kept(), (std::vector<std::string>{"damaged 10", "damaged 11", "damaged 8", "damaged 9",
                                              "damaged late"}));
}

// A file whose digest is sound but one of whose stored objects cannot be loaded: what loads,
// loads; the file is kept aside and the backup survives the saves that follow.
TEST_F(StorageFile, AHalfReadableFileIsKeptAsideAndItsBackupIsNotReplaced) {
  using Tamper = std::function<void(Storage::StoredObjects&)>;
  // Object 0 is the node. The first two cases spoil its tag, so it cannot be created; the third
  // leaves it intact but points the leaf key at it.
  const std::pair<const char*, Tamper> cases[] = {
      {"unknown type tag",
       [](Storage::StoredObjects& objects) {
         objects.At("0")->SetValue<std::string>(Storage::STORAGE_REFERENCE_TYPE_STRING_KEY,
                                                "Test.Gone");
       }},
      {"missing type tag",
       [](Storage::StoredObjects& objects) {
         objects.At("0")->RemoveValue(Storage::STORAGE_REFERENCE_TYPE_STRING_KEY);
       }},
      {"wrong class",
       [](Storage::StoredObjects& objects) {
         objects.At("ID_CAPSULE_SAVE_DATA")
             ->SetValueRef("SharedLeaf", SLS::EditableRefValue{"0", "", nullptr, true});
       }},
  };
  for (const auto& [what, tamper] : cases) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all(folder.Root() / "Saves");
    auto capsule = std::make_shared<TestCapsule>();
    capsule->number = 777;
    capsule->node = std::make_shared<Node>();
    capsule->node->name = "kept";
    capsule->sharedLeaf = std::make_shared<Leaf>();
    auto storage = MakeStorage(capsule);
    storage->Save(true);
    // The second, identical save puts a sound copy into the backup, so main file and backup are
    // equal before the tampering.
    storage->Save(true);
    const std::string good = ReadFile(folder.SaveFile("TestCapsule"));
    tamper(const_cast<Storage::StoredObjects&>(*storage->CachedObjects("TestCapsule")));
    // Writes the altered objects with an integrity value that fits them, and moves the good file
    // into the backup. That is the starting point: a half readable main file next to a good .bak.
    storage->Flush();
    const std::string halfReadable = ReadFile(folder.SaveFile("TestCapsule"));

    ScopedLogCapture capture(true);
    auto loaded = std::make_shared<TestCapsule>();
    auto next = MakeStorage(loaded);
    next->Load();
    // The root object is sound, so its plain values load even though one reference does not.
    EXPECT_EQ(loaded->number, 777);
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "SAVE FILE IS CORRUPT, NEW SAVE FILE CREATED!"));
    // The two saves of a scene switch.
    next->Save(true);
    // The second save matters most. It finds the file of the first one in place and would normally
    // make that the backup, replacing the last complete copy with data that lacks the lost object.
    next->Save(true);
    const auto files = FilesIn(folder.Root() / "Saves");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1], "TestCapsule.orlosf.bak");
    // The backup still has the bytes from before the tampering, after two saves.
    EXPECT_EQ(ReadFile(folder.Root() / "Saves" / files[1]), good);
    EXPECT_EQ(files[2].rfind("TestCapsule.orlosf.corrupt-", 0), 0u);
    EXPECT_EQ(ReadFile(folder.Root() / "Saves" / files[2]), halfReadable);
  }
}

// The identifier becomes part of a file name, so it is checked before a path is built from it. The
// list runs through the static check and the constructor, which have to agree.
TEST_F(StorageFile, CapsuleIdentifiersMustNameAFileInsideTheSaveFolder) {
  // Returns the identifier it was given and saves nothing, so the constructor has just the name to
  // object to.
  struct Named final : SLS::IStorageCapsule {
    explicit Named(std::string i) : id(std::move(i)) {}
    std::string ID() const override { return id; }
    void Save(SLS::IStorageSaver&) override {}
    void Load(SLS::IStorageLoader&) override {}
    void LoadingCompleted() override {}
    std::string id;
  };
  // A single dot inside a name is allowed, two in a row are not, even within a name as in "a..b".
  // The last case gives its length explicitly, because the literal would otherwise end at the zero
  // byte and read as the valid "a".
  const std::pair<std::string, bool> cases[] = {
      {"UserDataCapsule", true},
      {"a-b_c.d", true},
      {"", false},
      {"..", false},
      {"a..b", false},
      {"../x", false},
      {"a/b", false},
      {"/etc/passwd", false},
      {"a b", false},
      {"a\\b", false},
      {"naïve", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& [id, valid] : cases) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Storage::IsValidCapsuleID(id), valid);
    if (valid) {
      EXPECT_NO_THROW(Storage("Saves/", SLS::EncodingType::Base64, {std::make_shared<Named>(id)},
                              TestEnvironment(folder.Files())));
    } else {
      EXPECT_THROW(Storage("Saves/", SLS::EncodingType::Base64, {std::make_shared<Named>(id)},
                           TestEnvironment(folder.Files())),
                   SLS::StorageError);
    }
  }
  // The folder is checked as well, even when there is no capsule to save.
  EXPECT_THROW(Storage("../Saves/", SLS::EncodingType::Base64, {}, TestEnvironment(folder.Files())),
               SLS::StorageError);
  // A save folder that is a link leading out of the data folder is refused as well.
  const auto outside =
      folder.Root().parent_path() / (folder.Root().filename().string() + "_outside");
  // Lies next to the data folder and not in it, so the link made below really leads out.
  std::filesystem::create_directories(outside);
  std::filesystem::create_directory_symlink(outside, folder.Root() / "Linked");
  // The text "Linked/" looks harmless, so the check has to follow the link to see where it ends.
  EXPECT_THROW(Storage("Linked/", SLS::EncodingType::Base64, {std::make_shared<Named>("x")},
                       TestEnvironment(folder.Files())),
               SLS::StorageError);
  // A storage always names the files it saves to.
  EXPECT_THROW(Storage("Saves/", SLS::EncodingType::Base64, {std::make_shared<Named>("x")}, {}),
               SLS::StorageError);
  // This directory is outside the temporary folder, so the test removes it by itself.
  std::filesystem::remove_all(outside);
}

// A value the switch over encodings does not know is logged and not thrown. Both directions return
// the text as it is, so encoding and decoding still match each other.
TEST_F(StorageFile, UnsupportedEncodingIsLoggedAndPassesTextUnchanged) {
  ScopedLogCapture capture(true);
  const auto odd = static_cast<SLS::EncodingType>(7);
  EXPECT_EQ(SLS::SaveFileFormat::Encode("abc", odd), "abc");
  EXPECT_EQ(SLS::SaveFileFormat::Decode("abc", odd), "abc");
  EXPECT_TRUE(capture->Contains(LogLevel::Error, "Encryption type 7 not supported!"));
  EXPECT_TRUE(capture->Contains(LogLevel::Error, "Decryption type 7 not supported!"));
}

TEST_F(StorageFile, ClearEmptiesOrRemoves) {
  auto capsule = SavedCapsule(4);
  {
    auto storage = MakeStorage(capsule);
    storage->Save(true);  // a backup exists now as well
    storage->Clear(false);
    // Removing just the main file would not be enough here: loading would then continue from the
    // backup and give 4 again.
    EXPECT_EQ(LoadedCapsule()->number, 0);  // an empty capsule file was written
  }
  {
    capsule->number = 6;
    auto storage = MakeStorage(capsule);
    storage->Save(true);
    // Removes the whole folder, backup included, so the next load is like a first start.
    storage->Clear(true);
    EXPECT_FALSE(std::filesystem::exists(folder.Root() / "Saves"));
    EXPECT_EQ(LoadedCapsule()->number, 0);
    storage->Flush();  // the cache kept its data
    // Clearing the disk leaves the cached objects alone, so a Flush creates the folder again with
    // number 6.
    EXPECT_EQ(LoadedCapsule()->number, 6);
  }
}

// Edits go to the stored objects in the cache and not to the live capsule. A Flush then writes
// them, and a new capsule shows the result.
TEST_F(StorageFile, EditingInterfaceReadsAndAddsStoredObjects) {
  auto capsule = std::make_shared<TestCapsule>();
  capsule->node = std::make_shared<Node>();
  capsule->node->name = "edited";
  auto storage = MakeStorage(capsule);
  storage->Save(true);

  auto results = storage->Read({});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].CapsuleID, "TestCapsule");
  // The root object is given separately as CapsuleStorage, so the node is the one entry in this
  // list.
  ASSERT_EQ(results[0].SavedRefsStorage.size(), 1u);
  EXPECT_EQ(results[0].SavedRefsStorage[0].ReferenceType,
            SLS::SaveableTypes::FindByTag("Test.Node"));

  auto node = results[0].CapsuleStorage->GetValueRef("Node");
  ASSERT_TRUE(node.IsValidRefValue);
  EXPECT_EQ(node.ReferenceType, "Test.Node");
  // Storage refers to the cached object itself, so the change needs no call to hand it back.
  node.Storage->SetValue<std::string>("Name", "changed");

  auto leaf = storage->RegisterNewRefInCapsule("TestCapsule", "Test.Leaf");
  ASSERT_TRUE(leaf.IsValidRefValue);
  // Objects added by editing get 32 lowercase hex digits instead of a counter value, so they
  // cannot meet the short numbers given out by a save pass.
  EXPECT_EQ(leaf.ReferenceID.size(), 32u);
  EXPECT_EQ(leaf.ReferenceID.find_first_not_of("0123456789abcdef"), std::string::npos);
  leaf.Storage->SetValue<std::string>("Name", "new leaf");
  // Registering alone leaves the new leaf without an owner; it is loaded because a key of the root
  // now refers to it.
  results[0].CapsuleStorage->SetValueRef("SharedLeaf", leaf);
  // An unknown capsule or identifier gives a result marked as invalid, so callers have to test
  // IsValidRefValue before they use Storage.
  EXPECT_FALSE(storage->RegisterNewRefInCapsule("Nope", "Test.Leaf").IsValidRefValue);
  EXPECT_FALSE(storage->GetEditableRefValue("TestCapsule", "missing").IsValidRefValue);
  // This has to be Flush: a Save would run the capsule's own save pass and replace the edits with
  // the live values, such as the name "edited".
  storage->Flush();

  auto loaded = LoadedCapsule();
  EXPECT_EQ(loaded->node->name, "changed");
  ASSERT_TRUE(loaded->sharedLeaf);
  EXPECT_EQ(loaded->sharedLeaf->name, "new leaf");
}

}  // namespace
}  // namespace saveload_test
