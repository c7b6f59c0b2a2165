/*
 * Registers a builder function under the scene's name, which the application can then run to fill
 * an empty scene. The builder makes a camera and a canvas, and under the canvas a title and the
 * rain area with one sample text. That text is handed to FormulasDisplay as its prototype, and the
 * display makes the moving copies itself.
 */
#include "formulas/display/formula_rain_scene.hpp"

#include "engine/core/application.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "formulas/display/formulas_display.hpp"

namespace sumfire::formulas {

namespace {

void BuildFormulaRain(engine::Scene& scene) {
  using engine::Color;
  using engine::Vector2;
  using engine::ui::RectTransform;
  using engine::ui::Text;

  engine::SceneObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.AddComponent<engine::Camera>(5.0f).SetBackgroundColor(Color{0.04f, 0.05f, 0.12f, 1});

  engine::SceneObject& canvasObject = scene.CreateObject("Canvas");
  canvasObject.AddComponent<RectTransform>();
  canvasObject.AddComponent<engine::ui::Canvas>(Vector2{1080, 1920}, 0.5f);

  engine::SceneObject& title = canvasObject.CreateChild("Title");
  title.AddComponent<RectTransform>(Vector2{0.5f, 1}, Vector2{0.5f, 1}, Vector2{0, -160},
                                    Vector2{1000, 140});
  title.AddComponent<Text>("Sumfire", 110);

  // The rain fills the screen below the title, leaving a margin so that texts placed near an
  // edge still show whole.
  engine::SceneObject& rain = canvasObject.CreateChild("FormulasDisplay");
  rain.AddComponent<RectTransform>().Stretch();
  // On stretched anchors the size delta is added to the parent's size: a parent of 1080 by 1920
  // gives an area of 760 by 1360. With a centred pivot, the shift of -160 leaves 440 free above
  // and 120 below.
  rain.GetComponent<RectTransform>()->SetSizeDelta({-320, -560});
  rain.GetComponent<RectTransform>()->SetAnchoredPosition({0, -160});

  engine::SceneObject& prototype = rain.CreateChild("FormulaText");
  prototype.AddComponent<RectTransform>(Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f}, Vector2{},
                                        Vector2{360, 70});
  Text& text = prototype.AddComponent<Text>("7*3=21", 44, Color{0.55f, 0.75f, 1.0f, 0.85f});
  // Set on the prototype so that the copies made from it ignore the pointer as well.
  text.SetRaycastTarget(false);
  text.SetWrap(false);

  auto& display = rain.AddComponent<FormulasDisplay>();
  // The prototype is a child of the rain object; CreatePool refuses one that holds the display.
  display.SetFormulaTextPrototype(&text);
}

}  // namespace

void RegisterFormulaRainScene(engine::Application& app) {
  app.Scenes().Register(kFormulaRainScene, &BuildFormulaRain);
}

}  // namespace sumfire::formulas
