#pragma once
// A popup that lists rows under its title (the skins, the achievements): the frame with its
// close button and a scrolling list in its content. The frame grows with the list up to the
// height the canvas leaves free; beyond that the list scrolls (drag, mouse wheel, the Up and
// Down keys), so every row can be reached on any screen. The view refits when the canvas
// changes height (a resized window).

#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/popups/game_popup_view.hpp"
#include "ui/popups/popup_frame.hpp"
#include "ui/popups/popup_view_templates.hpp"

namespace sumfire {

class ListPopupView : public GamePopupView {
 public:
  static constexpr float WIDTH = 500;
  static constexpr float LIST_WIDTH = WIDTH - 2 * PopupFrame::PADDING;
  // Room kept free above and below the frame.
  static constexpr float SCREEN_MARGIN = 24;

  engine::ui::ScrollView* Scroll() const { return _scroll.Get(); }
  // The object the rows hang from (its top is the list's top).
  engine::SceneObject* Rows() const;

 protected:
  ListPopupView() = default;
  ListPopupView(const ListPopupView& other) : GamePopupView(other) {}

  // Registers the template of the popup: its frame titled by the translation key, with the
  // view V on its root and the rows object named `rowsName`.
  template <class V>
  static void RegisterList(const std::string& popupID, const std::string& titleKey,
                           const std::string& rowsName) {
    PopupViewTemplates::Register(
        popupID, [popupID, titleKey, rowsName](engine::SceneObject& parent) {
          PopupFrame frame = PopupFrame::Build(parent, popupID, {WIDTH, 400});
          auto& view = frame.root->AddComponent<V>();
          view.SetUpList(frame, titleKey, rowsName);
          return static_cast<GamePopupView*>(&view);
        });
  }

  // The rows placed take this height: the list and the frame fit it.
  void FitRows(float height);

  void OnUpdate(float deltaSeconds) override;

 private:
  void SetUpList(const PopupFrame& frame, const std::string& titleKey, const std::string& rowsName);
  void Fit();
  float FreeHeight() const;

  engine::ObjectRef<engine::SceneObject> _root;
  engine::ObjectRef<engine::ui::RectTransform> _rows;
  engine::ObjectRef<engine::ui::ScrollView> _scroll;
  float _rowsHeight = 0;
  float _fittedFor = -1;  // the free height the frame was last fitted to
};

}  // namespace sumfire
