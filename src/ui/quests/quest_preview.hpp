#pragma once
// "QuestPreview": the quest popup over quest data of its own (not the player's), showing a
// challenger quest whose bar runs from 1 to 3 of 3, for looking at the popup without playing.

namespace sumfire::engine {
class Application;
}

namespace sumfire {

void RegisterQuestPreviewScene(engine::Application& app);

}  // namespace sumfire
