#pragma once
// The progress popup for parents: right answers per operation as bars, the multiplication
// facts 1 × 1 to 10 × 10 as a coloured grid, and a button that writes the printable practice
// report and shows where it went. A player without answers sees a friendly empty state.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/marked_constants.hpp"
#include "localization/localized_string.hpp"
#include "report/practice_report.hpp"
#include "ui/popups/base_popup_model.hpp"
#include "ui/popups/game_popup_view.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::userdata {
class UserData;
}

namespace sumfire {

class ProgressPopupModel : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, ProgressPopupModel, POPUP_ID, "ProgressPopup");

  explicit ProgressPopupModel(std::weak_ptr<userdata::UserData> userData);

  std::string PopupModelID() const override { return POPUP_ID; }
  const report::PracticeReport& Report() const { return _report; }
  // Writes the report to <data>/Reports/; the path, or none when it could not be written.
  std::optional<std::string> ExportReport();
  // What the popup says about the last export (empty before the first).
  const localization::LocalizedString& ExportMessage() const { return _exportMessage; }
  engine::Event<>& ExportedEvent() { return _exportedEvent; }

 private:
  std::weak_ptr<userdata::UserData> _userData;
  report::PracticeReport _report;
  localization::LocalizedString _exportMessage;
  engine::EventSource<> _exportedEvent;
};

class ProgressPopupView : public GamePopupView {
 public:
  static constexpr float WIDTH = 500;

  static ProgressPopupView* BuildTemplate(engine::SceneObject& parent);
  static void RegisterTemplate();

  ProgressPopupView() = default;
  ProgressPopupView(const ProgressPopupView& other) : GamePopupView(other) {}

  engine::ui::Button* ExportButton() const { return _exportButton.Get(); }
  ui::LocalizedTextDisplay* ExportText() const { return _exportText.Get(); }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void ShowExport();

  engine::ObjectRef<engine::SceneObject> _root;
  engine::ObjectRef<engine::SceneObject> _content;
  engine::ObjectRef<engine::ui::Button> _exportButton;
  engine::ObjectRef<ui::LocalizedTextDisplay> _exportText;
  std::weak_ptr<ProgressPopupModel> _model;
  engine::Subscription _exportClick, _exported;
};

}  // namespace sumfire
