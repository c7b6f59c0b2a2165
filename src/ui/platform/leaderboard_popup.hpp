#pragma once
// The leaderboard screen of the local game service: one tab per board, each listing the ten
// best local profiles with their scores; the signed-in player's row is highlighted. Names are
// shown as the players typed them (no text tags).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "framework/core/marked_constants.hpp"

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "services/online/profile_store.hpp"
#include "ui/popups/base_popup_model.hpp"
#include "ui/popups/game_popup_view.hpp"

namespace sumfire::engine {
class SceneObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace sumfire::engine

namespace sumfire {

class LeaderboardPopupModel final : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, LeaderboardPopupModel, POPUP_ID, "LeaderboardPopup");
  static constexpr int ROWS = 10;

  struct Board {
    std::string boardID;
    std::string titleKey;
    std::vector<services::LeaderboardEntry> entries;
  };

  // The game's three boards as the local service has them now.
  static std::vector<Board> LoadBoards();

  LeaderboardPopupModel(std::vector<Board> boards, std::optional<std::int64_t> signedInProfile);

  std::string PopupModelID() const override { return POPUP_ID; }
  engine::Event<>& SelectionChangedEvent() { return _selectionChangedEvent; }
  const std::vector<Board>& Boards() const { return _boards; }
  int SelectedBoard() const { return _selected; }
  void SelectBoard(int index);
  const std::optional<std::int64_t>& SignedInProfile() const { return _signedInProfile; }

 private:
  engine::EventSource<> _selectionChangedEvent;
  std::vector<Board> _boards;
  std::optional<std::int64_t> _signedInProfile;
  int _selected = 0;
};

class LeaderboardPopupView final : public GamePopupView {
 public:
  static LeaderboardPopupView* BuildTemplate(engine::SceneObject& parent);
  LeaderboardPopupView() = default;
  LeaderboardPopupView(const LeaderboardPopupView& other) : GamePopupView(other) {}

  engine::ui::Button* PositiveButton() const override { return _backButton.Get(); }
  // The text of a row's name (row 0 is the best), for tests and the interface dump.
  std::string RowName(int row) const;
  bool RowHighlighted(int row) const;

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  struct Row {
    engine::ObjectRef<engine::SceneObject> object;
    engine::ObjectRef<engine::ui::Image> background;
    engine::ObjectRef<engine::ui::Text> rank, name, score;
  };
  void Show();

  std::vector<engine::ObjectRef<engine::ui::Button>> _tabs;
  std::vector<Row> _rows;
  engine::ObjectRef<engine::SceneObject> _empty;
  engine::ObjectRef<engine::ui::Button> _backButton;
  std::weak_ptr<LeaderboardPopupModel> _model;
  std::vector<engine::Subscription> _tabClicks;
  engine::Subscription _changed, _backClick;
  std::vector<bool> _highlighted;
};

}  // namespace sumfire
