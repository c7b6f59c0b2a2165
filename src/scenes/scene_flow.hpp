#pragma once
// Registers the scene flow with an application: the splash scene (the start scene) and the
// popup templates every scene uses (generic, settings, power-ups).

namespace sumfire::engine {
class Application;
}

namespace sumfire {

void RegisterSceneFlow(engine::Application& app);
// The popup templates alone (tests that build their own scenes).
void RegisterCommonPopupTemplates();

}  // namespace sumfire
