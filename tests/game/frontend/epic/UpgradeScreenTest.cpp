// The upgrade screen of the main menu on a small catalogue whose prices are easy to follow, the
// two one-time hints and the catalogue report. Purchases go through the screen's own buttons and
// are checked in the live record and in the file on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/UpgradePanel.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/data/Files.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/catalogue/GameMeta.h"
#include "game/catalogue/GameMetaDemo.h"
#include "game/catalogue/UnlockEpicFirst.h"
#include "game/catalogue/UpgradeCharacters.h"
#include "game/catalogue/UpgradeTroops.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"
#include "tests/support/TempDataFolder.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Damage is a tenth of health, so 140.5 health gives the 14.05 that the panel test expects. Speed
// and coin price are the same for all levels, which leaves health and gems to tell them apart.
CharacterAttribute Level(float health, int gems) {
    CharacterAttribute a;
    a.Health = health;
    a.Damage = health / 10.0f;
    a.Speed = 3.5f;
    a.CoinsPrice = 10;
    a.GemsPrice = gems;
    return a;
}

// Alpha: four levels, upgrades at 200, 300 and 400 gems. Beta: two levels (one upgrade, 50).
// Omega: epic, never on the upgrade screen.
std::shared_ptr<GameMetaAsset> SmallCatalogue() {
    auto asset = std::make_shared<GameMetaAsset>();
    GameMetaData alpha;
    alpha.CharacterName = "Alpha";
    alpha.IconTeamA = "icon_alpha_police";
    alpha.IconTeamB = "icon_alpha_mob";
    // The gem price on a level is the cost of reaching it. Going from index 0 to index 1 costs the
    // 200 stored at index 1, and the first level costs 0 because it is owned from the start.
    alpha.CharacterAttributes = {Level(100, 0), Level(120, 200), Level(140.5f, 300),
                                 Level(160, 400)};
    GameMetaData beta;
    beta.CharacterName = "Beta";
    beta.CharacterType = CharacterTypes::Melee;
    beta.CharacterAttributes = {Level(80, 0), Level(90, 50)};
    GameMetaData omega;
    omega.CharacterName = "Omega";
    omega.CharacterType = CharacterTypes::Epic;
    omega.PurchaseType = PurchaseTypes::Gems;
    omega.RequiredRank = PlayerRanks::Three;
    omega.CharacterAttributes = {Level(1000, 200)};
    // The order sets the numbers used throughout the tests: 0 is Alpha, 1 is Beta and 2 is Omega,
    // in the panel and button names as well as in the saved list for the first two.
    asset->MetaData = {alpha, beta, omega};
    return asset;
}

// Tests compare sprite pointers, so two separate one-pixel sprites are enough to tell the faction
// icons apart even though their pixels are equal.
std::shared_ptr<engine::Sprite> NamedSprite(const char* name) {
    const uint8_t px[4] = {255, 255, 255, 255};
    auto tex = engine::Texture::FromPixels(1, 1, px);
    tex->name = name;
    return engine::Sprite::Create(tex);
}

// Builds the upgrade panel on its own, without the menu scene, over the small catalogue. Tests
// adjust the live record through Save, call Open, press buttons and then compare the labels, the
// record, the file and the sound counts.
class UpgradeScreen : public ::testing::Test {
protected:
    // The order matters: the data folder comes before any loading, and the small catalogue is
    // installed before InitializeMetaList brings the saved lists in step with it. With the shipped
    // catalogue still in place the saved lists would not match Alpha, Beta and Omega.
    void SetUp() override {
        engine::DataFolder::SetPath(folder_.path());
        engine::Engine::Reset();
        engine::Debug::SetConsoleEnabled(false);
        GameManager::ResetForTests();
        CatalogueAssets::Clear();
        police_ = NamedSprite("police");
        mob_ = NamedSprite("mob");
        CatalogueAssets::RegisterIcon("icon_alpha_police", police_);
        CatalogueAssets::RegisterIcon("icon_alpha_mob", mob_);
        GameMeta::SetInstance(SmallCatalogue());
        // Purchases are also judged by the clips they play, so the game's sounds are registered
        // before a test asks for play counts.
        engine::Synth::RegisterGameSounds();
        // A saved game with the lists in step with the catalogue, as the splash leaves it.
        Tarn_SaveLoad::LoadWhenProcessBegins(GameManager::Instance().Initialized);
        GameMeta::InitializeMetaList();
    }
    // The engine is reset while the catalogue, icons and save record are still there for its
    // objects. Clearing those afterwards keeps the small catalogue from leaking into other tests.
    void TearDown() override {
        engine::Engine::Reset();
        GameMeta::SetInstance(nullptr);
        CatalogueAssets::Clear();
        SaveData::Instance.reset();
        engine::Debug::SetConsoleEnabled(true);
        engine::DataFolder::ResetPath();
    }
    SaveData& Save() { return *SaveData::Instance; }
    static void Frames(int n) { engine::Engine::Get().RunFrames(n, kFrame); }

