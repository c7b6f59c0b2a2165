// Feeds arbitrary bytes to the storage as a save file and loads it into a small object graph,
// then saves and writes it again. The first byte picks how deep the bytes go:
//   0: the bytes are the file;
//   1: the file is their Base64 (so the wrapper JSON is reached);
//   2: the bytes are the content text inside a sound wrapper (so the integrity check passes
//      and the object graph is loaded from them).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "saveload/internal/save_data.hpp"
#include "saveload/internal/utils/json_reader.hpp"
#include "saveload/internal/utils/value_parser.hpp"
#include "saveload/save_file.hpp"
#include "saveload/saveable_types.hpp"
#include "saveload/storage.hpp"

namespace {
namespace SLS = Orlo::SaveLoadSystem;

class MemoryFiles final : public SLS::ISaveFileSystem {
 public:
  std::map<std::string, std::string> files;
  bool FileExists(const std::string& p) override { return files.count(p) != 0; }
  bool FolderExists(const std::string&) override { return true; }
  std::optional<std::string> ReadAllText(const std::string& p, std::string& error) override {
    auto it = files.find(p);
    if (it == files.end()) {
      error = "no such file";
      return std::nullopt;
    }
    return it->second;
  }
  std::optional<std::string> ReadStart(const std::string& p, std::size_t bytes) override {
    auto it = files.find(p);
    if (it == files.end()) return std::nullopt;
    return it->second.substr(0, bytes);
  }
  std::optional<SLS::FileStamp> StampOf(const std::string& p) override {
    auto it = files.find(p);
    if (it == files.end()) return std::nullopt;
    return SLS::FileStamp{it->second.size(), 0};
  }
  bool WriteAtomically(const std::string& p, std::string_view text, std::string&) override {
    files[p] = std::string(text);
    return true;
  }
  bool PreserveAsBackup(const std::string& f, const std::string& b, std::string&) override {
    files[b] = files[f];
    return true;
  }
  bool CreateFolder(const std::string&, std::string&) override { return true; }
  bool Rename(const std::string& a, const std::string& b) override {
    auto it = files.find(a);
    if (it == files.end()) return false;
    files[b] = it->second;
    files.erase(a);
    return true;
  }
  bool DeleteFile(const std::string& p) override { return files.erase(p) != 0; }
  bool IsFolderEmpty(const std::string&) override { return files.empty(); }
  bool DeleteFolder(const std::string&) override { return true; }
  std::vector<std::string> ListFiles(const std::string& folder) override {
    std::vector<std::string> names;
    for (const auto& [path, text] : files)
      if (path.rfind(folder, 0) == 0) names.push_back(path.substr(folder.size()));
    return names;
  }
  bool IsInsideDataFolder(const std::string&) override { return true; }
};

struct Stats {
  bool flag = false;
  std::int32_t level = 0;
  std::vector<float> values;
  std::string label;
};

}  // namespace

template <>
struct Orlo::SaveLoadSystem::Internal::Utils::RecordTraits<Stats> {
  static constexpr const char* Tag = "Fuzz.Stats";
  static constexpr auto Fields =
      std::make_tuple(Field("Flag", &Stats::flag), Field("Level", &Stats::level),
                      Field("Values", &Stats::values), Field("Label", &Stats::label));
};

