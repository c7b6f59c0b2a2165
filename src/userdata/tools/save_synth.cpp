/*
 * Fills a new player with generated play records and saves it to a data folder. RunSaveSynth turns
 * down a folder that holds a save, loads the player, lets AddSynthesizedPlays fill it and waits
 * for the background write. Questions and answers are computed from the level, play and answer
 * indexes without randomness, so the same start level and counts give the same ones.
 */
#include "userdata/tools/save_synth.hpp"

#include <exception>
#include <string>

#include "engine/core/data_folder.hpp"
#include "userdata/tools/tool_session.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::userdata {

void AddSynthesizedPlays(UserData& player, std::int32_t levels, std::int32_t plays) {
  auto& data = *player.LevelsData();
  for (std::int32_t i = 0; i < levels; ++i) {
    // Read again on each pass, because ProgressToNextLevel below moves the player on.
    const std::int32_t level = data.CurrentLevel;
    for (std::int32_t play = 0; play < plays; ++play) {
      // Level 120 gives 120 / 50 + 1 = 3, by integer division, and 1200.5.
      data.AddLevelPlayAmount(level / 50 + 1, 10.0f * static_cast<float>(level) + 0.5f);
      for (std::int32_t e = 0; e < kSynthEventsPerPlay; ++e) {
        TimelineEventTrackData event;
        event.UnscaledTimeSpentInEvent = 12.345678 + e + 0.25 * play;
        event.ScaledTimeSpentInEvent = 11.111111 + e + 0.25 * play;
        data.AddEventTrackDataToLevel(event);
      }
      for (std::int32_t a = 0; a < kSynthAnswersPerPlay; ++a) {
        // Level 25, first play, a = 6: left is 25 % 12 + 1 = 2 and right is 6 % 9 + 2 = 8, so the
        // question is "2*8" with answer 16 and fakes 17, 14 and 26. As 2 + 8 + 25 = 35 divides by
        // 7, the player picks the fake at index 25 % 3 = 1, which is 14.
        const int left = level % 12 + 1;
        const int right = (a + play) % 9 + 2;
        MathInputTrackData answer;
        answer.EquationString = std::to_string(left) + "*" + std::to_string(right);
        answer.Answer = static_cast<float>(left * right);
        answer.FakeAnswers = {answer.Answer + 1, answer.Answer - 2, answer.Answer + 10};
        answer.TimeToGiveAnswer = 1.75 + 0.01 * a + 0.5 * (right % 3);
        // Most answers right; some facts drawn now and then with one of the fakes, one left
        // unanswered in each play.
        if (a != kSynthAnswersPerPlay - 1)
          answer.UserAnswer = (left + right + level) % 7 == 0
                                  ? answer.FakeAnswers[static_cast<std::size_t>(level % 3)]
                                  : answer.Answer;
        data.AddMathInputDataToLevel(answer);
      }
    }
    data.ProgressToNextLevel(false);
  }
  player.WalletData()->GainCurrency(123456);
}

int RunSaveSynth(const std::filesystem::path& dataDir, std::int32_t levels, std::int32_t plays,
                 std::ostream& out, std::ostream& err) {
  ToolSession session(dataDir);
  const std::string file = std::string(SLS::StorageGlobals::STORAGE_LOCATION) +
                           UserData::STORAGE_CAPSULE_ID + "." + SLS::Storage::SAVE_FILE_EXTENSION;
  // A backup without its main file counts as a save too, and the check runs before anything is
  // loaded.
  if (session.Data().Exists(file) || session.Data().Exists(file + SLS::Storage::BACKUP_SUFFIX)) {
    err << "A save exists already in " << dataDir.string() << "; nothing written\n";
    return 1;
  }
  try {
    auto player = std::make_shared<UserData>();
    auto storage = SLS::StorageGlobals::CreateStorage({player}, session.Environment());
    storage->Load();
    AddSynthesizedPlays(*player, levels, plays);
    storage->Save(true);
    // The size below is read from the file on disk, so the background write has to be finished
    // first.
    session.FinishWrites();
    const auto path = dataDir / file;
    out << path.string() << " " << std::filesystem::file_size(path) << " bytes\n";
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace sumfire::userdata
