/*
 * Gives tests one ordered record of the hooks and events that models, components and views go
 * through. The recorders append to a single log through Record, and a test compares what TakeLog
 * hands back. The log lasts as long as the process, so it has to be drained before the steps under
 * test. A small host adds a real application whose frames end on demand, for tests where the time
 * of release matters.
 */
#pragma once
// Shared helpers of the framework tests: a call log and recording models, components and
// views.

#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "framework/core/base_model.hpp"
#include "framework/core/base_model_component.hpp"
#include "framework/core/base_view.hpp"
#include "framework/core/mono_base_view.hpp"

namespace sumfire::testing {

// Every recorder appends "<what>:<name>" here.
inline std::vector<std::string>& CallLog() {
  // A static local of an inline function is one object for the whole program, built on first use,
  // so every source file that includes this shares the same log.
  static std::vector<std::string> log;
  return log;
}
inline void Record(const std::string& entry) {
  CallLog().push_back(entry);
}
inline std::vector<std::string> TakeLog() {
  std::vector<std::string> out;
  // Swapping with an empty list hands out the entries and clears the log in one step. A second
  // call straight after returns an empty list.
  out.swap(CallLog());
  return out;
}

class RecordingComp : public BaseModelComponent {
 public:
  // Read when a hook runs, not at construction, so a test may change it before adding the
  // component.
  std::string label = "comp";

 protected:
  void Added() override { Record("Added:" + label); }
  void Ready() override { Record("Ready:" + label); }
  void Removed() override { Record("Removed:" + label); }
  void Enabled() override { Record("Enabled:" + label); }
  void Disabled() override { Record("Disabled:" + label); }
};

class LivesLikeComp : public RecordingComp {
 public:
  LivesLikeComp() { label = "lives"; }
};
class BulletsLikeComp : public RecordingComp {
 public:
  BulletsLikeComp() { label = "bullets"; }
};
class SpecialLivesComp : public LivesLikeComp {
 public:
  // The base constructor has already set "lives"; this body runs after it, so "special" is what
  // the hooks log.
  SpecialLivesComp() { label = "special"; }
};

// Logs its own hooks and the component events it raises.
class RecordingModel : public BaseModel {
 public:
  // Subscribes during construction, so the handlers are in place before a component can be added
  // or the model linked.
  explicit RecordingModel(std::string name = "model") : _name(std::move(name)) {
    _own.push_back(AddedComponentToModelEvent().Subscribe(
        [](BaseModel*, BaseModelComponent* c) { Record("AddedEvent:" + Label(c)); }));
    _own.push_back(RemovedComponentFromModelEvent().Subscribe(
        [](BaseModel*, BaseModelComponent* c) { Record("RemovedEvent:" + Label(c)); }));
    _own.push_back(ChangedComponentEnabledStateFromModelEvent().Subscribe(
        [](BaseModel*, BaseModelComponent* c, bool enabled) {
          Record(std::string(enabled ? "EnabledEvent:" : "DisabledEvent:") + Label(c));
        }));
    _own.push_back(
        DestroyEvent().Subscribe([this](BaseModel*) { Record("DestroyEvent:" + _name); }));
    _own.push_back(
        ModelReadyEvent().Subscribe([this](BaseModel*) { Record("ModelReadyEvent:" + _name); }));
  }
  static std::string Label(BaseModelComponent* c) {
    // The cast gives null both for a null pointer and for a component that is not a recorder.
    // Either one is logged as "?".
    auto* recording = dynamic_cast<RecordingComp*>(c);
    return recording ? recording->label : std::string("?");
  }

 protected:
  void OnModelReady() override { Record("OnModelReady:" + _name); }
  void OnModelDestroy() override { Record("OnModelDestroy:" + _name); }

 private:
  std::string _name;
  // Holds the subscriptions for the model's lifetime. Two handlers read `_name` through `this`,
  // and as this list is declared after the name it is destroyed first.
  std::vector<engine::Subscription> _own;
};

class RecordingView : public BaseView {
 public:
  explicit RecordingView(std::string name = "view") : _name(std::move(name)) {}
  std::string ToString() const override { return _name; }

 protected:
  void OnPreViewReady() override { Record("OnPreViewReady:" + _name); }
  void OnViewReady() override { Record("OnViewReady:" + _name); }
  void OnViewDestroy() override { Record("OnViewDestroy:" + _name); }

 private:
  std::string _name;
};

// An application with an empty scene, for models linked to views on scene objects: their
// application's queue keeps them until the frame ends.
class SceneViewHost {
 public:
  SceneViewHost() {
    // A scene must be registered and loaded before NewView is called, as that puts its object into
    // the active scene.
    app.Scenes().Register("Host", [](engine::Scene&) {});
    app.LoadScene("Host");
  }
  // A view on a new scene object.
  MonoBaseView& NewView(const std::string& name) {
    return app.ActiveScene()->CreateObject(name).AddComponent<PlainSceneView>();
  }
  void Frame() { app.Advance(1.0 / 60.0); }
  engine::Application app;

 private:
  class PlainSceneView final : public MonoBaseView {};
};

}  // namespace sumfire::testing
