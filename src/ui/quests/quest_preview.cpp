/*
 * Registers a scene that opens the quest popup on its own. The scene view creates
 * QuestPreviewModel, and that model, once ready, makes fresh quest data, advances one quest and
 * asks the popup manager for a QuestPopupModel over it.
 */
#include "ui/quests/quest_preview.hpp"

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "progression/quests/quest_globals.hpp"
#include "scenes/base_scene_model.hpp"
#include "scenes/base_scene_view.hpp"
#include "scenes/scene_layout.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/quests/quest_popup_model.hpp"
#include "ui/quests/quest_popup_view.hpp"
#include "userdata/user_quests_data.hpp"

namespace sumfire {

namespace {

class QuestPreviewModel : public BaseSceneModel {
 public:
  QuestPreviewModel(float orthographicSize, SceneModelOptions options)
      : BaseSceneModel(orthographicSize, std::move(options)) {}

 protected:
  void OnModelReady() override {
    const auto& popups = GetPopupManagerModel();
    if (!popups) return;
    const char* quest = progression::QuestGlobals::SKIN_A_CHALLENGER_QUEST_ID;
    _quests = std::make_shared<userdata::UserQuestsData>();
    // Progress goes in before the popup model is made, so that model starts from data already
    // advanced; the 1 below is the bar's earlier count.
    _quests->TryUpdateQuestProgress(quest, 3);
    popups->RequestPopup(MakeModel<QuestPopupModel>(_quests, quest, 1));
  }

 private:
  // Keeps the quest data alive as long as this scene model, whatever the popup does with its
  // pointer.
  std::shared_ptr<userdata::UserQuestsData> _quests;
};

class QuestPreviewView : public BaseSceneView<QuestPreviewModel> {
 public:
  QuestPreviewView() = default;
  QuestPreviewView(const QuestPreviewView& other) : BaseSceneView(other) {}

 protected:
  std::shared_ptr<QuestPreviewModel> CreateSceneModel() override {
    return MakeModel<QuestPreviewModel>(CameraOrthographicSize(), SceneOptions());
  }
};

}  // namespace

void RegisterQuestPreviewScene(engine::Application& app) {
  // The template is registered first, so it exists before the scene can ask for the popup.
  QuestPopupView::RegisterTemplate();
  app.Scenes().Register("QuestPreview", [](engine::Scene& scene) {
    SceneLayout::Build(scene).FinishScene<QuestPreviewView>(scene);
  });
}

}  // namespace sumfire