    // The menu's upgrade panel, opened and through its first frame.
    void Open() {
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        panel_ = BuildUpgradePanel(canvas->transform());
        panel_->SetActive(true);
        Frames(1);
    }
    // Looks the button up by character number on each call, so a test sees its present state. The
    // result is null when that character has no button.
    static engine::Button* Button(int k) {
        engine::GameObject* go = engine::GameObject::Find("Upgrade_" + std::to_string(k));
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
    static std::string Label(engine::Button* b) { return UpgradeLogic::LabelOf(b)->text; }
    // The marker lets a missing object fail the comparison with a readable value instead of a
    // crash.
    static std::string TextOf(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<engine::Text>()->text : "<none>";
    }
    // Null means that the character has no panel, which is what the epic one is expected to give.
    static engine::GameObject* Panel(int k) {
        return engine::GameObject::Find("UpgradePanel_" + std::to_string(k));
    }
    // Field names such as Health repeat from panel to panel, so the search stays inside panel k.
    // That panel must exist, while an unknown field gives the marker.
    static std::string PanelText(int k, const char* field) {
        for (engine::Text* t : Panel(k)->GetComponentsInChildren<engine::Text>(true))
            if (t->gameObject()->name == field) return t->text;
        return "<none>";
    }
    // Reads the file into a separate record, so an assertion on it proves that the change was
    // written and not just made in memory.
    static SaveData OnDisk() {
        SaveData s;
        const auto text = engine::Files::ReadAllText(Tarn_SaveLoad::GetSavePath());
        EXPECT_TRUE(text);
        if (text) {
            EXPECT_TRUE(engine::OverwriteFromText(*text, s, "save file"));
        }
        return s;
    }
    // Gives -1 when there is no audio service, so a missing service cannot pass for a clip that
    // was played 0 times.
    static int Plays(const char* clip) {
        auto* audio = engine::Engine::Get().FindService<engine::AudioSystem>();
        return audio ? audio->PlayCount(clip) : -1;
    }

    const test_support::TempDataFolder folder_{"upgrade"};
    // Kept because a hidden object is not found by name, and the tests need the panel while it is
    // closed.
    engine::GameObject* panel_ = nullptr;
    std::shared_ptr<engine::Sprite> police_, mob_;
};

}  // namespace

TEST_F(UpgradeScreen, ShowsEveryRegularCharacterWithItsOwnedLevelAndFaction) {
    Save().Type = TeamType::USPolice;
    // UpgradeID counts from 0, so 2 is the third level: health 140.5, the label LEVEL 3/4, and 400
    // gems for the level at index 3.
    Save().CharacterIDs[0].UpgradeID = 2;
    Save().Gems = 120;
    Open();
    EXPECT_NE(Panel(0), nullptr);
    EXPECT_NE(Panel(1), nullptr);
    EXPECT_EQ(Panel(2), nullptr) << "the epic character has no upgrade panel";
    EXPECT_EQ(UpgradeCharacters::Instance()->Info.size(), 2u);
    EXPECT_EQ(PanelText(0, "TroopName"), "Alpha");
    EXPECT_EQ(PanelText(0, "Health"), "140.5");
    EXPECT_EQ(PanelText(0, "Damage"), "14.05");
    EXPECT_EQ(PanelText(0, "Speed"), "3.5");
    EXPECT_EQ(PanelText(0, "Level"), "LEVEL 3/4");
    EXPECT_EQ(
        Panel(0)->transform()->Find("Icon")->gameObject()->GetComponent<engine::Image>()->sprite,
        police_);
    EXPECT_EQ(Label(Button(0)), "400") << "the price of the level after the owned one";
    EXPECT_EQ(TextOf("UpgradeGems"), "120");
    // Beta owns the first of two levels: one upgrade left, at 50.
    EXPECT_EQ(Label(Button(1)), "50");
    EXPECT_TRUE(Button(1)->interactable);
}

