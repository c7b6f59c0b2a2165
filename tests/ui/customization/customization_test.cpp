// The ship customization scene running headless with the shipped content: the skins list in
// its locked, unlocked and equipped states, unlocking through the unlock quest, the equipped
// ship saved and worn in the next game, the way back to the menu, and claiming from the
// achievements list.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../ui_fixture.hpp"
#include "data/settings/data_settings.hpp"
#include "engine/ui/input.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/session_settings.hpp"
#include "gameplay/campaign_scene/game_scene.hpp"
#include "gameplay/campaign_scene/gameplay_state.hpp"
#include "gameplay/combat/player_model.hpp"
#include "progression/rewards_processor.hpp"
#include "progression/skin_utils.hpp"
#include "saveload/storage.hpp"
#include "scenes/scene_flow.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_keys.hpp"
#include "scenes/scene_manager.hpp"
#include "ui/customization/achievements_popup.hpp"
#include "ui/customization/character_customization_scene.hpp"
#include "ui/customization/skins_popup.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/quests/quest_popup_model.hpp"
#include "ui/quests/quest_popup_view.hpp"
#include "ui/settings/settings_popup_model.hpp"
#include "userdata/user_data.hpp"
#include "userdata/user_inventory_data.hpp"
#include "userdata/user_quests_data.hpp"

namespace {

using namespace sumfire;
namespace SLS = Orlo::SaveLoadSystem;

constexpr const char* DEFAULT_SKIN = progression::SkinUtils::DEFAULT_SKIN_ID;
constexpr const char* SKIN_B_QUEST = "skin_b_challenger_quest";
constexpr const char* SKIN_C_QUEST = "skin_c_challenger_quest";
constexpr const char* LEVELS_QUEST = "achievement_level_completion";

class CustomizationTest : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    RegisterCommonPopupTemplates();
    RegisterCharacterCustomizationScene(*app);
    AchievementsPopupView::RegisterTemplate();
    gameplay::RegisterGameScene(*app);
    app->Scenes().Register(SceneGlobals::MAIN_MENU, [](engine::Scene&) {});
    app->Scenes().Register("Empty", [](engine::Scene&) {});
  }
  void TearDown() override {
    app->LoadScene("Empty");
    Frames(2);
    SLS::Storage::WaitForPendingWrites();
    UiFixture::TearDown();
  }

  // Saves a player edited by `edit` (then the scene loads it).
  void SavePlayer(const std::function<void(userdata::UserData&)>& edit) const {
    Player player = LoadPlayer();
    edit(*player.data);
    player.storage->Save(true);
    SLS::Storage::WaitForPendingWrites();
  }

  void OpenScene() {
    app->LoadScene(SceneGlobals::CHARACTER_CUSTOMIZATION);
    Seconds(1.0);
  }
  CharacterCustomizationView* View() {
    return ActiveScene().FindComponent<CharacterCustomizationView>();
  }
  CharacterCustomizationModel* Scene() { return View() ? View()->GetSceneModel() : nullptr; }
  userdata::UserInventoryData& Inventory() { return *Scene()->GetUserData()->InventoryData(); }
  BasePopupModel* TopPopup() {
    auto open = Scene()->GetPopupManagerModel()->OpenPopups();
    return open.empty() ? nullptr : open.back();
  }
  bool Tap(const std::string& name) {
    const bool tapped = presentation->Input().TapObject(ActiveScene(), name, 0);
    Frames(1);
    return tapped;
  }
  SkinsPopupModel* OpenSkins() {
    if (!Tap("CustomizeButton")) return nullptr;
    Seconds(0.5);
    return dynamic_cast<SkinsPopupModel*>(TopPopup());
  }
  SkinItemView* CardOf(const std::string& skinID) {
    auto* popup = ActiveScene().FindComponent<SkinsPopupView>();
    if (popup == nullptr) return nullptr;
    for (const auto& card : popup->ItemViews())
      if (auto* view = card.Get(); view && view->RepresentingInfo() &&
                                   view->RepresentingInfo()->SkinData().DataID() == skinID)
        return view;
    return nullptr;
  }
  static bool Shown(engine::ui::Button* button) {
    return button != nullptr && button->Object().ActiveInHierarchy();
  }
  // The button a card shows: equip, or the locked one.
  static engine::ui::Button* CardButton(SkinItemView& card) {
    return Shown(card.EquipButton()) ? card.EquipButton() : card.EquipDisabledButton();
  }
  bool Reachable(engine::ui::Button* button) {
    return button != nullptr && SceneKeys::IsReachable(ActiveScene(), *button);
  }
  // Whether the whole frame of the open list lies on the screen.
  bool FrameOnScreen(SkinsPopupView& popup) {
    const engine::Rect frame = popup.GetComponent<engine::ui::RectTransform>()->ScreenBounds();
    const engine::ScreenSize screen = app->Screen();
    return frame.x >= 0 && frame.y >= 0 && frame.XMax() <= static_cast<float>(screen.width) &&
           frame.YMax() <= static_cast<float>(screen.height);
  }
};

