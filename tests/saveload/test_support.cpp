/*
 * Gives the tests raw file access, a gate that can stop a write at a known point, a repeatable
 * clock and small objects to save and load. A held write announces itself and sleeps on the same
 * condition variable its observer waits on, so a test calls Hold, starts a write on another
 * thread, waits until it is held, then releases it. The saveable classes read back the keys they
 * write, and their completion calls append to one process-wide log that shows the order in which
 * objects were finished.
 */
#include "test_support.hpp"

#include <fstream>
#include <sstream>

namespace saveload_test {

std::string ReadFile(const std::filesystem::path& path) {
  // A file that can't be opened gives an empty string, the same result as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A damaged file that silently stayed sound (a full disk) would fail the test far from here.
  if (!out.flush()) ADD_FAILURE() << "could not write the test file " << path;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::is_directory(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void FaultyFileSystem::Hold() {
  std::lock_guard lock(_gateMutex);
  _holding = true;
  // Clears the mark of an earlier held write, so WaitUntilHeld waits for a new one.
  _held = false;
}

void FaultyFileSystem::WaitUntilHeld() {
  std::unique_lock lock(_gateMutex);
  _gate.wait(lock, [this] { return _held; });
}

void FaultyFileSystem::Release() {
  {
    // The flag changes under the lock, so a writer can't check it and then miss the wake-up that
    // follows.
    std::lock_guard lock(_gateMutex);
    _holding = false;
  }
  _gate.notify_all();
}

bool FaultyFileSystem::WriteAtomically(const std::string& p, std::string_view text,
                                       std::string& error) {
  {
    std::unique_lock lock(_gateMutex);
    if (_holding) {
      _held = true;
      _gate.notify_all();
      _gate.wait(lock, [this] { return !_holding; });
    }
  }
  // Counted after the gate, so a held write isn't in the count yet, and failWrites can still be
  // set while it waits.
  ++writes;
  if (failWrites) {
    error = "disk full";
    return false;
  }
  return _real.WriteAtomically(p, text, error);
}

SLS::StorageEnvironment TestEnvironment(std::shared_ptr<SLS::ISaveFileSystem> files) {
  SLS::StorageEnvironment environment;
  environment.Files = std::move(files);
  environment.BackgroundWrites = false;
  // Copies of the clock share this counter, so they continue one sequence: 12:00:00, then
  // 12:00:01.
  auto tick = std::make_shared<int>(0);
  environment.Clock = [tick] {
    // 2024-03-01 12:00:00 UTC plus one second per reading.
    return std::chrono::system_clock::time_point(std::chrono::seconds(1709294400 + (*tick)++));
  };
  return environment;
}

Leaf::Leaf(SLS::IStorageLoader& loader) {
  loader.LoadValue("Name", name);
}
void Leaf::Save(SLS::IStorageSaver& saver) {
  saver.SaveValue("Name", name);
}
void Leaf::LoadingCompleted() {
  ++completedCalls;
  CompletionLog().push_back("leaf:" + name);
}
std::vector<std::string>& Leaf::CompletionLog() {
  static std::vector<std::string> log;
  return log;
}

void Node::Save(SLS::IStorageSaver& saver) {
  saver.SaveValue("Name", name);
  saver.SaveRef("Partner", partner, true);
  // An expired partner locks to null, so a null reference is saved.
  saver.SaveRef("BackPartner", backPartner.lock(), true);
  saver.SaveRefs("Leaves", leaves, true);
  saver.SaveRef("First", first, true);
  saver.SaveRef("Second", second, true);
}
void Node::Load(SLS::IStorageLoader& loader) {
  loader.LoadValue("Name", name);
  // The callbacks capture this, so the node must stay in place until they have run.
  loader.LoadRef<Node>("Partner", [this](std::shared_ptr<Node> n) { partner = n; });
  loader.LoadRef<Node>("BackPartner", [this](std::shared_ptr<Node> n) { backPartner = n; });
  loader.LoadRefs<Leaf>("Leaves", [this](std::vector<std::shared_ptr<Leaf>> l) { leaves = l; });
  loader.LoadRef<Leaf>("First", [this](std::shared_ptr<Leaf> l) { first = l; });
  loader.LoadRef<Leaf>("Second", [this](std::shared_ptr<Leaf> l) { second = l; });
}
void Node::LoadingCompleted() {
  ++completedCalls;
  Leaf::CompletionLog().push_back("node:" + name);
}

void TestCapsule::Save(SLS::IStorageSaver& saver) {
  saver.SaveValue("Number", number);
  saver.SaveValue("Text", text);
  saver.SaveRef("Node", node, true);
  saver.SaveRef("SharedLeaf", sharedLeaf, true);
}
void TestCapsule::Load(SLS::IStorageLoader& loader) {
  loader.LoadValue("Number", number);
  loader.LoadValue("Text", text);
  loader.LoadRef<Node>("Node", [this](std::shared_ptr<Node> n) { node = n; });
  loader.LoadRef<Leaf>("SharedLeaf", [this](std::shared_ptr<Leaf> l) { sharedLeaf = l; });
}
void TestCapsule::LoadingCompleted() {
  ++completedCalls;
  Leaf::CompletionLog().push_back("capsule:" + _id);
}

void RegisterTestTypes() {
  SLS::SaveableTypes::Register<Leaf>("Test.Leaf");
  SLS::SaveableTypes::Register<Node>("Test.Node");
}

}  // namespace saveload_test
