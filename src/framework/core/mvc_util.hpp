#pragma once
// Finding the view of a model and the model of a view. Views come back as raw pointers,
// valid for the call (keep them through a ViewHandle); models as std::shared_ptr.

#include <functional>
#include <memory>

#include "framework/core/base_model.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/interfaces.hpp"

namespace sumfire {

class MVCUtil {
 public:
  // The controller's view when it is a T, else none.
  template <typename T>
  static T* GetView(const Controller* controller) {
    return controller ? dynamic_cast<T*>(controller->CoreView()) : nullptr;
  }
  // The view of the model's link as T; none without a link, a view, or when not a T.
  template <typename T>
  static T* GetView(const IModel& model) {
    return GetView<T>(dynamic_cast<const Controller*>(model.LinkingController().get()));
  }
  template <typename T>
  static T* GetView(const std::shared_ptr<IModel>& model) {
    return model ? GetView<T>(*model) : nullptr;
  }

  template <typename T>
  static std::shared_ptr<T> GetModel(const Controller* controller) {
    return controller ? std::dynamic_pointer_cast<T>(controller->CoreModel()) : nullptr;
  }
  // The model of the view's link when it is a T, else none.
  template <typename T>
  static std::shared_ptr<T> GetModel(const IView& view) {
    return GetModel<T>(dynamic_cast<const Controller*>(view.LinkingController().get()));
  }

  static bool HasView(const Controller* controller) {
    return controller != nullptr && controller->HasView();
  }
  static bool HasView(const IModel& model);
  static bool HasModel(const Controller* controller) {
    return controller != nullptr && controller->HasModel();
  }
  static bool HasModel(const IView& view);

  // Links the model to the view unless either is missing, the model is destroyed, the model
  // already has a view or the view already has a model.
  template <typename M, typename V>
  static void LinkIfFree(const std::shared_ptr<M>& model, V* view) {
    if (!model || view == nullptr || model->IsDestroyed() || HasView(*model) || HasModel(*view))
      return;
    Controller::Link(*model, *view);
  }

  // Calls the callback once with the model's view as T: at once when the model is linked to
  // a view, otherwise right after its link has been set up (after the view's OnViewReady).
  template <typename T>
  static void GetView(BaseModel& model, std::function<void(T*)> callback) {
    if (!callback) return;
    WaitForView(model, [cb = std::move(callback)](IView* view) { cb(dynamic_cast<T*>(view)); });
  }

 private:
  static void WaitForView(BaseModel& model, std::function<void(IView*)> callback);
};

}  // namespace sumfire