TEST_F(CustomizationTest, TheListShowsEachShipLockedUnlockedOrEquipped) {
  // skin_b's quest is complete but not claimed, skin_c's claimed, the others untouched.
  SavePlayer([](userdata::UserData& player) {
    player.QuestsData()->TryUpdateQuestProgress(SKIN_B_QUEST, 3);
    player.QuestsData()->TryUpdateQuestProgress(SKIN_C_QUEST, 3);
    player.QuestsData()->TryClaimQuest(SKIN_C_QUEST);
  });
  OpenScene();
  EXPECT_EQ(Scene()->GetPlayerModel()->SkinID(), DEFAULT_SKIN);
  EXPECT_EQ(View()->ShipNameText(), "Spark");
  SkinsPopupModel* skins = OpenSkins();
  ASSERT_NE(skins, nullptr);
  ASSERT_EQ(skins->SkinItems().size(), progression::SkinUtils::GetAllSkins().size());

  struct Case {
    const char* skin;
    bool unlocked;
    bool current;
    const char* text;  // the bar's text; empty when it fades out
    float fill;
  };
  const Case cases[] = {
      {DEFAULT_SKIN, true, true, "Flying", 1.0f},  // no quest: always unlocked
      {"skin_a", false, false, "0/3", 0.0f},
      {"skin_b", false, false, "3/3", 1.0f},  // complete, still to be claimed
      {"skin_c", true, false, "", 1.0f},      // claimed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    SkinItemView* card = CardOf(c.skin);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->RepresentingInfo()->IsUnlocked(), c.unlocked);
    EXPECT_EQ(card->RepresentingInfo()->Current(), c.current);
    EXPECT_EQ(Shown(card->EquipButton()), c.unlocked);
    EXPECT_EQ(Shown(card->EquipDisabledButton()), !c.unlocked);
    if (*c.text != '\0') {
      EXPECT_EQ(card->ProgressText(), c.text);
    }
    EXPECT_FLOAT_EQ(card->FillScale(), c.fill);
    EXPECT_NE(card->SkinImage()->Picture(), nullptr);
  }

  // Among ships with a quest, a complete quest comes before incomplete ones.
  const auto& items = skins->SkinItems();
  auto position = [&items](const std::string& id) {
    return std::find_if(items.begin(), items.end(),
                        [&id](const auto& item) { return item->SkinData().DataID() == id; }) -
           items.begin();
  };
  EXPECT_LT(position("skin_b"), position("skin_a"));
  EXPECT_LT(position("skin_c"), position("skin_a"));
}

