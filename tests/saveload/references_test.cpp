// Load and save passes over object graphs: numbering, shared and cyclic references, lists of
// references and the completion order.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "saveload/save_file.hpp"
#include "test_support.hpp"

namespace saveload_test {
namespace {
using SLS::Storage;

// Saving and loading go through separate storages over one temporary folder, so what a test loads
// has passed through the file and not through a shared cache.
class References : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    // The log is static and outlives a single test, so entries of an earlier test would break the
    // exact comparison of the completion order.
    Leaf::CompletionLog().clear();
  }
  // Each call builds a new storage with an empty cache of its own. Tests that inspect or edit the
  // cache keep the returned pointer; the others use it for one call.
  std::unique_ptr<Storage> MakeStorage(std::shared_ptr<TestCapsule> capsule) {
    return std::make_unique<Storage>("Saves/", SLS::EncodingType::Base64,
                                     Storage::CapsuleList{capsule},
                                     TestEnvironment(folder.Files()));
  }
  TempDataFolder folder;
};

// The graph holds a cycle (a to b and back) and a leaf reached by three keys. Without identifiers
// the cycle would not end and the leaf would load as three objects.
TEST_F(References, SharedAndCyclicReferencesSaveOnceAndLoadAsOneObject) {
  auto capsule = std::make_shared<TestCapsule>();
  auto a = std::make_shared<Node>();
  auto b = std::make_shared<Node>();
  auto shared = std::make_shared<Leaf>();
  a->name = "a";
  b->name = "b";
  shared->name = "shared";
  a->partner = b;
  b->backPartner = a;  // a -> b -> a
  a->first = shared;
  a->second = shared;  // two keys, one object
  capsule->node = a;
  capsule->sharedLeaf = shared;
  MakeStorage(capsule)->Save(true);

  auto loaded = std::make_shared<TestCapsule>();
  auto storage = MakeStorage(loaded);
  storage->Load();
  ASSERT_TRUE(loaded->node);
  ASSERT_TRUE(loaded->node->partner);
  EXPECT_EQ(loaded->node->name, "a");
  EXPECT_EQ(loaded->node->partner->name, "b");
  // The back link is a weak pointer, hence lock(). It has to lead to the very node the capsule
  // holds, not to an equal copy.
  EXPECT_EQ(loaded->node->partner->backPartner.lock(), loaded->node);
  ASSERT_TRUE(loaded->node->first);
  // These compare pointers, not names: two separately loaded leaves called "shared" would fail
  // here.
  EXPECT_EQ(loaded->node->first, loaded->node->second);
  EXPECT_EQ(loaded->sharedLeaf, loaded->node->first);

  // Root, a, b and the leaf: four stored objects, numbered in depth-first order of first reference.
  const auto* objects = storage->CachedObjects("TestCapsule");
  ASSERT_NE(objects, nullptr);
  std::vector<std::string> ids;
  for (const auto& [id, dictionary] : *objects) ids.push_back(id);
  // The root has a fixed identifier, and the counter starts at 0 for the first referenced object.
  // The node a gets 0, its partner b gets 1, and the leaf, met next under First, gets 2.
  EXPECT_EQ(ids, (std::vector<std::string>{"ID_CAPSULE_SAVE_DATA", "0", "1", "2"}));
  EXPECT_EQ(objects->At("ID_CAPSULE_SAVE_DATA")->GetRefID("Node"), "0");
  EXPECT_EQ(objects->At("0")->GetRefID("Partner"), "1");
  EXPECT_EQ(objects->At("0")->GetRefID("First"), "2");
  EXPECT_EQ(objects->At("0")->GetRefID("Second"), "2");
  // The way back from b stores the identifier a already has, which is what ends the recursion.
  EXPECT_EQ(objects->At("1")->GetRefID("BackPartner"), "0");
}

// The leaf hangs on the node twice, in the list and under First, yet it may complete just once.
// Capsule, node and leaf write to one common log, which makes their relative order visible.
TEST_F(References, LoadingCompletedRunsOncePerObjectParentsFirst) {
  auto capsule = std::make_shared<TestCapsule>();
  capsule->node = std::make_shared<Node>();
  capsule->node->name = "n";
  auto leaf = std::make_shared<Leaf>();
  leaf->name = "l";
  capsule->node->leaves = {leaf};
  capsule->node->first = leaf;
  MakeStorage(capsule)->Save(true);

  auto loaded = std::make_shared<TestCapsule>();
  MakeStorage(loaded)->Load();
  // The capsule comes before its node and the node before its leaf, so an object's
  // LoadingCompleted runs before that of the objects it refers to. A second "leaf:l" would mean
  // completion per reference instead of per object.
  EXPECT_EQ(Leaf::CompletionLog(),
            (std::vector<std::string>{"capsule:TestCapsule", "node:n", "leaf:l"}));
  EXPECT_EQ(loaded->completedCalls, 1);
  EXPECT_EQ(loaded->node->completedCalls, 1);
  EXPECT_EQ(loaded->node->leaves.at(0)->completedCalls, 1);
}

