#pragma once
// Preview scenes of the level result popups, for looking at them without playing a level:
// "VictoryPreview" (level 4 won, two rewards), "DoubleRewardPreview" (the double offer),
// "HouseAdPreview" (the double offer's house ad, asked for after two seconds), "DefeatPreview"
// (a defeat that may skip). Their rewards go to a processor without player data, so nothing
// is granted or saved.

#include <memory>

#include "scenes/base_scene_model.hpp"
#include "scenes/base_scene_view.hpp"

namespace sumfire::engine {
class Application;
}

namespace sumfire {

namespace userdata {
class IRewardsProcessor;
}  // namespace userdata

class ResultsPreviewModel : public BaseSceneModel {
 public:
  enum class Preview { Victory, DoubleReward, HouseAd, Defeat };
  ResultsPreviewModel(float orthographicSize, Preview preview, SceneModelOptions options);
  Preview Shown() const { return _preview; }

 protected:
  void OnModelReady() override;
  void OnDestroyScenePreSave() override;

 private:
  Preview _preview;
  std::shared_ptr<userdata::IRewardsProcessor> _rewards;
};

class ResultsPreviewView : public BaseSceneView<ResultsPreviewModel> {
 public:
  explicit ResultsPreviewView(ResultsPreviewModel::Preview preview) : _preview(preview) {}
  ResultsPreviewView(const ResultsPreviewView& other)
      : BaseSceneView(other), _preview(other._preview) {}

 protected:
  std::shared_ptr<ResultsPreviewModel> CreateSceneModel() override;

 private:
  ResultsPreviewModel::Preview _preview;
};

void RegisterResultsPreviewScenes(engine::Application& app);

}  // namespace sumfire