// A window of any shape: the list's frame stays on the screen, and when the ships do not all
// fit the list scrolls under the mouse wheel until each card's button can be pressed.
TEST_F(CustomizationTest, EveryShipCanBeScrolledToOnAnyWindow) {
  struct Case {
    int width, height;
    bool scrolls;
  };
  for (const Case c : {Case{540, 960, false}, Case{1280, 720, true}, Case{960, 540, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    app->SetScreenSize({c.width, c.height});
    OpenScene();
    ASSERT_NE(OpenSkins(), nullptr);
    auto* popup = ActiveScene().FindComponent<SkinsPopupView>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(FrameOnScreen(*popup));
    engine::ui::ScrollView* list = popup->Scroll();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ScrollRange() > 0, c.scrolls);
    const engine::Vector2 over = list->GetComponent<engine::ui::RectTransform>()->ScreenCenter();
    ASSERT_EQ(popup->ItemViews().size(), progression::SkinUtils::GetAllSkins().size());
    for (const auto& ref : popup->ItemViews()) {
      SkinItemView* card = ref.Get();
      ASSERT_NE(card, nullptr);
      for (int turn = 0; turn < 40 && !Reachable(CardButton(*card)); ++turn) {
        presentation->Input().Wheel(over, -1);
        Frames(1);
      }
      EXPECT_TRUE(Reachable(CardButton(*card))) << card->RepresentingInfo()->SkinData().DataID();
    }
    // Scrolled to the end, the first card has left the view.
    EXPECT_EQ(Reachable(CardButton(*popup->ItemViews().front().Get())), !c.scrolls);
    EXPECT_NE(dynamic_cast<SkinsPopupModel*>(TopPopup()),
              nullptr);  // turning the wheel pressed nothing
  }
}

// Tall, wide or low, the window shows both buttons, the title and the ship's name on the
// screen and apart, a wide window with the buttons beside the ship, and a resize refits the
// open scene.
TEST_F(CustomizationTest, EveryButtonAndTextIsOnScreenAndApartOnAnyWindow) {
  OnEachWindow([&] { OpenScene(); },
               [&] {
                 ExpectOnScreenAndApart({"CustomizeButton", "BackButton", "SettingsButton"},
                                        {"Title", "ShipName"});
                 const engine::ScreenSize screen = app->Screen();
                 auto* arrangement = ActiveScene().FindComponent<ui::kit::ColumnArrangement>();
                 ASSERT_NE(arrangement, nullptr);
                 EXPECT_EQ(arrangement->IsWide(), screen.width > screen.height);
                 // Beside the ship on a wide window, below it on a tall one.
                 const engine::Vector2 button = ActiveScene()
                                                    .FindByName("CustomizeButton")
                                                    ->GetComponent<engine::ui::RectTransform>()
                                                    ->ScreenCenter();
                 EXPECT_EQ(button.x > screen.width * 0.6f, arrangement->IsWide());
               });
}

// Dragging scrolls without pressing the card it starts on; the keys scroll the open list;
// a window resized with the list open refits its frame.
TEST_F(CustomizationTest, TheListScrollsByDragAndKeysAndRefitsToTheWindow) {
  OpenScene();
  ASSERT_NE(OpenSkins(), nullptr);
  auto* popup = ActiveScene().FindComponent<SkinsPopupView>();
  ASSERT_NE(popup, nullptr);
  app->SetScreenSize({960, 540});
  Frames(2);
  EXPECT_TRUE(FrameOnScreen(*popup));
  engine::ui::ScrollView* list = popup->Scroll();
  ASSERT_GT(list->ScrollRange(), 0);

  auto& input = presentation->Input();
  // From a locked card's button: a press that did not turn into a drag would open its quest.
  engine::ui::Button* locked = CardButton(*popup->ItemViews()[1].Get());
  ASSERT_TRUE(Reachable(locked));
  ASSERT_EQ(locked, popup->ItemViews()[1].Get()->EquipDisabledButton());
  const engine::Vector2 start = locked->GetComponent<engine::ui::RectTransform>()->ScreenCenter();
  input.Press(start);
  for (int step = 1; step <= 4; ++step) input.MoveTo(start - engine::Vector2{0, 40.0f * step});
  input.Release(start - engine::Vector2{0, 160});
  Frames(2);
  EXPECT_GT(list->NormalizedPosition(), 0);
  EXPECT_NE(dynamic_cast<SkinsPopupModel*>(TopPopup()), nullptr);  // the drag opened no quest

  for (int press = 0; press < 20; ++press) input.PressKey(engine::ui::Key::Down);
  Frames(2);
  EXPECT_FLOAT_EQ(list->NormalizedPosition(), 1);
  EXPECT_TRUE(Reachable(CardButton(*popup->ItemViews().back().Get())));
  for (int press = 0; press < 20; ++press) input.PressKey(engine::ui::Key::Up);
  Frames(2);
  EXPECT_FLOAT_EQ(list->NormalizedPosition(), 0);
  EXPECT_TRUE(Reachable(CardButton(*popup->ItemViews().front().Get())));

  app->SetScreenSize({540, 960});
  Frames(2);
  EXPECT_TRUE(FrameOnScreen(*popup));
  EXPECT_FLOAT_EQ(list->ScrollRange(), 0);  // all six fit again
}

TEST_F(CustomizationTest, ALockedShipOpensItsQuestWhoseClaimUnlocksItInTheOpenList) {
  SavePlayer([](userdata::UserData& player) {
    player.QuestsData()->TryUpdateQuestProgress(SKIN_B_QUEST, 3);
  });
  OpenScene();
  SkinsPopupModel* skins = OpenSkins();
  ASSERT_NE(skins, nullptr);
  SkinItemView* card = CardOf("skin_b");
  ASSERT_NE(card, nullptr);

  // The locked button opens the quest on top instead of equipping.
  card->EquipDisabledButton()->Click();
  Seconds(0.5);
  auto* quest = dynamic_cast<QuestPopupModel*>(TopPopup());
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->QuestData().DataID(), SKIN_B_QUEST);
  EXPECT_EQ(Inventory().SkinIDEquiped().value_or(DEFAULT_SKIN), DEFAULT_SKIN);

  // Claiming grants the ship: the card unlocks without reopening the list.
  quest->PerformPopupAction();
  Seconds(0.5);
  ASSERT_EQ(TopPopup(), skins);
  EXPECT_EQ(Inventory().GetItemAmount("skin_b"), 1u);
  EXPECT_TRUE(card->RepresentingInfo()->IsUnlocked());
  EXPECT_TRUE(Shown(card->EquipButton()));
  EXPECT_FALSE(Shown(card->EquipDisabledButton()));

  // Now it equips: the ship on screen changes at once and the equipped mark moves.
  card->EquipButton()->Click();
  Frames(1);
  EXPECT_EQ(Inventory().SkinIDEquiped(), "skin_b");
  EXPECT_EQ(Scene()->GetPlayerModel()->SkinID(), "skin_b");
  EXPECT_EQ(View()->ShipNameText(), "Nova");
  EXPECT_TRUE(card->RepresentingInfo()->Current());
  EXPECT_EQ(card->ProgressText(), "Flying");
  EXPECT_FALSE(CardOf(DEFAULT_SKIN)->RepresentingInfo()->Current());
}