// An empty entry in a list takes no identifier and leaves no gap, so the loaded list can be
// shorter than the saved one.
TEST_F(References, ListsOfReferencesDropNoneAndKeepOrder) {
  auto capsule = std::make_shared<TestCapsule>();
  capsule->node = std::make_shared<Node>();
  auto x = std::make_shared<Leaf>();
  auto y = std::make_shared<Leaf>();
  x->name = "x";
  y->name = "y";
  capsule->node->leaves = {x, nullptr, y};
  auto storage = MakeStorage(capsule);
  storage->Save(true);
  // The node is 0, x is 1 and y is 2; the null between them is skipped, and the stored text is the
  // identifiers joined by commas.
  EXPECT_EQ(storage->CachedObjects("TestCapsule")->At("0")->GetRefID("Leaves"), "1,2");

  auto loaded = std::make_shared<TestCapsule>();
  MakeStorage(loaded)->Load();
  // Three entries were saved and two come back, so code that relies on list positions must not
  // save nulls in between.
  ASSERT_EQ(loaded->node->leaves.size(), 2u);
  EXPECT_EQ(loaded->node->leaves[0]->name, "x");
  EXPECT_EQ(loaded->node->leaves[1]->name, "y");

  // An empty list is stored as the empty text and loads as an empty list.
  capsule->node->leaves.clear();
  storage->Save(true);
  // The key exists with empty text. A key that was not stored would give an empty optional, which
  // does not compare equal to "".
  EXPECT_EQ(storage->CachedObjects("TestCapsule")->At("0")->GetRefID("Leaves"), "");
  auto again = std::make_shared<TestCapsule>();
  MakeStorage(again)->Load();
  EXPECT_TRUE(again->node->leaves.empty());
}

// With false as the last argument of SaveRef a null is refused: the error is logged, the key is
// left out and the save still finishes. Loading the missing key then has to report failure and
// still run the callback.
TEST_F(References, NoneWithoutAllowNullIsLoggedAndNotStored) {
  struct Strict final : SLS::IStorageCapsule {
    std::string ID() const override { return "Strict"; }
    void Save(SLS::IStorageSaver& saver) override {
      saver.SaveRef("Missing", std::shared_ptr<Leaf>(), false);
    }
    void Load(SLS::IStorageLoader& loader) override {
      // LoadRef returns false for the missing key, and the callback is called with null all the
      // same, so a class can reset its member there.
      called = !loader.LoadRef<Leaf>("Missing", [this](std::shared_ptr<Leaf> l) { gotNone = !l; });
    }
    void LoadingCompleted() override {}
    // Holds the negated result of LoadRef, so true means that the reference was reported as not
    // found.
    bool called = false;
    bool gotNone = false;
  };
  auto strict = std::make_shared<Strict>();
  sumfire::engine::ScopedLogCapture capture(true);
  Storage storage("Saves/", SLS::EncodingType::Base64, {strict}, TestEnvironment(folder.Files()));
  // No flush, so no file exists and the Load below works from the cached objects of this same
  // storage.
  storage.Save(false);
  EXPECT_TRUE(capture->Contains(sumfire::engine::LogLevel::Error,
                                "Cannot add Missing due to the value being `null`"));
  EXPECT_FALSE(
      storage.CachedObjects("Strict")->At("ID_CAPSULE_SAVE_DATA")->GetRefID("Missing").has_value());
  storage.Load({});
  EXPECT_TRUE(strict->called);
  EXPECT_TRUE(strict->gotNone);
}

