/*
 * Loads three leaderboards, keeps track of which one is selected, and builds and fills the popup
 * that lists them. The model works on the boards handed to its constructor; a tab click reaches
 * SelectBoard, which raises the change event, and the view answers it by redrawing in Show. Tabs
 * and rows are created once by BuildTemplate, and Show only recolours, refills and hides them. A
 * tab's index is used directly as a board index, so the tab order and the board order must stay
 * the same.
 */
#include "ui/platform/leaderboard_popup.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mvc_util.hpp"
#include "localization/localization_system.hpp"
#include "services/online/local_game_service.hpp"
#include "services/online/platform_globals.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_frame.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;

namespace {

constexpr Vector2 FRAME_SIZE{500, 700};
constexpr float ROW_HEIGHT = 38;
constexpr float ROWS_TOP = -86;
constexpr float TAB_WIDTH = 140;

engine::ui::Text& RowText(SceneObject& row, const char* name, Vector2 anchor, Vector2 position,
                          Vector2 size, engine::render::HAlign alignment) {
  SceneObject& holder = kit::Element(row, name, anchor, position, size);
  auto& text = holder.AddComponent<engine::ui::Text>("", kit::BODY_FONT - 2, kit::WHITE);
  // Names come from players, so tag-like characters in them must be drawn rather than parsed.
  text.SetRichText(false);
  text.SetAlignment(alignment, engine::render::VAlign::Middle);
  text.SetRaycastTarget(false);
  return text;
}

}  // namespace

std::vector<LeaderboardPopupModel::Board> LeaderboardPopupModel::LoadBoards() {
  using services::GPGSIds;
  auto& service = services::LocalGameService::Instance();
  // Keep this order in step with kTabKeys in BuildTemplate: tab i selects boards[i], and nothing
  // compares the keys.
  std::vector<Board> boards = {
      {GPGSIds::leaderboard_campaign_levels_beaten, "leaderboard_levels_beaten", {}},
      {GPGSIds::leaderboard_campaign_current_level, "leaderboard_current_level", {}},
      {GPGSIds::leaderboard_challengers_beaten, "leaderboard_challengers_beaten", {}}};
  // Scores are copied here once, with ROWS as the limit, since the view has only that many rows.
  // Switching tabs later does not ask the service again.
  for (auto& board : boards) board.entries = service.TopScores(board.boardID, ROWS);
  return boards;
}

LeaderboardPopupModel::LeaderboardPopupModel(std::vector<Board> boards,
                                             std::optional<std::int64_t> signedInProfile)
    : _boards(std::move(boards)), _signedInProfile(signedInProfile) {}

void LeaderboardPopupModel::SelectBoard(int index) {
  // Picking the current tab again or passing an index outside the boards changes nothing and
  // raises no event.
  if (index < 0 || index >= static_cast<int>(_boards.size()) || index == _selected) return;
  // Stored before the event is raised, because Show reads SelectedBoard to decide what to draw.
  _selected = index;
  _selectionChangedEvent.Raise();
}

LeaderboardPopupView* LeaderboardPopupView::BuildTemplate(SceneObject& parent) {
  PopupFrame frame = PopupFrame::Build(parent, LeaderboardPopupModel::POPUP_ID, FRAME_SIZE);
  auto& loc = localization::Localization::Instance();
  frame.title->SetLocalizedString(loc.Localize("leaderboards"));
  SceneObject& content = *frame.content;
  auto& view = frame.root->AddComponent<LeaderboardPopupView>();
  static constexpr const char* kTabKeys[] = {
      "leaderboard_levels_beaten", "leaderboard_current_level", "leaderboard_challengers_beaten"};
  for (int i = 0; i < 3; ++i) {
    auto& tab =
        kit::MakeButton(content, "BoardTab" + std::to_string(i + 1), kit::ButtonKind::Neutral,
                        loc.Localize(kTabKeys[i]), kit::BODY_FONT - 6, {TAB_WIDTH, 54});
    if (auto* rect = tab.Object().GetComponent<engine::ui::RectTransform>()) {
      rect->SetAnchors({0.5f, 1}, {0.5f, 1});
      // Tabs are centred around the middle one: with a width of 140 and a gap of 6 the offsets are
      // -146, 0 and 146.
      rect->SetAnchoredPosition({(static_cast<float>(i) - 1) * (TAB_WIDTH + 6), -28});
    }
    view._tabs.emplace_back(&tab);
  }
  for (int i = 0; i < LeaderboardPopupModel::ROWS; ++i) {
    // Rows hang from the top edge at a pitch of 42, the height plus a gap of 4, so row 0 sits at
    // -86 and row 9 at -464.
    SceneObject& row =
        kit::Element(content, "Row" + std::to_string(i + 1), {0.5f, 1},
                     {0, ROWS_TOP - static_cast<float>(i) * (ROW_HEIGHT + 4)}, {420, ROW_HEIGHT});
    auto& background = kit::AddImage(row, kit::CARD, kit::NIGHT_500);
    background.SetRaycastTarget(false);
    Row entry;
    entry.object = &row;
    entry.background = &background;
    entry.rank =
        &RowText(row, "Rank", {0, 0.5f}, {28, 0}, {44, ROW_HEIGHT}, engine::render::HAlign::Center);
    entry.name = &RowText(row, "Name", {0.5f, 0.5f}, {-20, 0}, {250, ROW_HEIGHT},
                          engine::render::HAlign::Left);
    entry.score = &RowText(row, "Score", {1, 0.5f}, {-50, 0}, {90, ROW_HEIGHT},
                           engine::render::HAlign::Right);
    view._rows.push_back(entry);
  }
  // Shares the area of the rows; Show makes it visible only when the selected board has no
  // entries.
  SceneObject& empty = kit::Element(content, "NoScores", {0.5f, 1}, {0, -200}, {400, 80});
  kit::KeyLabel(empty, "NoScoresText", "leaderboard_empty", kit::BODY_FONT, kit::MIST);
  view._empty = &empty;
  auto& back = kit::MakeButton(content, "BackButton", kit::ButtonKind::Negative,
                               loc.Localize("back"), kit::BUTTON_FONT, {260, 64});
  if (auto* rect = back.Object().GetComponent<engine::ui::RectTransform>()) {
    rect->SetAnchors({0.5f, 0}, {0.5f, 0});
    rect->SetAnchoredPosition({0, 36});
  }
  view._backButton = &back;
  view.SetOptionalCloseButton(frame.closeButton);
  // The frame may come without a close button, hence the check before it is switched on.
  if (frame.closeButton) frame.closeButton->Object().SetActive(true);
  return &view;
}

void LeaderboardPopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<LeaderboardPopupModel>(*this);
  _model = model;
  if (!model) return;
  // The click handlers hold the model weakly, so a subscription does not keep it alive and a click
  // after it is gone does nothing.
  std::weak_ptr<LeaderboardPopupModel> weak = model;
  _changed =
      model->SelectionChangedEvent().Subscribe(engine::Lifetime::Of(*this), [this] { Show(); });
  for (std::size_t i = 0; i < _tabs.size(); ++i)
    if (auto* tab = _tabs[i].Get())
      _tabClicks.push_back(tab->OnClick().Subscribe([weak, i] {
        if (auto m = weak.lock()) m->SelectBoard(static_cast<int>(i));
      }));
  if (auto* back = _backButton.Get())
    _backClick = back->OnClick().Subscribe([weak] {
      if (auto m = weak.lock()) m->Close();
    });
  // No event announces the initial selection, so the first board has to be drawn by hand.
  Show();
}

void LeaderboardPopupView::Show() {
  auto model = _model.lock();
  if (!model) return;
  const int selected = model->SelectedBoard();
  for (std::size_t i = 0; i < _tabs.size(); ++i)
    if (auto* tab = _tabs[i].Get())
      if (auto* image = tab->Object().GetComponent<engine::ui::Image>())
        image->SetColor(static_cast<int>(i) == selected ? kit::WHITE : kit::MIST);
  const auto& boards = model->Boards();
  // Static, so the reference bound below stays valid when there is no board at the selected index,
  // for instance when the model was given an empty list.
  static const std::vector<services::LeaderboardEntry> kNone;
  const auto& entries = selected < static_cast<int>(boards.size())
                            ? boards[static_cast<std::size_t>(selected)].entries
                            : kNone;
  // Cleared for all rows first, because rows past the end of the entries are skipped below and
  // would otherwise keep the previous board's highlight.
  _highlighted.assign(_rows.size(), false);
  for (std::size_t i = 0; i < _rows.size(); ++i) {
    Row& row = _rows[i];
    SceneObject* object = row.object.Get();
    if (object == nullptr) continue;
    // With 4 entries, rows 0 to 3 are shown and the rest are hidden. Hidden rows keep their old
    // text.
    object->SetActive(i < entries.size());
    if (i >= entries.size()) continue;
    const auto& entry = entries[i];
    // Compared by profile id, not by name, so two players with the same name are told apart. With
    // nobody signed in, no row matches.
    const bool own = model->SignedInProfile() && *model->SignedInProfile() == entry.profileId;
    _highlighted[i] = own;
    const engine::Color ink = own ? kit::INK : kit::WHITE;
    // Both colours are set explicitly because the row may have been gold for the board shown
    // before.
    if (auto* background = row.background.Get())
      background->SetColor(own ? kit::GOLD : kit::NIGHT_500);
    if (auto* rank = row.rank.Get()) {
      // The rank is simply the position in the list, so equal scores still get different numbers.
      rank->SetText(std::to_string(i + 1));
      rank->SetColor(ink);
    }
    if (auto* name = row.name.Get()) {
      name->SetText(entry.name);
      name->SetColor(ink);
    }
    if (auto* score = row.score.Get()) {
      score->SetText(std::to_string(entry.score));
      score->SetColor(ink);
    }
  }
  if (auto* empty = _empty.Get()) empty->SetActive(entries.empty());
}

std::string LeaderboardPopupView::RowName(int row) const {
  if (row < 0 || row >= static_cast<int>(_rows.size())) return {};
  const auto& r = _rows[static_cast<std::size_t>(row)];
  auto* object = r.object.Get();
  auto* name = r.name.Get();
  // The active check matters because a hidden row still holds the name from an earlier board.
  return object && object->ActiveSelf() && name ? name->GetText() : std::string();
}

bool LeaderboardPopupView::RowHighlighted(int row) const {
  // The flags are empty until Show has run, so every row reports false before that.
  return row >= 0 && row < static_cast<int>(_highlighted.size()) &&
         _highlighted[static_cast<std::size_t>(row)];
}

void LeaderboardPopupView::OnViewDestroy() {
  // Ends the subscriptions with the view; the selection handler calls Show through a raw this
  // pointer.
  _tabClicks.clear();
  _changed.Reset();
  _backClick.Reset();
}

}  // namespace sumfire