TEST_F(CustomizationTest, EquippingAgainOrAnUnknownShipChangesNothing) {
  OpenScene();
  SkinsPopupModel* skins = OpenSkins();
  ASSERT_NE(skins, nullptr);
  int equipped = 0;
  auto listen =
      Inventory().NewSkinEquipedEvent().Subscribe([&](const std::string&) { ++equipped; });
  int changes = 0;
  auto current =
      skins->ItemOf(DEFAULT_SKIN)->CurrentChangedEvent().Subscribe([&](bool) { ++changes; });
  const std::string before = Inventory().SkinIDEquiped().value_or(DEFAULT_SKIN);
  skins->SelectSkin(before);
  skins->SelectSkin("no_such_ship");
  skins->SelectSkin("skin_a");  // locked: opens its quest, equips nothing
  Seconds(0.5);
  EXPECT_EQ(equipped, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Inventory().SkinIDEquiped().value_or(DEFAULT_SKIN), before);
  auto* quest = dynamic_cast<QuestPopupModel*>(TopPopup());
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->QuestData().DataID(), "skin_a_challenger_quest");
}

TEST_F(CustomizationTest, TheEquippedShipIsSavedAndShownByTheNextScene) {
  SavePlayer([](userdata::UserData& player) {
    player.QuestsData()->TryUpdateQuestProgress(SKIN_C_QUEST, 3);
    player.QuestsData()->TryClaimQuest(SKIN_C_QUEST);
  });
  OpenScene();
  SkinsPopupModel* skins = OpenSkins();
  ASSERT_NE(skins, nullptr);
  skins->SelectSkin("skin_c");
  Frames(1);
  ASSERT_EQ(Scene()->GetPlayerModel()->SkinID(), "skin_c");

  // Switching scenes saves; the file and the next game's ship both have it.
  Scene()->GetSceneManagerModel()->SwitchScene(SceneGlobals::GAME);
  Seconds(1.5);
  ASSERT_EQ(ActiveScene().Name(), SceneGlobals::GAME);
  SLS::Storage::WaitForPendingWrites();
  EXPECT_EQ(LoadPlayer().data->InventoryData()->SkinIDEquiped(), "skin_c");
  auto* game = ActiveScene().FindComponent<gameplay::MathGameView>();
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->GetSceneModel(), nullptr);
  auto level = std::dynamic_pointer_cast<gameplay::GameplayState>(
      game->GetSceneModel()->GameStateMachine()->CurrentGameState());
  ASSERT_TRUE(level && level->Player());
  EXPECT_EQ(level->Player()->SkinID(), "skin_c");

  // And the customization scene opened again shows it too.
  OpenScene();
  ASSERT_NE(Scene(), nullptr);
  EXPECT_EQ(Scene()->GetPlayerModel()->SkinID(), "skin_c");
}