// The tag names the class to create. With an unknown or absent tag the object cannot be built, so
// its reference becomes null while the node that holds it still loads.
TEST_F(References, UnknownOrMissingTypeTagsLoadAsNone) {
  auto capsule = std::make_shared<TestCapsule>();
  capsule->node = std::make_shared<Node>();
  capsule->node->first = std::make_shared<Leaf>();
  capsule->node->second = std::make_shared<Leaf>();
  auto storage = MakeStorage(capsule);
  // Fills the cache without writing, so the stored objects can be altered before they first reach
  // the disk.
  storage->Save(false);
  // Retag one stored leaf with a tag nobody registered and strip the other's tag.
  auto& objects = const_cast<Storage::StoredObjects&>(*storage->CachedObjects("TestCapsule"));
  // The node is 0, so the leaf under First is 1 and the one under Second is 2. A tag that was not
  // registered must not lead to an object, whatever class it names.
  objects.At("1")->SetValue<std::string>(Storage::STORAGE_REFERENCE_TYPE_STRING_KEY,
                                         "System.Diagnostics.Process");
  objects.At("2")->RemoveValue(Storage::STORAGE_REFERENCE_TYPE_STRING_KEY);
  // Flush writes the altered cache with a matching integrity value, so the load gets past that
  // check and reaches the tags.
  storage->Flush();

  auto loaded = std::make_shared<TestCapsule>();
  sumfire::engine::ScopedLogCapture capture(true);
  MakeStorage(loaded)->Load();
  // The damage stays local: the node is intact and just its two leaf members are empty.
  ASSERT_TRUE(loaded->node);
  EXPECT_EQ(loaded->node->first, nullptr);
  EXPECT_EQ(loaded->node->second, nullptr);
  EXPECT_TRUE(capture->Contains(sumfire::engine::LogLevel::Error,
                                "UNABLE TO LOAD REFERENCE ID 1's CLASS TYPE NAME"));
  EXPECT_TRUE(capture->Contains(sumfire::engine::LogLevel::Error,
                                "UNABLE TO LOAD REFERENCE ID 2's CLASS TYPE NAME"));
}

// The identifier exists and its tag is registered, but the object is a Node where a Leaf is asked
// for. The loader has to check the class, since a blind cast would hand out a pointer of the wrong
// type.
TEST_F(References, ReferenceOfTheWrongClassLoadsAsNone) {
  auto capsule = std::make_shared<TestCapsule>();
  capsule->node = std::make_shared<Node>();
  capsule->sharedLeaf = std::make_shared<Leaf>();
  auto storage = MakeStorage(capsule);
  storage->Save(false);
  // Point the leaf key at the node.
  auto& objects = const_cast<Storage::StoredObjects&>(*storage->CachedObjects("TestCapsule"));
  // "0" is the node's identifier, being the first one given out in this save.
  objects.At("ID_CAPSULE_SAVE_DATA")
      ->SetValueRef("SharedLeaf", SLS::EditableRefValue{"0", "", nullptr, true});
  storage->Flush();
  auto loaded = std::make_shared<TestCapsule>();
  MakeStorage(loaded)->Load();
  // The node still loads under its own key; the mismatch affects just the key that asked for
  // another class.
  EXPECT_NE(loaded->node, nullptr);
  EXPECT_EQ(loaded->sharedLeaf, nullptr);
}

// Identifiers count within one capsule, so an object held by two capsules would load as two
// objects. The save refuses this, and as the failure shows up in the second capsule, the results
// of the first must be dropped too.
TEST_F(References, CrossCapsuleReferenceAbortsTheSaveAndChangesNothing) {
  auto first = std::make_shared<TestCapsule>("First");
  auto second = std::make_shared<TestCapsule>("Second");
  first->number = 1;
  auto storage = std::make_unique<Storage>("Saves/", SLS::EncodingType::Base64,
                                           Storage::CapsuleList{first, second},
                                           TestEnvironment(folder.Files()));
  storage->Save(true);
  // The bytes with number 1 and no leaf, the state that must outlast the aborted save.
  const std::string before = ReadFile(folder.SaveFile("First"));

  auto leaf = std::make_shared<Leaf>();
  first->number = 2;
  first->sharedLeaf = leaf;
  second->sharedLeaf = leaf;
  try {
    storage->Save(true);
    FAIL() << "cross reference accepted";
  } catch (const SLS::StorageError& e) {
    // The message names the tag, the capsule that saved the object first and the one that met it
    // again. Capsules are saved in list order, so First is the earlier.
    EXPECT_EQ(std::string(e.what()),
              "Save aborted! Reference Test.Leaf saved in capsule First while capsule Second is "
              "saving it "
              "now! Each capsule should not be saving cross references!");
  }
  EXPECT_EQ(ReadFile(folder.SaveFile("First")), before);
  // The aborted pass had already saved number 2 for First, yet the cache still says 1: new objects
  // replace the cached ones only once the pass has succeeded. A later Flush therefore cannot write
  // half a save.
  EXPECT_EQ(storage->CachedObjects("First")->At("ID_CAPSULE_SAVE_DATA")->LoadValue<int>("Number"),
            1);
  // The handler in use during a pass has to be released on the way out of the exception as well,
  // or the next save would start with stale identifiers.
  EXPECT_EQ(storage->ActiveRefHandler(), nullptr);
  // The storage still works afterwards.
  second->sharedLeaf = nullptr;
  // First alone now holds the leaf, so the save passes and its file changes to number 2 with the
  // leaf.
  storage->Save(true);
  EXPECT_NE(ReadFile(folder.SaveFile("First")), before);
}

