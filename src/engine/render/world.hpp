#pragma once
// World (2D) drawing: sprite renderers, trails, the camera's shake offset, and the
// collection of a scene's world into a draw list through its main camera.
//
// Sorting: sprites and trails are drawn by sorting order, then in hierarchy order. The
// named layers give the game's fixed order (background < enemies < hit target < ships <
// projectiles).

#include <cstddef>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/math.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/picture.hpp"

namespace sumfire::engine {
class Scene;
}

namespace sumfire::engine::render {

namespace WorldLayer {
inline constexpr int Background = 0;
inline constexpr int Enemies = 100;
inline constexpr int HitTarget = 200;
inline constexpr int Ships = 300;
inline constexpr int Projectiles = 400;
}  // namespace WorldLayer

class SpriteRenderer : public Behaviour {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(PicturePtr picture, Color color = Color::White(), int sortingOrder = 0)
      : _picture(std::move(picture)), _color(color), _sortingOrder(sortingOrder) {}

  const PicturePtr& Picture() const { return _picture; }
  void SetPicture(PicturePtr picture) { _picture = std::move(picture); }
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  bool FlipX() const { return _flipX; }
  bool FlipY() const { return _flipY; }
  void SetFlip(bool x, bool y) {
    _flipX = x;
    _flipY = y;
  }
  // The sprite's size in world units before the transform's scale.
  Vector2 LocalSize() const;
  // Corners in world space (top left, top right, bottom right, bottom left of the picture).
  std::array<Vector2, 4> WorldCorners() const;

 private:
  PicturePtr _picture;
  Color _color;
  int _sortingOrder = 0;
  bool _flipX = false;
  bool _flipY = false;
};

// A fading ribbon behind a moving object: it remembers where the object was during the last
// `Time` seconds of engine time and draws a strip from the newest point (start width and
// colour) to the oldest (end width and colour).
class TrailRenderer : public Behaviour {
 public:
  float Time() const { return _time; }
  void SetTime(float seconds) { _time = seconds; }
  void SetWidths(float start, float end) {
    _startWidth = start;
    _endWidth = end;
  }
  float StartWidth() const { return _startWidth; }
  float EndWidth() const { return _endWidth; }
  void SetColors(Color start, Color end) {
    _startColor = start;
    _endColor = end;
  }
  Color StartColor() const { return _startColor; }
  Color EndColor() const { return _endColor; }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  // Forgets the recorded points (after a jump).
  void Clear() { _points.Clear(); }
  std::size_t PointCount() const { return _points.Size(); }

  // Records the object's current position at engine time `now` and drops old points.
  void Record(double now);
  void Emit(DrawList& list, const OrthographicView& view, float screenHeight, double now) const;

 protected:
  void OnEnabled() override { _points.Clear(); }

 private:
  struct Point {
    Vector2 position;
    double time;
  };
  // Newest point first. A ring over storage that only grows, so that recording a moving
  // object every frame allocates nothing once it has its usual length.
  class Points {
   public:
    bool Empty() const { return _count == 0; }
    std::size_t Size() const { return _count; }
    void Clear() {
      _head = 0;
      _count = 0;
    }
    Point& Front() { return _ring[_head]; }
    const Point& Back() const { return (*this)[_count - 1]; }
    const Point& operator[](std::size_t i) const { return _ring[(_head + i) % _ring.size()]; }
    void PushFront(Point point) {
      if (_count == _ring.size()) Grow();
      _head = (_head + _ring.size() - 1) % _ring.size();
      _ring[_head] = point;
      ++_count;
    }
    void PopBack() { --_count; }

   private:
    void Grow() {
      std::vector<Point> bigger;
      bigger.reserve(_ring.empty() ? 16 : _ring.size() * 2);
      for (std::size_t i = 0; i < _count; ++i) bigger.push_back((*this)[i]);
      bigger.resize(bigger.capacity());
      _ring = std::move(bigger);
      _head = 0;
    }
    std::vector<Point> _ring;
    std::size_t _head = 0;
    std::size_t _count = 0;
  };
  float _time = 0.25f;
  float _startWidth = 0.12f;
  float _endWidth = 0.0f;
  Color _startColor;
  Color _endColor{1, 1, 1, 0};
  int _sortingOrder = WorldLayer::Projectiles - 1;
  Points _points;
};

// An offset added to the camera's position when drawing (camera shakes), so that whatever
// positions the camera every frame does not fight the shake.
class CameraOffset : public Behaviour {
 public:
  Vector3 Offset() const { return _offset; }
  void SetOffset(Vector3 offset) { _offset = offset; }

 private:
  Vector3 _offset;
};

// The view of the scene's main camera, shake offset included.
OrthographicView ViewOf(const Camera& camera);

// Adds the world of the scene (sprites and trails of active objects, sorted) as seen by its
// main camera; sets the clear colour from the camera. Nothing without a camera.
void CollectWorld(const Scene& scene, DrawList& list, double now);

}  // namespace sumfire::engine::render

namespace sumfire::engine::render {

// Shows its pictures one after the other on the sprite renderer of its object (a short
// animation such as an explosion), at `FramesPerSecond`, once or looping. Engine time.
class Flipbook : public Behaviour {
 public:
  Flipbook() = default;
  Flipbook(std::vector<PicturePtr> frames, float framesPerSecond, bool loop = false)
      : _frames(std::move(frames)), _fps(framesPerSecond), _loop(loop) {}
  const std::vector<PicturePtr>& Frames() const { return _frames; }
  void SetFrames(std::vector<PicturePtr> frames) { _frames = std::move(frames); }
  float FramesPerSecond() const { return _fps; }
  void SetFramesPerSecond(float fps) { _fps = fps; }
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  // Starts again from the first picture.
  void Restart();
  bool Finished() const;
  std::size_t CurrentFrame() const;

 protected:
  void OnEnabled() override { Restart(); }
  void OnUpdate(float dt) override;

 private:
  void Show();
  std::vector<PicturePtr> _frames;
  float _fps = 12;
  bool _loop = false;
  float _time = 0;
};

}  // namespace sumfire::engine::render
