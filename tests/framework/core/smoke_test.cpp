/*
 * Links a bare model to a bare view, checks that each can be found from the other, then destroys
 * the model while a holder is tracking it.
 */
#include <gtest/gtest.h>

#include "framework/core/base_model.hpp"
#include "framework/core/base_view.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/method_permitter.hpp"
#include "framework/core/model_holder.hpp"
#include "framework/core/mvc_util.hpp"
#include "framework/core/timekeeper_model.hpp"

namespace sumfire {
namespace {
class PlainModel : public BaseModel {};
class PlainView : public BaseView {};

TEST(FrameworkSmoke, LinkAndDestroy) {
  auto model = MakeModel<PlainModel>();
  PlainView view;
  ModelHolder<BaseModel> holder;
  EXPECT_TRUE(holder.Track(model.get()));
  Controller::Link(*model, view);
  EXPECT_EQ(MVCUtil::GetModel<PlainModel>(view), model);
  EXPECT_EQ(MVCUtil::GetView<PlainView>(*model), &view);
  model->Destroy();
  EXPECT_TRUE(model->IsDestroyed());
  // Destroying a model does not take it off the holder's list: it is still counted afterwards, so
  // being listed does not mean being alive.
  EXPECT_EQ(holder.GetAll().size(), 1u);
}
}  // namespace
}  // namespace sumfire
#include "framework/core/array_list_utils.hpp"
#include "framework/core/color_utils.hpp"
#include "framework/core/factory_holder.hpp"
#include "framework/core/resource_locator.hpp"
#include "framework/core/session_settings.hpp"
#include "framework/core/string_utils.hpp"
