/*
 * Shows a player's practice results and exports them as a report. The model takes the report from
 * the level data once, when it is constructed; the view lays it out from top to bottom in
 * OnViewReady and then fits the frame to the height used. An export runs from the button to the
 * model, which stores a message and raises an event; the view answers by showing that message.
 */
#include "ui/progress/progress_popup.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/application.hpp"
#include "engine/core/data_folder.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/core/mvc_util.hpp"
#include "localization/localization_system.hpp"
#include "report/report_file.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_frame.hpp"
#include "ui/popups/popup_view_templates.hpp"
#include "userdata/user_data.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using localization::Localization;

namespace {

constexpr float CONTENT_WIDTH = ProgressPopupView::WIDTH - 2 * PopupFrame::PADDING;
constexpr float BAR_ROW = 40;
constexpr float BAR_WIDTH = 250;
constexpr float CELL = 30;
constexpr float GAP = 14;
constexpr int SMALL_FONT = 20;

// Red at half right or less, through yellow, to green at all right (as in the report).
engine::Color AccuracyColour(std::int32_t correct, std::int32_t answered) {
  // Maps the share of right answers from 0.5..1 to t in 0..1; lower shares clamp to 0, and so does
  // an empty count, which also avoids dividing by zero. For 3 right of 4, share is 0.75 and t is
  // 0.5, the yellow in the middle.
  const float share = answered > 0 ? static_cast<float>(correct) / answered : 0;
  const float t = std::clamp((share - 0.5f) * 2, 0.0f, 1.0f);
  // The halves meet at t = 0.5, where both give 0.93, 0.8, 0.35. Green rises in the first half
  // (0.35 + 0.45), then red falls in the second, down to 0.33 at t = 1.
  return t < 0.5f ? engine::Color{0.93f, 0.35f + 0.9f * t, 0.35f, 1}
                  : engine::Color{0.93f - 1.2f * (t - 0.5f), 0.8f, 0.35f, 1};
}

// Lets callers lay things out from the parent's top left corner with y growing downwards, and
// converts that to the centre position the element takes. A 250 by 24 bar at x 50, y 48 gets its
// centre at 175, -60.
SceneObject& Place(SceneObject& parent, const std::string& name, float x, float y,
                   engine::Vector2 size) {
  return kit::Element(parent, name, {0, 1}, {x + size.x / 2, -y - size.y / 2}, size);
}

}  // namespace

ProgressPopupModel::ProgressPopupModel(std::weak_ptr<userdata::UserData> userData)
    : _userData(std::move(userData)) {
  // If the user or the level data is gone, the report stays as default-constructed and the view
  // takes it from there.
  if (auto user = _userData.lock(); user && user->LevelsData())
    _report = report::BuildPracticeReport(user->LevelsData()->GetAllLevelData());
}

// Writes the report and words the outcome for the view. A missing user or application counts as a
// failed export, with the same message as a failed write.
std::optional<std::string> ProgressPopupModel::ExportReport() {
  auto user = _userData.lock();
  auto& localization = Localization::Instance();
  std::optional<std::filesystem::path> written;
  // Into the data folder of the application the popup is shown in.
  if (engine::Application* app = App(); user && app != nullptr) {
    // The date is read once, so the report and its file path agree even if midnight passes in
    // between.
    const std::string date = report::TodayText();
    written = report::WritePracticeReport(
        *user, localization, date, report::DefaultReportPath(engine::DataFolder::Of(*app), date));
  }
  _exportMessage = written
                       ? localization.LocalizeFormat(
                             "report_saved_to", {localization::LocalizedString(written->string())})
                       : localization.Localize("report_not_saved");
  // Raised after the message is set, because the listener reads ExportMessage straight away. It is
  // raised on failure too, so the player sees that nothing was saved.
  _exportedEvent.Raise();
  if (!written) return std::nullopt;
  return written->string();
}

void ProgressPopupView::RegisterTemplate() {
  PopupViewTemplates::Register(ProgressPopupModel::POPUP_ID, [](SceneObject& parent) {
    return static_cast<GamePopupView*>(BuildTemplate(parent));
  });
}

ProgressPopupView* ProgressPopupView::BuildTemplate(SceneObject& parent) {
  PopupFrame frame = PopupFrame::Build(parent, ProgressPopupModel::POPUP_ID, {WIDTH, 400});
  frame.title->SetLocalizedString(Localization::Instance().Localize("progress"));
  auto& view = frame.root->AddComponent<ProgressPopupView>();
  view._root = frame.root;
  view._content = frame.content;
  // The frame may come without a close button; when there is one, it is switched on and registered
  // with the base view.
  if (frame.closeButton != nullptr) {
    frame.closeButton->Object().SetActive(true);
    view.SetOptionalCloseButton(frame.closeButton);
  }
  return &view;
}

void ProgressPopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<ProgressPopupModel>(*this);
  _model = model;
  SceneObject* content = _content.Get();
  if (!model || content == nullptr) return;
  auto& localization = Localization::Instance();
  const report::PracticeReport& report = model->Report();
  // The running distance from the top of the content. Each block is placed at y and then adds its
  // own height, so blocks must be added in the order they appear.
  float y = 0;

  // Without answers the bars and the grid are replaced by one text, but the export button below is
  // still built.
  if (!report.HasAnswers()) {
    auto& empty = Place(*content, "Empty", 0, y, {CONTENT_WIDTH, 120});
    kit::KeyLabel(empty, "EmptyText", "report_empty", kit::BODY_FONT);
    y += 120 + GAP;
  } else {
    auto& heading = Place(*content, "OperationsTitle", 0, y, {CONTENT_WIDTH, BAR_ROW});
    kit::KeyLabel(heading, "OperationsTitleText", "report_per_operation", kit::BODY_FONT,
                  kit::GOLD);
    y += BAR_ROW;
    // The index is used both for the statistics and, by cast, for the operation's symbol, so the
    // array order must match the enum.
    for (std::size_t i = 0; i < report::kOperationCount; ++i) {
      const auto& stats = report.operations[i];
      const std::string name = "Operation" + std::to_string(i);
      auto& symbol = Place(*content, name + "Symbol", 0, y, {40, BAR_ROW});
      kit::Label(symbol, name + "SymbolText",
                 localization::LocalizedString(
                     std::string(report::OperationSymbol(static_cast<report::Operation>(i)))),
                 kit::BODY_FONT);
      // A row holds the symbol at 0 to 40, the bar at 50 to 300 and the figure from 310. The bar
      // is 24 high, centred in the row of 40.
      auto& bar = Place(*content, name + "Bar", 50, y + 8, {BAR_WIDTH, BAR_ROW - 16});
      kit::AddImage(bar, std::string(), kit::NIGHT_700);
      const float share =
          stats.answered > 0 ? static_cast<float>(stats.correct) / stats.answered : 0;
      // The fill is left out when it would have no width. With 3 right of 4 it is 187.5 of the 250
      // wide.
      if (stats.answered > 0 && share > 0) {
        auto& fill = Place(bar, name + "Fill", 0, 0, {BAR_WIDTH * share, BAR_ROW - 16});
        kit::AddImage(fill, std::string(), AccuracyColour(stats.correct, stats.answered));
      }
      auto& figure = Place(*content, name + "Figure", 60 + BAR_WIDTH, y,
                           {CONTENT_WIDTH - 60 - BAR_WIDTH, BAR_ROW});
      // A dash tells an operation never tried from one with 0 percent right. Multiplying by 100.0
      // first makes the division a floating-point one, so 2 of 3 rounds to 67.
      const auto text =
          stats.answered == 0
              ? localization::LocalizedString("\u2013")
              : localization.LocalizeFormat(
                    "report_percent", {localization.Localize(static_cast<std::int32_t>(
                                          std::lround(100.0 * stats.correct / stats.answered)))});
      kit::Label(figure, name + "FigureText", text, SMALL_FONT);
      y += BAR_ROW;
    }
    y += GAP;
    auto& gridTitle = Place(*content, "GridTitle", 0, y, {CONTENT_WIDTH, BAR_ROW});
    kit::KeyLabel(gridTitle, "GridTitleText", "report_multiplication_grid", SMALL_FONT, kit::GOLD);
    y += BAR_ROW;
    // Centres the grid in the content width; ten cells of 30 take up 300.
    const float left = (CONTENT_WIDTH - report::PracticeReport::kGridSize * CELL) / 2;
    for (int row = 0; row < report::PracticeReport::kGridSize; ++row)
      for (int column = 0; column < report::PracticeReport::kGridSize; ++column) {
        const auto& cell =
            report.multiplication[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
        // Names count from 1, like the factors: row 2, column 3 is "Fact3x4". The inset of 1 on
        // each side leaves a gap of 2 between squares.
        auto& square =
            Place(*content, "Fact" + std::to_string(row + 1) + "x" + std::to_string(column + 1),
                  left + column * CELL + 1, y + row * CELL + 1, {CELL - 2, CELL - 2});
        // AccuracyColour would paint an unanswered fact red, as if it were answered wrongly, so
        // those get a neutral colour instead.
        kit::AddImage(square, std::string(),
                      cell.answered == 0 ? kit::MIST : AccuracyColour(cell.correct, cell.answered));
      }
    y += report::PracticeReport::kGridSize * CELL + GAP;
  }

  auto& button = kit::MakeButton(*content, "ExportReportButton", kit::ButtonKind::Positive,
                                 localization.Localize("export_report"), kit::BUTTON_FONT,
                                 {kit::BUTTON_SIZE.x + 60, kit::BUTTON_SIZE.y});
  if (auto* rect = button.Object().GetComponent<engine::ui::RectTransform>()) {
    // Anchor and pivot are both at the top centre, so -y is the button's upper edge, not its
    // centre as with Place.
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetAnchoredPosition({0, -y});
  }
  y += kit::BUTTON_SIZE.y + GAP;
  // Room for the folder the report went to: a long path takes several lines.
  constexpr float STATUS_HEIGHT = 84;
  auto& status = Place(*content, "ExportStatus", 0, y, {CONTENT_WIDTH, STATUS_HEIGHT});
  // Starts out blank but its room is already counted in y, so the popup need not be resized when a
  // message arrives. Text that is still too long shrinks to fit.
  _exportText = &kit::Label(status, "ExportStatusText", localization::LocalizedString(), 16);
  if (auto* text = _exportText->TextComponent()) text->SetShrinkToFit(true);
  y += STATUS_HEIGHT;
  _exportButton = &button;
  std::weak_ptr<ProgressPopupModel> weak = model;
  _exportClick = button.OnClick().Subscribe([weak] {
    if (auto m = weak.lock()) m->ExportReport();
  });
  // This callback captures the view itself, so the subscription must be dropped when the view is
  // destroyed; OnViewDestroy does that.
  _exported = model->ExportedEvent().Subscribe([this] { ShowExport(); });
  if (SceneObject* root = _root.Get()) PopupFrame::Resize(*root, {WIDTH, PopupFrame::HeightFor(y)});
}

void ProgressPopupView::ShowExport() {
  auto model = _model.lock();
  if (auto* text = _exportText.Get(); model && text)
    text->SetLocalizedString(model->ExportMessage());
}

void ProgressPopupView::OnViewDestroy() {
  GamePopupView::OnViewDestroy();
  _exportClick.Reset();
  _exported.Reset();
  _model.reset();
}

}  // namespace sumfire