// A class that saves a value key and a reference key twice: the later one wins, the save goes on.
class TwiceSaved final : public SLS::IStorageCapsule {
 public:
  std::string ID() const override { return "Twice"; }
  // Both keys are written twice with different content, and the value and reference calls
  // alternate, so each kind meets its own repeated key.
  void Save(SLS::IStorageSaver& saver) override {
    saver.SaveValue("Number", 1);
    saver.SaveRef("Leaf", first, true);
    saver.SaveValue("Number", 2);
    saver.SaveRef("Leaf", second, true);
  }
  void Load(SLS::IStorageLoader& loader) override {
    loader.LoadValue("Number", number);
    loader.LoadRef<Leaf>("Leaf", [this](std::shared_ptr<Leaf> l) { leaf = l; });
  }
  void LoadingCompleted() override {}
  // Two separate objects, so the name of the loaded leaf tells which of the two entries was kept.
  std::shared_ptr<Leaf> first = std::make_shared<Leaf>();
  std::shared_ptr<Leaf> second = std::make_shared<Leaf>();
  int number = 0;
  std::shared_ptr<Leaf> leaf;
};

// A repeated key gives a warning and not an exception. Loading through a second capsule shows that
// the entry in the file is the later one, 2 and "second".
TEST_F(References, AKeySavedTwiceKeepsTheLaterEntryWithAWarning) {
  auto capsule = std::make_shared<TwiceSaved>();
  capsule->first->name = "first";
  capsule->second->name = "second";
  sumfire::engine::ScopedLogCapture capture(true);
  Storage("Saves/", SLS::EncodingType::Base64, {capsule}, TestEnvironment(folder.Files()))
      .Save(true);
  EXPECT_TRUE(capture->Contains(sumfire::engine::LogLevel::Warning,
                                "Key Number was already saved in this object"));
  EXPECT_TRUE(capture->Contains(sumfire::engine::LogLevel::Warning,
                                "Key Leaf was already saved in this object"));
  auto loaded = std::make_shared<TwiceSaved>();
  Storage("Saves/", SLS::EncodingType::Base64, {loaded}, TestEnvironment(folder.Files())).Load();
  EXPECT_EQ(loaded->number, 2);
  ASSERT_TRUE(loaded->leaf);
  EXPECT_EQ(loaded->leaf->name, "second");
}

// Uses the handler without a storage. The first half covers saving, where objects ask for
// identifiers; the second covers loading, where identifiers wait for objects.
TEST(ReferenceIdHandler, NumbersAndAnswersRequests) {
  RegisterTestTypes();
  SLS::SaveableReferenceIdHandler handler;
  auto a = std::make_shared<Leaf>();
  auto b = std::make_shared<Leaf>();
  int raised = 0;
  auto onIdForReferenceRequested = handler.IdForReferenceRequestedEvent().Subscribe(
      [&](std::string, std::shared_ptr<SLS::ISaveable>) { ++raised; });
  EXPECT_EQ(handler.GetIdForReference(a), "0");
  EXPECT_EQ(handler.GetIdForReference(b), "1");
  EXPECT_EQ(handler.GetIdForReference(a), "0");
  // Three requests, two objects: the event counts requests, so a subscriber has to recognise
  // repeated objects by itself.
  EXPECT_EQ(raised, 3);  // also for an object that already has an identifier

  std::vector<std::string> answers;
  // A list request is answered by one call once each of its identifiers is settled. "7" appears
  // twice to show that a duplicate keeps both of its places.
  handler.GetReferencesFromID("holder", {"7", "8", "7"},
                              [&](std::vector<std::shared_ptr<SLS::ISaveable>> objects) {
                                // The cast is valid because the objects passed to
                                // SetReferenceReady here are leaves.
                                for (auto& o : objects)
                                  answers.push_back(o ? static_cast<Leaf&>(*o).name : "none");
                              });
  a->name = "A";
  handler.SetReferenceReady(a, "7");
  handler.SetReferenceReady(b, "7");  // an identifier keeps its first object
  EXPECT_TRUE(answers.empty());       // "8" still awaited
  // Settles what is still open, here "8", with null. Without this step the request for the list
  // would stay unanswered.
  handler.LoadRemainingAsNull();
  // The answers follow the order of the request, 7, 8, 7, and b does not appear because a held "7"
  // first.
  EXPECT_EQ(answers, (std::vector<std::string>{"A", "A", "none"}));

  bool immediate = false;
  // "7" is already settled, so the callback runs during the call, and its first argument tells the
  // caller so.
  handler.GetReferenceFromID(
      "7", [&](bool was, std::shared_ptr<SLS::ISaveable> o) { immediate = was && o == a; });
  EXPECT_TRUE(immediate);
  handler.Dispose();
  // Before Dispose b had identifier 1. Getting 0 shows that the known objects and the counter were
  // both reset.
  EXPECT_EQ(handler.GetIdForReference(b), "0");
}

}  // namespace
}  // namespace saveload_test