TEST_F(UpgradeScreen, EachClickBuysOneLevelChargesOnceAndSaves) {
    Save().Type = TeamType::Mob;
    // Pays for exactly two upgrades: 500 - 200 leaves 300, and 300 - 300 leaves 0.
    Save().Gems = 500;
    Open();
    EXPECT_EQ(Label(Button(0)), "200");
    EXPECT_EQ(
        Panel(0)->transform()->Find("Icon")->gameObject()->GetComponent<engine::Image>()->sprite,
        mob_);
    Button(0)->onClick.Invoke();
    EXPECT_EQ(Save().CharacterIDs[0].UpgradeID, 1);
    EXPECT_EQ(Save().Gems, 300);
    EXPECT_EQ(Label(Button(0)), "300");
    EXPECT_EQ(TextOf("UpgradeGems"), "300");
    EXPECT_EQ(PanelText(0, "Health"), "120");
    EXPECT_EQ(PanelText(0, "Level"), "LEVEL 2/4");
    EXPECT_EQ(Plays("Upgrade"), 1);
    EXPECT_EQ(Plays("Max"), 0);
    // Read between the two purchases, so the first one must have been saved on its own. Beta's
    // entry shows that the click touched only Alpha.
    const SaveData disk = OnDisk();
    EXPECT_EQ(disk.Gems, 300);
    EXPECT_EQ(disk.CharacterIDs[0].UpgradeID, 1);
    EXPECT_EQ(disk.CharacterIDs[1].UpgradeID, 0);

    // The re-bound button buys the next level, not the same one again.
    Button(0)->onClick.Invoke();
    EXPECT_EQ(Save().CharacterIDs[0].UpgradeID, 2);
    // The second upgrade costs exactly what is left, so a balance equal to the price must be
    // accepted.
    EXPECT_EQ(Save().Gems, 0);
    EXPECT_EQ(Label(Button(0)), "400");
    EXPECT_EQ(OnDisk().CharacterIDs[0].UpgradeID, 2);
}

TEST_F(UpgradeScreen, TheLastLevelTurnsTheButtonIntoMaxWithTheMaxSound) {
    // One step below Alpha's last level, index 3. The click costs 400, which takes 1000 gems down
    // to 600.
    Save().CharacterIDs[0].UpgradeID = 2;
    Save().Gems = 1000;
    Open();
    Button(0)->onClick.Invoke();
    EXPECT_EQ(Save().CharacterIDs[0].UpgradeID, 3);
    EXPECT_EQ(Save().Gems, 600);
    EXPECT_EQ(Label(Button(0)), "MAX");
    EXPECT_FALSE(Button(0)->interactable);
    // Reaching the last level plays Max in place of Upgrade, not in addition to it.
    EXPECT_EQ(Plays("Max"), 1);
    EXPECT_EQ(Plays("Upgrade"), 0);
    // A click that still arrives buys nothing more and charges nothing.
    Button(0)->onClick.Invoke();
    EXPECT_EQ(Save().CharacterIDs[0].UpgradeID, 3);
    EXPECT_EQ(Save().Gems, 600);
    EXPECT_EQ(OnDisk().Gems, 600);
}

TEST_F(UpgradeScreen, ACharacterAtItsLastLevelOpensAsMax) {
    // Beta has two levels, so index 1 is already its last and there is no next price to show.
    Save().CharacterIDs[1].UpgradeID = 1;
    Open();
    EXPECT_EQ(Label(Button(1)), "MAX");
    EXPECT_FALSE(Button(1)->interactable);
    // With no listener bound, even a direct Invoke has nothing to call.
    EXPECT_EQ(Button(1)->onClick.listenerCount(), 0);
}

TEST_F(UpgradeScreen, TooFewGemsShowsTheNoticeChangesNothingAndStillSaves) {
    // Below Alpha's first upgrade price of 200, yet above zero, so a wrong charge would show in
    // the balance.
    Save().Gems = 150;
    Open();
    // The notice starts hidden, so it is reached through the panel's transform and not by a global
    // name search.
    engine::GameObject* notice = panel_->transform()->Find("NotEnoughGems")->gameObject();
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->activeSelf());
    // Deleting the file first means that its presence after the click can only come from the
    // refusal's own save.
    std::filesystem::remove(Tarn_SaveLoad::GetSavePath());
    Button(0)->onClick.Invoke();
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_EQ(Save().Gems, 150);
    EXPECT_EQ(Save().CharacterIDs[0].UpgradeID, 0);
    EXPECT_EQ(Label(Button(0)), "200");
    // A refusal must leave the button usable, so that the player can try again once there are
    // enough gems.
    EXPECT_TRUE(Button(0)->interactable);
    EXPECT_EQ(Plays("Upgrade"), 1) << "the refusal plays the upgrade sound as well";
    ASSERT_TRUE(std::filesystem::exists(Tarn_SaveLoad::GetSavePath())) << "saved after a refusal";
    EXPECT_EQ(OnDisk().Gems, 150);
}