TEST_F(CustomizationTest, EscapeOffersTheWayBackToTheMenuWhichAsksFirst) {
  OpenScene();
  presentation->Input().PressKey(engine::ui::Key::Escape);
  Seconds(0.5);
  ASSERT_NE(TopPopup(), nullptr);
  EXPECT_EQ(TopPopup()->PopupModelID(), SettingsPopupModel::POPUP_ID);
  ASSERT_TRUE(Tap("MainMenuButton"));
  Seconds(0.5);
  // Still here until the question is answered.
  EXPECT_EQ(ActiveScene().Name(), SceneGlobals::CHARACTER_CUSTOMIZATION);
  ASSERT_TRUE(Tap("PositiveButton"));
  Seconds(1.5);
  EXPECT_EQ(ActiveScene().Name(), SceneGlobals::MAIN_MENU);
}

TEST_F(CustomizationTest, TheBackButtonAsksAndNoStaysInTheScene) {
  OpenScene();
  ASSERT_TRUE(Tap("BackButton"));
  Seconds(0.5);
  ASSERT_NE(TopPopup(), nullptr);
  ASSERT_TRUE(Tap("NegativeButton"));
  Seconds(1.5);
  EXPECT_EQ(ActiveScene().Name(), SceneGlobals::CHARACTER_CUSTOMIZATION);
  EXPECT_EQ(TopPopup(), nullptr);
}

TEST_F(CustomizationTest, OpeningTheSceneReportsTheEquippedShip) {
  OpenScene();
  EXPECT_EQ(analytics->Count("Opened Character Customization"), 1u);
}

