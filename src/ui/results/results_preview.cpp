/*
 * Opens the result popups in scenes of their own, without a level being played. Registration
 * stores one builder per scene name; when a scene is built, its ResultsPreviewView carries the
 * chosen Preview value into a ResultsPreviewModel, whose OnModelReady fills a rewards processor
 * and requests the matching popup. The processor must be filled first, because the victory popup
 * copies the pending rewards in its constructor. The model owns the processor until the scene is
 * torn down.
 */
#include "ui/results/results_preview.hpp"

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "progression/reward_globals.hpp"
#include "progression/rewards_processor.hpp"
#include "scenes/scene_layout.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/results/result_popup_views.hpp"
#include "ui/results/reward_popup_model.hpp"
#include "ui/results/victory_popup_model.hpp"

namespace sumfire {

using progression::RewardGlobals;
using Preview = ResultsPreviewModel::Preview;

namespace {
// In seconds; leaves the double offer on screen for a moment before its ad is asked for.
constexpr double HOUSE_AD_PREVIEW_DELAY = 2.0;
}

ResultsPreviewModel::ResultsPreviewModel(float orthographicSize, Preview preview,
                                         SceneModelOptions options)
    : BaseSceneModel(orthographicSize, std::move(options)), _preview(preview) {}

void ResultsPreviewModel::OnModelReady() {
  BaseSceneModel::OnModelReady();
  const std::shared_ptr<PopupManagerModel>& popups = GetPopupManagerModel();
  if (!popups) return;
  // Held in a member because the victory and defeat popups keep just a weak_ptr to it; a local
  // would be gone when this method returns, and claimed rewards would find no processor to go to.
  _rewards = std::make_shared<progression::RewardsProcessor>(std::weak_ptr<userdata::UserData>());
  _rewards->AddRewardToProcess(
      RewardGlobals::CreateReward(RewardGlobals::LEVEL_COMPLETE_CURRENCY_REWARD_ID));
  _rewards->AddRewardToProcess(RewardGlobals::CreateReward(
      RewardGlobals::LEVEL_COMPLETE_MILESTONE_REACHED_CURRENCY_REWARD_ID));
  switch (_preview) {
    case Preview::Victory:
      // Level 4 won, level 5 next. ShowsInterstitialAfter(4) is false, so this preview ends its
      // reward show without an interstitial.
      popups->RequestPopup(MakeModel<VictoryPopupModel>(4, 5, _rewards, GetSceneManagerModel()));
      break;
    case Preview::DoubleReward:
    case Preview::HouseAd: {
      // Uses the first reward added above. The claim callback does nothing, so closing this popup
      // passes the reward to nobody.
      auto reward = MakeModel<RewardPopupModel>(
          _rewards->GetRewardsToProcess().front(), [](const auto&) {}, true);
      popups->RequestPopup(reward);
      // Claimed after the request, since Claim opens the double offer just when the popup has a
      // manager and otherwise closes it. This skips the player's first press.
      reward->Claim();
      engine::Application* app = App();
      if (_preview == Preview::HouseAd && app != nullptr) {
        std::weak_ptr<PopupManagerModel> weak = popups;
        app->CallLater(
            HOUSE_AD_PREVIEW_DELAY,
            [weak] {
              auto manager = weak.lock();
              if (!manager) return;
              // The offer was created inside Claim and no pointer to it came back, so it is looked
              // up by type among the open popups. If the player has closed it by then, nothing
              // happens.
              for (BasePopupModel* open : manager->OpenPopups())
                if (auto* offer = dynamic_cast<DoubleRewardPopupModel*>(open))
                  offer->DoubleReward();
            },
            engine::Lifetime::Of(popups));
      }
      break;
    }
    case Preview::Defeat:
      // Level 3 with skipping allowed, so the skip path can be tried as well.
      popups->RequestPopup(MakeModel<DefeatPopupModel>(3, GetSceneManagerModel(), _rewards, true));
      break;
  }
}

void ResultsPreviewModel::OnDestroyScenePreSave() {
  // Cleans the processor before letting go of it; it may be null when OnModelReady found no popup
  // manager.
  if (_rewards) _rewards->Clean(false);
  _rewards.reset();
}

std::shared_ptr<ResultsPreviewModel> ResultsPreviewView::CreateSceneModel() {
  return MakeModel<ResultsPreviewModel>(CameraOrthographicSize(), _preview, SceneOptions());
}

void RegisterResultsPreviewScenes(engine::Application& app) {
  RegisterResultPopupTemplates();
  const std::pair<const char*, Preview> scenes[] = {{"VictoryPreview", Preview::Victory},
                                                    {"DoubleRewardPreview", Preview::DoubleReward},
                                                    {"HouseAdPreview", Preview::HouseAd},
                                                    {"DefeatPreview", Preview::Defeat}};
  for (const auto& [name, preview] : scenes) {
    // A structured binding cannot be captured by a lambda in C++17, hence the plain copy. It is
    // captured by value because the builder runs long after this loop has ended.
    const Preview shown = preview;
    app.Scenes().Register(name, [shown](engine::Scene& scene) {
      SceneLayout layout = SceneLayout::Build(scene);
      layout.FinishScene<ResultsPreviewView>(scene, shown);
    });
  }
}

}  // namespace sumfire