TEST_F(UpgradeScreen, ClosingTheScreenAndComingBackShowsTheGemsEarnedMeanwhile) {
    Save().Gems = 500;
    Open();
    Button(0)->onClick.Invoke();
    engine::GameObject::Find("CloseUpgrades")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(panel_->activeSelf());
    // The balance is now 500 - 200 + 10 = 310, and the panel was closed while it changed.
    // Reopening has to read it again.
    Save().Gems += 10;  // the offer wall's reward, say
    panel_->SetActive(true);
    Frames(1);
    EXPECT_EQ(TextOf("UpgradeGems"), "310");
    EXPECT_EQ(Label(Button(0)), "300") << "the screen is built once per visit";
    // Still two entries after the second opening. Building the list again on reopening would have
    // added duplicates.
    EXPECT_EQ(UpgradeCharacters::Instance()->Info.size(), 2u);
}

// The hints decide on their first frame; the answer is saved once and never asked again.
TEST_F(UpgradeScreen, TheUpgradeHintShowsOnLevelFiveOutsideSandboxUntilAnswered) {
    // The first row meets all the conditions, and the others each break one of them: the level on
    // either side of 5, sandbox mode, or an earlier answer. A failing row therefore points to a
    // single condition.
    struct Case {
        int level;
        bool sandbox;
        bool answered;
        bool shown;
    };
    const Case cases[] = {{5, false, false, true},
                          {4, false, false, false},
                          {6, false, false, false},
                          {5, true, false, false},
                          {5, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " sandbox " << c.sandbox
                                        << " answered " << c.answered);
        GameManager::Instance().CurrentLevel = c.level;
        GameManager::Instance().Sandbox = c.sandbox;
        Save().UpgradeFirst = c.answered;
        // A new hint is needed for each row because the decision is made on its first frame. The
        // level, sandbox flag and answer have to be set before that frame runs.
        auto* hint = engine::GameObject::Create("UpgradeTroops")->AddComponent<UpgradeTroops>();
        Frames(1);
        EXPECT_EQ(hint->gameObject()->activeSelf(), c.shown);
        // The frame after Destroy lets the removal take effect before the next row creates an
        // object with the same name.
        engine::Destroy(hint->gameObject());
        Frames(1);
    }
    // The loop ended on an answered row, so the showing conditions are restored before the answer
    // itself is tested.
    GameManager::Instance().CurrentLevel = 5;
    GameManager::Instance().Sandbox = false;
    Save().UpgradeFirst = false;
    auto* hint = engine::GameObject::Create("UpgradeTroops")->AddComponent<UpgradeTroops>();
    Frames(1);
    // Yes hides the hint and writes the answer to disk. Level and sandbox still qualify
    // afterwards, so the false from ShouldShow comes from the saved answer alone.
    hint->Yes();
    EXPECT_FALSE(hint->gameObject()->activeSelf());
    EXPECT_TRUE(OnDisk().UpgradeFirst);
    EXPECT_FALSE(UpgradeTroops::ShouldShow());
}

TEST_F(UpgradeScreen, TheEpicHintShowsFromFiveHundredGemsUntilAnswered) {
    struct Case {
        int gems;
        bool sandbox;
        bool answered;
        bool shown;
    };
    // The threshold includes 500, while 499 is too few. The 900 row shows that, unlike the level
    // for the upgrade hint, the gems only need a minimum.
    const Case cases[] = {{500, false, false, true},
                          {499, false, false, false},
                          {900, false, false, true},
                          {500, true, false, false},
                          {500, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gems " << c.gems << " sandbox " << c.sandbox
                                        << " answered " << c.answered);
        Save().Gems = c.gems;
        GameManager::Instance().Sandbox = c.sandbox;
        Save().FirstEpic = c.answered;
        auto* hint = engine::GameObject::Create("UnlockEpicFirst")->AddComponent<UnlockEpicFirst>();
        Frames(1);
        EXPECT_EQ(hint->gameObject()->activeSelf(), c.shown);
        engine::Destroy(hint->gameObject());
        Frames(1);
    }
    Save().Gems = 500;
    GameManager::Instance().Sandbox = false;
    Save().FirstEpic = false;
    auto* hint = engine::GameObject::Create("UnlockEpicFirst")->AddComponent<UnlockEpicFirst>();
    Frames(1);
    // The gems stay at 500, so the answer stored in FirstEpic is what stops the hint from showing
    // again.
    hint->Yes();
    EXPECT_TRUE(OnDisk().FirstEpic);
    EXPECT_FALSE(UnlockEpicFirst::ShouldShow());
}