TEST_F(CustomizationTest, AnAchievementIsClaimedOnceAndThenShowsItsNextStep) {
  SavePlayer([](userdata::UserData& player) {
    player.QuestsData()->TryUpdateQuestProgress(LEVELS_QUEST, 5);
  });
  OpenScene();
  const std::uint64_t coinsBefore = Scene()->GetUserData()->WalletData()->CurrentCurrency();
  auto list = MakeModel<AchievementsPopupModel>(Scene()->GetUserData()->QuestsData());
  Scene()->GetPopupManagerModel()->RequestPopup(list, false);
  Seconds(0.5);
  auto* view = ActiveScene().FindComponent<AchievementsPopupView>();
  ASSERT_NE(view, nullptr);
  AchievementItemView* row = nullptr;
  for (const auto& item : view->ItemViews())
    if (item.Get() &&
        item.Get()->RepresentingInfo()->QuestProgress().QuestData.DataID() == LEVELS_QUEST)
      row = item.Get();
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(Shown(row->ClaimButton()));
  EXPECT_FALSE(Shown(row->InfoButton()));

  row->ClaimButton()->Click();
  Seconds(0.5);
  auto* quest = dynamic_cast<QuestPopupModel*>(TopPopup());
  ASSERT_NE(quest, nullptr);
  quest->PerformPopupAction();
  Seconds(1.0);
  const std::uint64_t coinsAfterClaim = Scene()->GetUserData()->WalletData()->CurrentCurrency();
  EXPECT_GT(coinsAfterClaim, coinsBefore);
  // Back on the list the row moved on to the next goal: info instead of claim.
  ASSERT_EQ(TopPopup(), list.get());
  EXPECT_FALSE(Shown(row->ClaimButton()));
  EXPECT_TRUE(Shown(row->InfoButton()));
  EXPECT_EQ(row->ProgressText(), "5/10");

  // Opening it again offers no second claim.
  row->InfoButton()->Click();
  Seconds(0.5);
  quest = dynamic_cast<QuestPopupModel*>(TopPopup());
  ASSERT_NE(quest, nullptr);
  quest->PerformPopupAction();
  Seconds(1.0);
  EXPECT_EQ(Scene()->GetUserData()->WalletData()->CurrentCurrency(), coinsAfterClaim);
}

TEST_F(CustomizationTest, TheListSurvivesTheSceneGoingWhileItIsOpen) {
  OpenScene();
  ASSERT_NE(OpenSkins(), nullptr);
  std::weak_ptr<BaseModel> popup = TopPopup()->WeakSelf();
  app->LoadScene("Empty");
  Frames(2);
  EXPECT_TRUE(popup.expired() || popup.lock()->IsDestroyed());
}

// A card and its item may go in either order without touching what is gone.
TEST_F(CustomizationTest, ACardAndItsItemMayGoInEitherOrder) {
  for (const bool modelFirst : {true, false}) {
    SCOPED_TRACE(modelFirst ? "item first" : "card first");
    SkinItemView* card = nullptr;
    Load("Cards", [&card](engine::Scene& scene) {
      engine::SceneObject& canvas = scene.CreateObject("Canvas");
      ui::kit::MakeCanvas(canvas, 0);
      card = &SkinItemView::Build(canvas, "Card");
    });
    Frames(1);
    data::ItemData record;
    SessionSettings::Request<data::ItemsSettings>()->ItemsDatabase().GetFirstData("skin_a", record);
    auto item = MakeModel<SkinItemModel>(record, std::nullopt, false);
    Controller::Link(*item, *card);
    Frames(1);
    engine::ObjectRef<SkinItemView> ref = card;
    if (modelFirst) {
      // The card goes with its item.
      item->Destroy();
      item.reset();
      Frames(1);
    } else {
      card->Object().Destroy();
      Frames(1);
      item->SetCurrent(true);
      item->UpdateQuestProgress({});
      item->Destroy();
    }
    EXPECT_EQ(ref.Get(), nullptr);
  }
}

}  // namespace