namespace {

class Leaf final : public SLS::ISaveable {
 public:
  explicit Leaf(SLS::IStorageLoader& loader) {
    loader.LoadValue("Name", name);
    loader.LoadValue("Stats", stats);
    values = loader.LoadValues<std::uint64_t>("Values");
  }
  void Save(SLS::IStorageSaver& saver) override {
    saver.SaveValue("Name", name);
    saver.SaveValue("Stats", stats);
    if (values) saver.SaveValues("Values", *values);
  }
  void LoadingCompleted() override {}
  std::string name;
  Stats stats;
  std::optional<std::vector<std::uint64_t>> values;
};

class Node final : public SLS::ISaveableLoad {
 public:
  void Save(SLS::IStorageSaver& saver) override {
    saver.SaveValue("Number", number);
    saver.SaveRef("Next", next.lock(), true);
    saver.SaveRefs("Leaves", leaves, true);
    if (map) saver.SaveDict("Map", *map);
  }
  void Load(SLS::IStorageLoader& loader) override {
    loader.LoadValue("Number", number);
    loader.LoadRef<Node>("Next", [this](std::shared_ptr<Node> n) { next = n; });
    loader.LoadRefs<Leaf>("Leaves",
                          [this](std::vector<std::shared_ptr<Leaf>> l) { leaves = std::move(l); });
    map = loader.LoadDict<std::string, Stats>("Map");
  }
  void LoadingCompleted() override {}
  double number = 0;
  std::weak_ptr<Node> next;  // weak: loaded graphs may be cyclic
  std::vector<std::shared_ptr<Leaf>> leaves;
  std::optional<SLS::InsertionOrderedMap<std::string, Stats>> map;
};

class Capsule final : public SLS::IStorageCapsule {
 public:
  std::string ID() const override { return "FuzzCapsule"; }
  void Save(SLS::IStorageSaver& saver) override {
    saver.SaveValue("Count", count);
    saver.SaveRef("Root", root, true);
  }
  void Load(SLS::IStorageLoader& loader) override {
    loader.LoadValue("Count", count);
    loader.LoadRef<Node>("Root", [this](std::shared_ptr<Node> n) { root = n; });
  }
  void LoadingCompleted() override {}
  std::int64_t count = 0;
  std::shared_ptr<Node> root;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sumfire::engine::Log::SetConsoleEnabled(false);
  SLS::SaveableTypes::Register<Leaf>("Fuzz.Leaf");
  SLS::SaveableTypes::Register<Node>("Fuzz.Node");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % 3;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // The save file's own JSON reader must accept every document the JSON library accepts, with
  // the same strings in it. (The library takes a raw NUL byte for the end of the text and so
  // accepts "1\0junk", which the reader refuses; and the reader is laxer about numbers out of
  // double range. Neither occurs in files the game writes.)
  {
    namespace U = SLS::Internal::Utils;
    auto library = U::Json::parse(bytes, nullptr, false);
    U::JsonNode mine;
    const bool accepted = U::JsonReader::Parse(bytes, mine);
    if (!library.is_discarded() && bytes.find('\0') == std::string::npos) {
      if (!accepted) __builtin_trap();
      if (library.is_string() && (!mine.IsString() || mine.text != library.get<std::string>()))
        __builtin_trap();
    }
  }
  std::string file;
  if (mode == 0) {
    file = bytes;
  } else if (mode == 1) {
    file = SLS::SaveFileFormat::Base64Encode(bytes);
  } else {
    SLS::Internal::SaveFileWrapper wrapper{
        SLS::SaveFileFormat::GetEncryptionPassword(bytes, SLS::EncodingType::Base64), bytes};
    file = SLS::SaveFileFormat::Base64Encode(SLS::Internal::SaveFileWrapperToJson(wrapper));
  }
  auto files = std::make_shared<MemoryFiles>();
  files->files["Saves/FuzzCapsule.orlosf"] = file;
  SLS::StorageEnvironment environment;
  environment.Files = files;
  environment.Clock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(0)); };
  environment.BackgroundWrites = false;  // the in-memory files are not shared with a thread
  auto capsule = std::make_shared<Capsule>();
  SLS::Storage storage("Saves/", SLS::EncodingType::Base64, {capsule}, environment);
  storage.Load();
  storage.Save(true);
  // What was written must read back as sound.
  std::string error;
  auto written = files->ReadAllText("Saves/FuzzCapsule.orlosf", error);
  if (!written || !SLS::SaveFileFormat::ReadFileText(*written, SLS::EncodingType::Base64).Ok)
    __builtin_trap();
  return 0;
}