TEST_F(UpgradeScreen, TheUpgradeHintsButtonOpensTheScreen) {
    // Set before the panel is built, because the hint created along with it checks the level on
    // its first frame.
    GameManager::Instance().CurrentLevel = 5;
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    // The panel is deliberately not activated here. Opening it is the job of the hint's button,
    // checked at the end.
    panel_ = BuildUpgradePanel(canvas->transform());
    Frames(1);
    engine::GameObject* hint = engine::GameObject::Find("UpgradeTroops");
    ASSERT_TRUE(hint && hint->activeSelf());
    EXPECT_EQ(engine::GameObject::Find("UnlockEpicFirst"), nullptr) << "hidden with 0 gems";
    // One click has three effects: the hint closes, the upgrade panel opens and the answer is
    // recorded, so the hint does not come back.
    engine::GameObject::Find("UpgradeTroopsYes")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_TRUE(panel_->activeSelf());
    EXPECT_TRUE(Save().UpgradeFirst);
}

TEST_F(UpgradeScreen, TheCatalogueReportListsEveryCharacterAndLevel) {
    // A process that starts with the report: the lists are filled after it.
    SaveData::Instance.reset();
    std::filesystem::remove(Tarn_SaveLoad::GetSavePath());
    // Together with the dropped record and the deleted file, this undoes the loading done in
    // SetUp, so the demo component has to load the game itself.
    GameManager::ResetForTests();
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    auto* demo = engine::GameObject::Create("GameMetaDemo")->AddComponent<GameMetaDemo>();
    // Assigned before the first frame, since that is when the report is written into this text.
    demo->LogText = engine::UiFactory::CreateText(canvas->transform(), "LogText", "", 12, {});
    Frames(1);
    const std::string text = demo->LogText->text;
    EXPECT_EQ(
        text.rfind("{(<color=black>0</color>) Name : <color=black>Alpha</color>, "
                   "Character Type : <color=black>Ranged</color>, "
                   "Purchase Type : <color=black>None</color>, "
                   "Required Rank : <color=black>None</color>, "
                   "Upgrade Level (<color=black>0</color>)"
                   "Health : <color=black>100</color>, Damage : <color=black>10</color>, "
                   "Speed : <color=black>3.5</color>, Coins Price : <color=black>10</color>, "
                   "Gems Price : <color=black>0</color>, Upgrade Level (<color=black>1</color>)",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find("Health : <color=black>140.5</color>"), std::string::npos);
    EXPECT_NE(text.find("(<color=black>2</color>) Name : <color=black>Omega</color>, Character "
                        "Type : <color=black>Epic</color>, Purchase Type : <color=black>Gems"
                        "</color>, Required Rank : <color=black>Three</color>"),
              std::string::npos);
    // One opening brace per character, so 3 stands for Alpha, Beta and Omega with none skipped or
    // repeated.
    EXPECT_EQ(std::count(text.begin(), text.end(), '{'), 3);
    EXPECT_EQ(text.substr(text.size() - 3), "}\n\n");
    ASSERT_TRUE(SaveData::Instance);
    // The catalogue is split by type when the lists are filled: Alpha and Beta go to the regular
    // list, and Omega goes to the epic one.
    EXPECT_EQ(SaveData::Instance->CharacterIDs.size(), 2u);
    EXPECT_EQ(OnDisk().EpicCharacters.size(), 1u);

    // Capturing starts after the report, so the single error counted below can only come from the
    // three calls that follow.
    engine::LogCapture log;
    demo->IsUpgradeAvailable(0);
    demo->GetSpecificCharacterMeta(0);
    demo->GetSpecificCharacterMeta(2);  // the epic has one level only
    EXPECT_TRUE(log.Contains("True", engine::LogLevel::Info));
    EXPECT_TRUE(log.Contains("Alpha", engine::LogLevel::Info));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}
