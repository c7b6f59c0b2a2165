/*
 * Tests the bullet holder and the lives component on a bare model, without clock, scene or views.
 * Each case sets a starting amount, then begins to listen, makes one change and compares the final
 * amount with the text the events wrote. An empty text is a result too: it says that a call which
 * changed nothing raised no event. Both components keep their amount between zero and the maximum
 * and report the change that took place, not the one asked for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/base_model.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/lives_comp.hpp"

namespace sumfire {
namespace {

// Adds nothing to BaseModel; it only gives the components an owner to be attached to.
struct Holder : BaseModel {
  Holder() = default;
};

// Writes amount changes as "old>new|" and maximum changes as "max3|" into one text, so the order
// between the two events is visible. The handlers keep pointers to this log and to the holder, so
// the log must stay in place and the holder must outlive the listening.
struct BulletLog {
  std::string text;
  engine::Subscription amountChanged, maxChanged;
  void Attach(BulletsHolderComp& holder) {
    amountChanged =
        holder.BulletAmountChangedEvent().Subscribe([this](BulletsHolderComp*, int now, int old) {
          text += std::to_string(old) + ">" + std::to_string(now) + "|";
        });
    maxChanged =
        holder.MaxBulletAmountChangedEvent().Subscribe([this, &holder](BulletsHolderComp*) {
          text += "max" + std::to_string(holder.MaxBullets()) + "|";
        });
  }
};

TEST(BulletsHolderComp, StartsEmptyOfFive) {
  auto model = MakeModel<Holder>();
  auto holder = model->AddComponent<BulletsHolderComp>();
  EXPECT_EQ(holder->MaxBullets(), 5);
  EXPECT_EQ(holder->BulletAmount(), 0);
  EXPECT_FALSE(holder->IsFull());
}

TEST(BulletsHolderComp, AddingAndUsingFollowTheLimits) {
  struct Case {
    int start;
    bool add;  // add or use
    int amount;
    bool used;
    int after;
    std::string events;
  };
  // Adding is cut at the maximum: 4 plus 2 gives 5 and reports 4>5. Using is all or nothing: 3 out
  // of 2 fails and takes none. Zero or negative amounts change nothing, and using them still
  // counts as a success.
  const std::vector<Case> cases = {
      {0, true, 3, true, 3, "0>3|"},  {5, true, 2, true, 5, ""},   {4, true, 2, true, 5, "4>5|"},
      {2, true, -4, true, 2, ""},     {2, false, 3, false, 2, ""}, {3, false, 3, true, 0, "3>0|"},
      {3, false, 1, true, 2, "3>2|"}, {3, false, 0, true, 3, ""},  {3, false, -2, true, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "start " << c.start << (c.add ? " add " : " use ") << c.amount);
    auto model = MakeModel<Holder>();
    auto holder = model->AddComponent<BulletsHolderComp>();
    // Filled before the log is attached, so the starting amount does not appear in the events.
    holder->AddBullets(c.start);
    BulletLog log;
    log.Attach(*holder);
    // Adding returns no result to check, so the cases that add expect this to stay true.
    bool used = true;
    if (c.add) {
      holder->AddBullets(c.amount);
    } else {
      used = holder->UseBullets(c.amount);
    }
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(holder->BulletAmount(), c.after);
    EXPECT_EQ(log.text, c.events);
  }
}

TEST(BulletsHolderComp, LoweringTheMaximumDropsTheAmountFirstThenReportsTheMaximum) {
  auto model = MakeModel<Holder>();
  auto holder = model->AddComponent<BulletsHolderComp>();
  holder->AddBullets(4);
  BulletLog log;
  log.Attach(*holder);
  holder->SetMaxBullets(3);
  EXPECT_EQ(log.text, "4>3|max3|");
  // Setting the same maximum again is silent.
  holder->SetMaxBullets(3);
  EXPECT_EQ(log.text, "4>3|max3|");
  EXPECT_TRUE(holder->IsFull());
  // Raising the maximum leaves the three bullets as they are, so only the maximum is reported.
  holder->SetMaxBullets(6);
  EXPECT_EQ(log.text, "4>3|max3|max6|");
  holder->Empty();
  EXPECT_EQ(holder->BulletAmount(), 0);
  EXPECT_EQ(log.text, "4>3|max3|max6|3>0|");
}

TEST(LivesComp, DamageAndHealReportWhatReallyChanged) {
  struct Case {
    int max, amount;
    bool damage;
    int by;
    int after;
    std::string events;
  };
  // Damage of 5 on 2 lives reports 2, and healing 4 of 5 by 9 reports 1. The largest int is there
  // because adding it to 4 before limiting the sum would overflow.
  const std::vector<Case> cases = {
      {2, 2, true, 5, 0, "D2|"},
      {3, 3, true, 1, 2, "D1|"},
      {3, 0, true, 1, 0, ""},
      {3, 2, true, -4, 2, ""},
      {3, 3, false, 1, 3, ""},
      {5, 2, false, 2, 4, "H2|"},
      {5, 4, false, 9, 5, "H1|"},
      {5, 4, false, -3, 4, ""},
      {2, 2, true, 2147483647, 0, "D2|"},
      {5, 4, false, 2147483647, 5, "H1|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.amount << "/" << c.max << (c.damage ? " damage " : " heal ") << c.by);
    auto model = MakeModel<Holder>();
    auto lives = model->AddComponent<LivesComp>();
    lives->Init(c.max);
    lives->SetLifeTo(c.amount);
    std::string text;
    BaseModel* seenOrigin = nullptr;
    auto onDamaged = lives->DamagedEvent().Subscribe([&](LivesComp*, int n, BaseModel* origin) {
      text += "D" + std::to_string(n) + "|";
      seenOrigin = origin;
    });
    auto onHealed = lives->HealedEvent().Subscribe([&](LivesComp*, int n, BaseModel* origin) {
      text += "H" + std::to_string(n) + "|";
      seenOrigin = origin;
    });
    if (c.damage) {
      lives->Damage(c.by, model.get());
    } else {
      lives->Heal(c.by, model.get());
    }
    EXPECT_EQ(lives->Amount(), c.after);
    EXPECT_EQ(text, c.events);
    // Without an event the origin stays null, so it is compared only when something was reported.
    if (!text.empty()) {
      EXPECT_EQ(seenOrigin, model.get());
    }
  }
}

TEST(LivesComp, StartsAtOneOfOneAndMaximumAndKillBehave) {
  auto model = MakeModel<Holder>();
  auto lives = model->AddComponent<LivesComp>();
  EXPECT_EQ(lives->MaxAmount(), 1);
  EXPECT_EQ(lives->Amount(), 1);
  EXPECT_TRUE(lives->IsAlive());

  lives->Init(4);
  EXPECT_EQ(lives->Amount(), 4);
  // Lowering the maximum cuts 4 lives to 2. Raising it keeps the 2 when the flag is false and
  // fills up to 6 when it is true.
  lives->SetMaxAmount(2, false);
  EXPECT_EQ(lives->Amount(), 2);
  lives->SetMaxAmount(6, false);
  EXPECT_EQ(lives->Amount(), 2);
  lives->SetMaxAmount(6, true);
  EXPECT_EQ(lives->Amount(), 6);

  int reported = 0;
  auto onDamaged2 =
      lives->DamagedEvent().Subscribe([&](LivesComp*, int n, BaseModel*) { reported += n; });
  // A kill goes through the damage event with all remaining lives as the number, and a null origin
  // is accepted.
  lives->Kill(nullptr);
  EXPECT_EQ(reported, 6);
  EXPECT_FALSE(lives->IsAlive());
  // Sets the amount directly, even up from zero, and reports no damage.
  lives->SetLifeTo(3);
  EXPECT_EQ(reported, 6);
  EXPECT_EQ(lives->Amount(), 3);
}

}  // namespace
}  // namespace sumfire
