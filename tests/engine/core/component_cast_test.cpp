// ComponentCast answers exactly as dynamic_cast does, also the second time for a class (from
// its memo) and for classes whose other bases put the answer at an offset.

#include "engine/core/component_cast.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"

namespace sumfire::engine {
namespace {

struct Listener {
  virtual ~Listener() = default;
  int heard = 0;
};
struct Padding {
  virtual ~Padding() = default;
  double filler[3] = {};
};
struct Plain : Behaviour {};
struct Derived : Plain {};
// The Behaviour base is not first: casts from it to the class, and across to the listener,
// land at an offset.
struct Mixed : Padding, Behaviour, Listener {};
struct MixedMore : Mixed {};

template <typename T>
void ExpectSameAsDynamicCast(const std::vector<std::shared_ptr<Behaviour>>& all) {
  for (int round = 0; round < 2; ++round)  // the second round answers from the memo
    for (const auto& b : all) EXPECT_EQ(ComponentCast<T>(b.get()), dynamic_cast<T*>(b.get()));
}

TEST(ComponentCastTest, AnswersAsDynamicCastForEveryClassAndEveryTarget) {
  const std::vector<std::shared_ptr<Behaviour>> all = {
      std::make_shared<Plain>(),     std::make_shared<Derived>(), std::make_shared<Mixed>(),
      std::make_shared<MixedMore>(), std::make_shared<Plain>(),   std::make_shared<Mixed>()};
  ExpectSameAsDynamicCast<Behaviour>(all);
  ExpectSameAsDynamicCast<Plain>(all);
  ExpectSameAsDynamicCast<Derived>(all);
  ExpectSameAsDynamicCast<Mixed>(all);
  ExpectSameAsDynamicCast<MixedMore>(all);
  ExpectSameAsDynamicCast<Listener>(all);
  ExpectSameAsDynamicCast<Padding>(all);

  // The pointer it gives is usable: the listener of the second Mixed, not of the first.
  ComponentCast<Listener>(all[5].get())->heard = 7;
  EXPECT_EQ(dynamic_cast<Listener*>(all[5].get())->heard, 7);
  EXPECT_EQ(dynamic_cast<Listener*>(all[2].get())->heard, 0);
  EXPECT_EQ(ComponentCast<Plain>(static_cast<Behaviour*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace sumfire::engine
