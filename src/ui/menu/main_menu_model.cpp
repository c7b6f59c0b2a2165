/*
 * Turns the menu's actions into scene switches and popup requests, and owns the models of the
 * milestone bar and the platform button. The constructor makes these children, OnModelReady starts
 * the music and relays popup closings to the menu's own event, and OnDestroyScenePreSave ends the
 * relay and destroys the children. Callbacks given to other objects hold the menu weakly and do
 * nothing once it is gone. Sharing either opens the sheet directly or goes through the quest
 * popup, depending on the share quest's state.
 */
#include "ui/menu/main_menu_model.hpp"

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "localization/localization_system.hpp"
#include "progression/quests/quest_globals.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_manager.hpp"
#include "ui/customization/achievements_popup.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/progress/progress_popup.hpp"
#include "ui/quests/quest_popup_model.hpp"
#include "ui/results/levels_progress_model.hpp"
#include "userdata/user_data.hpp"
#include "userdata/user_levels_data.hpp"
#include "userdata/user_quests_data.hpp"

namespace sumfire {

namespace {
MainMenuModel::Services& ServicesSlot() {
  // Built on first use, so the slot exists however early services are installed. Until then its
  // functions are empty, which the callers test for.
  static MainMenuModel::Services services;
  return services;
}
}  // namespace

void MainMenuModel::InstallServices(Services services) {
  ServicesSlot() = std::move(services);
}

const MainMenuModel::Services& MainMenuModel::InstalledServices() {
  return ServicesSlot();
}

MainMenuModel::MainMenuModel(float orthographicSize, SceneModelOptions options)
    : BaseSceneModel(orthographicSize, std::move(options)) {
  const auto& user = GetUserData();
  // Without a user or levels data the progress starts from level 0.
  const std::int32_t level = user && user->LevelsData() ? user->LevelsData()->CurrentLevel : 0;
  _levelsProgressModel = MakeModel<LevelsProgressModel>(level);
  // The factory runs inside this constructor, so the scene model it receives has not reached
  // OnModelReady yet.
  if (const auto& factory = InstalledServices().platformButtonModel)
    _platformButtonModel = factory(*this);
}

MainMenuModel::~MainMenuModel() = default;

void MainMenuModel::OnModelReady() {
  if (const auto& audio = GetAudioManagerModel())
    audio->PlayAudio(AudioGlobals::MUSIC_MENU_LOOP, AudioGlobals::MUSIC_STATION, 1.0f, 1.0f);
  if (const auto& popups = GetPopupManagerModel()) {
    // The handler is kept by the popup manager's event; a strong pointer in it could keep this
    // model alive after its scene.
    std::weak_ptr<BaseModel> weak = WeakSelf();
    _lastPopupClosed = popups->LastPopupClosedEvent().Subscribe([weak](BasePopupModel* popup) {
      if (auto self = std::dynamic_pointer_cast<MainMenuModel>(weak.lock()))
        self->_lastPopupClosedEvent.Raise(popup);
    });
  }
}

void MainMenuModel::OnDestroyScenePreSave() {
  _lastPopupClosed.Reset();
  if (_levelsProgressModel) {
    // Moved out first, so the member is already null for code that runs during Destroy, while the
    // local pointer keeps the model alive until the call returns.
    std::shared_ptr<LevelsProgressModel> progress = std::move(_levelsProgressModel);
    progress->Destroy();
  }
  if (_platformButtonModel) {
    std::shared_ptr<BaseModel> button = std::move(_platformButtonModel);
    button->Destroy();
  }
}

void MainMenuModel::SwitchTo(const char* scene) {
  if (IsDestroyed() || !GetSceneManagerModel()) return;
  GetSceneManagerModel()->SwitchScene(scene);
}

void MainMenuModel::Play() {
  SwitchTo(SceneGlobals::GAME);
}

void MainMenuModel::VsPlay() {
  SwitchTo(SceneGlobals::VS_GAME);
}

void MainMenuModel::Customize() {
  SwitchTo(SceneGlobals::CHARACTER_CUSTOMIZATION);
}

void MainMenuModel::OpenAchievements() {
  const auto& popups = GetPopupManagerModel();
  const auto& user = GetUserData();
  if (!popups || !user) return;
  popups->RequestPopup(MakeModel<AchievementsPopupModel>(user->QuestsData()), false);
}

void MainMenuModel::OpenProgress() {
  const auto& popups = GetPopupManagerModel();
  const auto& user = GetUserData();
  if (!popups || !user) return;
  popups->RequestPopup(MakeModel<ProgressPopupModel>(user), true);  // over the settings
}

BaseSceneModel::SettingsButtons MainMenuModel::CreateTopMenuSettingsButtonData() {
  std::weak_ptr<BaseModel> weak = WeakSelf();
  return {SettingsPopupModel::SettingsButtonData(
      SettingsPopupModel::ButtonType::PositiveButton,
      localization::Localization::Instance().Localize("progress"), [weak] {
        if (auto self = std::dynamic_pointer_cast<MainMenuModel>(weak.lock())) self->OpenProgress();
      })};
}

bool MainMenuModel::HasSharedGame() const {
  const auto& user = GetUserData();
  // This asks for IsCompleted, whereas sharing branches on IsFinished. With only the first set,
  // the menu already counts the game as shared, but a click still opens the quest popup.
  return user && user->QuestsData() &&
         user->QuestsData()->GetQuestProgression(SHARE_QUEST_ID, true).IsCompleted;
}

data::RewardData MainMenuModel::ShareGameReward() const {
  return progression::QuestGlobals::GetLinkedReward(std::string(SHARE_QUEST_ID));
}

int MainMenuModel::GetUnclaimedQuestsAmount() const {
  const auto& user = GetUserData();
  if (!user || !user->QuestsData()) return 0;
  return static_cast<int>(user->QuestsData()->GetCompletedQuestsData(false).size());
}

void MainMenuModel::ShareGameOnSocialNetwork(std::function<void()> onActionFinished) {
  const auto& share = InstalledServices().shareGame;
  const auto& user = GetUserData();
  const auto& popups = GetPopupManagerModel();
  // If anything is missing the click has no effect, and onActionFinished is not called.
  if (!share || !user || !user->QuestsData() || !popups) return;
  std::weak_ptr<BaseModel> weak = WeakSelf();
  // The sheet opens on the menu's application (not at all once the menu is gone).
  auto openSheet = [weak, share](std::function<void()> onShared) {
    // The lock is held throughout the share call, so the model cannot be freed while the sheet is
    // being opened.
    const auto self = weak.lock();
    if (engine::Application* app = self ? self->App() : nullptr) share(*app, std::move(onShared));
  };
  auto shared = [weak, onActionFinished] {
    if (auto self = std::dynamic_pointer_cast<MainMenuModel>(weak.lock()))
      self->OnShared(onActionFinished);
  };
  // A finished quest has no progress left to count, so the popup and OnShared are skipped. The
  // lock in the callback only tests that the menu still exists.
  if (user->QuestsData()->GetQuestProgression(SHARE_QUEST_ID, true).IsFinished) {
    openSheet([weak, onActionFinished] {
      if (weak.lock() && onActionFinished) onActionFinished();
    });
    return;
  }
  // The quest popup's button opens the share sheet.
  popups->RequestPopup(MakeModel<QuestPopupModel>(user->QuestsData(), SHARE_QUEST_ID,
                                                  [openSheet, shared] { openSheet(shared); }),
                       false);
}

void MainMenuModel::OnShared(const std::function<void()>& onActionFinished) {
  if (IsDestroyed()) return;
  const auto& user = GetUserData();
  const auto& popups = GetPopupManagerModel();
  if (user && user->QuestsData()) {
    // The share is counted before the popup is made, so the popup is built on the new progress and
    // can offer the claim.
    user->QuestsData()->TryIncreaseQuestProgress(SHARE_QUEST_ID, 1);
    if (popups)
      popups->RequestPopup(MakeModel<QuestPopupModel>(user->QuestsData(), SHARE_QUEST_ID), false);
    SaveStorage();
  }
  // Runs last, so a caller that refreshes its display reads the quest state with this share
  // included.
  if (onActionFinished) onActionFinished();
}

}  // namespace sumfire
