// The MASS BATTLE mode: its setup (counts, painted rectangles, limits), presets in the data folder,
// the scene built from a setup and fought through its FIGHT button, and (under Xvfb) a picture
// of 2,000 against 2,000 that shows both armies.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "content/BattleCommand.h"
#include "content/MassBattle.h"
#include "engine/core/GameObject.h"
#include "engine/data/Files.h"
#include "engine/input/Input.h"
#include "engine/render/GlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/units/NPCBehaviour.h"
#include "tests/support/GameSceneTest.h"

using namespace game;

namespace {

// Three hundred of these frames make one second of game time, so the frame counts below convert
// directly: 300 is a second and 600 is two.
constexpr float kFrame = 1.0f / 300.0f;

// The setup returned by PendingMassBattle() is shared state that the scene builds from and the
// panel's buttons edit, so the fixture empties it on both sides of each test. The helpers drive
// the scene from outside: advance frames, invoke a button by its object name, and count the units
// standing for a team.
class MassBattleTest : public test_support::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        RegisterMassBattleScene();
        PendingMassBattle() = {};
    }
    void TearDown() override {
        // Cleared here as well, so that an army set up by one test cannot be stood by the next
        // scene that reads the shared setup.
        PendingMassBattle() = {};
        GameSceneTest::TearDown();
    }
    static int Id(const char* name) { return FindPlayableCharacter(name); }
    static void Frames(int n) { engine::Engine::Get().RunFrames(n, kFrame); }
    // Invokes the button's handler directly, without pointer events or a hit test, so the button's
    // place on the screen doesn't matter. A missing object ends only this helper, and the test
    // that called it runs on.
    static void Click(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        go->GetComponent<engine::Button>()->onClick.Invoke();
    }
    // Looks at root objects only; a unit parented under another object would not be counted.
    static int Units(NPCTeams team) {
        int n = 0;
        for (const engine::GameObject* root : engine::Engine::Get().Roots())
            if (const auto* u = root->GetComponent<NPCBehaviour>(); u && u->Team == team) ++n;
        return n;
    }
};

TEST_F(MassBattleTest, RanksAndPaintedRectanglesStandOnTheirOwnHalf) {
    MassArmy army;
    army.Ranks = {{Id("Rifleman"), 0, 130}};
    // The corners may come in either order: here the first z is the nearer one. With cells 2
    // apart, x runs -10, -8 ... 8 (10 would pass the edge at 9) and z runs -40, -38 ... -30, which
    // gives 10 x 6.
    army.Areas = {{Id("Brawler"), 1, -10.0f, -30.0f, 9.0f, -40.0f}};  // 10 x 6 cells
    EXPECT_EQ(AreaCount(army.Areas[0]), 60);
    EXPECT_EQ(ArmyCount(army), 190);
    for (NPCTeams team : {NPCTeams::TeamA, NPCTeams::TeamB}) {
        // Ranked units come first in the result and painted ones after them, so indices 0 to 129
        // are the ranks and 130 to 189 the rectangle.
        const std::vector<MassSlot> slots = MassArmySlots(army, team, std::nullopt);
        ASSERT_EQ(slots.size(), 190u);
        // Team A stands on negative z and team B on positive z. Only the ranks are mirrored by
        // this sign; the painted rectangle keeps its own coordinates for both teams.
        const float side = team == NPCTeams::TeamA ? -1.0f : 1.0f;
        // Ranks of 60 from the front line back, centred; the last rank (10) centred too.
        EXPECT_FLOAT_EQ(slots[0].Position.z, side * 0.5f * kMassFrontGap);
        // A full rank of 60 at 2 apart spans 59 x 2 = 118, so centring starts it at -59.
        EXPECT_FLOAT_EQ(slots[0].Position.x, -59.0f);
        // Index 120 opens the third rank, which holds the remaining 130 - 120 = 10 units: 9 x 2 =
        // 18 wide, so it starts at -9.
        EXPECT_FLOAT_EQ(slots[120].Position.x, -9.0f);
        EXPECT_FLOAT_EQ(slots[129].Position.z, side * (0.5f * kMassFrontGap + 2 * kMassSpacing));
        EXPECT_EQ(slots[130].CharacterId, Id("Brawler"));
        EXPECT_EQ(slots[130].UpgradeId, 1);
        EXPECT_FLOAT_EQ(slots[130].Position.x, -10.0f);
        // The last painted unit is in the sixth row, five spacings up from the lowest z: -40 + 10
        // = -30. Rows are filled from the low z, whichever corner was given first.
        EXPECT_FLOAT_EQ(slots[189].Position.z, -40.0f + 5 * kMassSpacing);
    }
    // A city lane is narrower: ranks of 16.
    EXPECT_FLOAT_EQ(MassArmySlots(army, NPCTeams::TeamA, BattlefieldKind::Park)[16].Position.z,
                    -(0.5f * kMassFrontGap + kMassSpacing));
}

TEST_F(MassBattleTest, TheCheckRefusesWhatCannotBeFought) {
    struct Case {
        const char* why;
        MassBattleSetup setup;
        bool ok;
    };
    const int rifleman = Id("Rifleman");
    MassBattleSetup full;
    // Exactly the maximum must pass, which pins the limit as inclusive.
    full.A.Ranks = {{rifleman, 0, kMassBattleMaxPerSide}};
    MassBattleSetup over = full;
    // A rectangle whose corners coincide still holds one cell, so this adds a single unit to the
    // full side and shows that ranks and areas count towards the same limit.
    over.A.Areas = {{rifleman, 0, 0, -20, 0, -20}};  // one more
    MassBattleSetup city = full;
    city.Battlefield = BattlefieldKind::Street;
    MassBattleSetup wrongHalf;
    // Negative z is team A's ground, so the same rectangle would be on the right half for side A.
    wrongHalf.B.Areas = {{rifleman, 0, -5, -10, 5, -20}};
    MassBattleSetup unknown;
    unknown.A.Ranks = {{9999, 0, 5}};
    MassBattleSetup noLevel;
    noLevel.B.Ranks = {{rifleman, 7, 5}};
    for (const Case& c : {Case{"a full side", full, true}, Case{"one too many", over, false},
                          Case{"more than a lane holds", city, false},
                          Case{"painted on the enemy's half", wrongHalf, false},
                          Case{"an unknown character", unknown, false},
                          Case{"a level the catalogue has not", noLevel, false}}) {
        std::string error;
        EXPECT_EQ(CheckMassBattle(c.setup, error), c.ok) << c.why;
        // The message must be filled exactly when the check refuses, so a caller may rely on
        // either the result or the text.
        EXPECT_EQ(error.empty(), c.ok) << c.why << ": " << error;
    }
}

TEST_F(MassBattleTest, PresetsRoundTripThroughTheDataFolderAndBadOnesAreRefused) {
    MassBattleSetup setup;
    setup.A.Ranks = {{Id("Rifleman"), 2, 400}, {Id("Brawler"), 0, 100}};
    setup.B.Areas = {{Id("Shotgunner"), 0, -20.0f, 12.0f, 20.0f, 30.0f}};
    setup.Battlefield = std::nullopt;
    // Larger than 2147483647, so the seed would not survive a trip through a signed 32-bit number.
    setup.Seed = 4000000000u;
    std::string error;
    ASSERT_TRUE(SaveMassBattlePreset(2, setup, error)) << error;
    MassBattleSetup park = setup;
    park.Battlefield = BattlefieldKind::Park;
    park.A.Ranks = {{Id("Handgunner"), 0, 10}};
    // An army with no units must also come back from the file equal to what was saved.
    park.B = {};
    ASSERT_TRUE(SaveMassBattlePreset(3, park, error)) << error;
    EXPECT_EQ(LoadMassBattlePreset(2, error), setup);
    EXPECT_EQ(LoadMassBattlePreset(3, error), park);
    // Slot 1 has not been written yet. An unused slot is reported as empty, while 0 and 4 below
    // lie outside the slots altogether.
    EXPECT_FALSE(LoadMassBattlePreset(1, error));
    EXPECT_NE(error.find("empty"), std::string::npos);
    EXPECT_FALSE(SaveMassBattlePreset(4, setup, error));
    EXPECT_FALSE(LoadMassBattlePreset(0, error));

    // A tampered file: an army text that names nobody is refused, the other preset still loads.
    const auto path = engine::DataFolder::Path() / kMassBattlePresetFile;
    std::string text = *engine::Files::ReadAllText(path);
    const size_t at = text.find("Handgunner:10");
    ASSERT_NE(at, std::string::npos);
    // The 13 characters replaced are the whole of "Handgunner:10". Only preset 3 uses that
    // character, so preset 2 is left untouched.
    text.replace(at, 13, "Nobody:10");
    ASSERT_TRUE(engine::Files::WriteAllText(path, text));
    EXPECT_FALSE(LoadMassBattlePreset(3, error));
    EXPECT_NE(error.find("Nobody"), std::string::npos) << error;
    EXPECT_EQ(LoadMassBattlePreset(2, error), setup);
    // A file that is not JSON at all: loading says so; saving writes it anew.
    ASSERT_TRUE(engine::Files::WriteAllText(path, "{ not json"));
    EXPECT_FALSE(LoadMassBattlePreset(2, error));
    EXPECT_TRUE(SaveMassBattlePreset(1, park, error)) << error;
    EXPECT_EQ(LoadMassBattlePreset(1, error), park);
}

TEST_F(MassBattleTest, TheSceneStandsTheSetupAndFightsItThroughItsFightButton) {
    PendingMassBattle().A.Ranks = {{Id("Rifleman"), 0, 40}};
    PendingMassBattle().B.Ranks = {{Id("Brawler"), 0, 30}};
    PendingMassBattle().B.Areas = {{Id("Brawler"), 0, -4.0f, 20.0f, 4.0f, 24.0f}};  // 5 x 3
    ASSERT_TRUE(engine::SceneManager::LoadScene(kMassBattleSceneName));
    // A few frames are run because a requested load takes effect at the end of a frame, not inside
    // the call.
    Frames(3);
    EXPECT_EQ(Units(NPCTeams::TeamA), 40);
    // 30 in ranks plus 15 painted: x from -4 to 4 gives 5 columns and z from 20 to 24 gives 3
    // rows.
    EXPECT_EQ(Units(NPCTeams::TeamB), 45);

    // The panel's buttons change the setup, and the scene stands the new one.
    Click("MassAdd10B");
    Frames(3);
    EXPECT_EQ(ArmyCount(PendingMassBattle().B), 55);
    EXPECT_EQ(Units(NPCTeams::TeamB), 55);
    Click("MassSeedUp");
    Frames(3);
    EXPECT_EQ(PendingMassBattle().Seed, 2u);

    ASSERT_NE(NPCManager::Instance(), nullptr);
    EXPECT_EQ(NPCManager::Instance()->TeamACount, 40);
    EXPECT_EQ(NPCManager::Instance()->TeamBCount, 55);
    Click("StartBattle");
    EXPECT_TRUE(GameManager::Instance().BattleStarted);
    NPCManager* manager = NPCManager::Instance();
    ASSERT_NE(manager, nullptr);
    // Each round is one second of game time, so the fight has at most 120 seconds to empty one
    // side and stops early once it does.
    for (int s = 0; s < 120 && manager->TeamACount > 0 && manager->TeamBCount > 0; ++s) Frames(300);
    EXPECT_TRUE(manager->TeamACount == 0 || manager->TeamBCount == 0)
        << manager->TeamACount << " v " << manager->TeamBCount;
}

TEST_F(MassBattleTest, ADragPaintsARectangleOnTheSidesOwnHalfShowingItsCount) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(kMassBattleSceneName));
    Frames(3);
    Click("MassPaintA");
    auto send = [](engine::InputEvent::Kind kind, engine::Vector2 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.position = at;
        engine::Input::QueueEvent(e);
    };
    // From the lower middle of the window (team A's ground) up past the front line.
    send(engine::InputEvent::Kind::MouseMove, {600, 120});
    send(engine::InputEvent::Kind::MouseDown, {600, 120});
    Frames(2);
    send(engine::InputEvent::Kind::MouseMove, {760, 420});
    Frames(2);
    const engine::GameObject* count = engine::GameObject::Find("MassPaintCount");
    ASSERT_NE(count, nullptr);
    // Read while the button is still held, because the label belongs to the drag in progress; it
    // is compared below with the area that the release stores.
    const std::string shown = count->GetComponent<engine::Text>()->text;
    EXPECT_FALSE(shown.empty());
    send(engine::InputEvent::Kind::MouseUp, {760, 420});
    Frames(3);
    const MassArmy& a = PendingMassBattle().A;
    ASSERT_EQ(a.Areas.size(), 1u);
    // The label starts with the number, followed by a space, so the text before the first space
    // must equal the stored area's count.
    EXPECT_EQ(shown.substr(0, shown.find(' ')), std::to_string(AreaCount(a.Areas[0])));
    EXPECT_GT(AreaCount(a.Areas[0]), 4);
    // Team A's ground ends at half the front gap on the negative side. The drag went beyond it, so
    // the larger z of the two corners shows whether the rectangle was cut back.
    EXPECT_LE(std::max(a.Areas[0].Z0, a.Areas[0].Z1), -0.5f * kMassFrontGap);  // clamped
    EXPECT_EQ(Units(NPCTeams::TeamA), AreaCount(a.Areas[0]));
}

// Under Xvfb (mass_battle_under_xvfb): the battle camera over 2,000 against 2,000, drawn.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
};

TEST_F(MassBattleTest, GlTwoThousandASideShowBothArmiesOnTheField) {
    engine::WindowDesc desc;
    desc.hidden = true;
    std::string why;
    std::unique_ptr<engine::GlWindow> window = engine::GlWindow::Open(desc, &why);
    if (!window) {
        // With this variable set, a missing display fails the test instead of skipping it, so a
        // run that is meant to draw cannot pass without drawing.
        if (std::getenv("SKIRMISH_REQUIRE_GL")) FAIL() << "no GL window under xvfb: " << why;
        GTEST_SKIP() << "no display: " << why;
    }
    engine::EngineSettings windowed;
    windowed.Headless = false;
    engine::Engine::Reset(windowed);
    window->RefreshScreenSize();
    PendingMassBattle().A.Ranks = {{Id("Rifleman"), 0, 1000}, {Id("Brawler"), 0, 1000}};
    PendingMassBattle().B.Ranks = {{Id("Brawler"), 0, 1000}, {Id("Shotgunner"), 0, 1000}};
    ASSERT_TRUE(engine::SceneManager::LoadScene(kMassBattleSceneName));
    // Game frames as the window runs them between presented frames: not drawn.
    auto run = [](int frames) {
        for (int i = 0; i < frames; ++i) engine::Engine::Get().Frame(kFrame, false);
    };
    run(3);
    ASSERT_EQ(Units(NPCTeams::TeamA), 2000);
    ASSERT_EQ(Units(NPCTeams::TeamB), 2000);
    Click("StartBattle");
    run(600);
    const char* keep = std::getenv("SKIRMISH_MASS_SHOT");  // to look at it
    const auto path = keep ? std::filesystem::path(keep) : folder_ / "mass.png";
    // This only requests the picture; the drawn frame that follows writes it, which is why the
    // result is checked after that frame.
    engine::RenderSystem::Get().CaptureScreenshot(path.string());
    engine::Engine::Get().Frame(kFrame);
    window->Swap();
    ASSERT_TRUE(engine::RenderSystem::Get().lastScreenshotWritten());
    // With 4,000 units on the field, this bound holds only if many units share a draw call.
    EXPECT_LE(engine::RenderSystem::Get().Stats().drawCalls, 200);

    Picture img;
    int n = 0;
    // Asking for 4 channels fixes the layout at four bytes a pixel, whatever the file holds, and
    // the indexing below depends on it.
    stbi_uc* data = stbi_load(path.string().c_str(), &img.w, &img.h, &n, 4);
    ASSERT_NE(data, nullptr);
    img.px.assign(data, data + static_cast<size_t>(img.w) * img.h * 4);
    stbi_image_free(data);
    // Police navy (blue well above red and green) and the Mob's charcoal suits and red ties
    // (dark, grey or red, unlike the green ground), counted over the field below the horizon.
    int navy = 0, mob = 0;
    for (int y = img.h / 3; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = &img.px[(static_cast<size_t>(y) * img.w + x) * 4];
            const int r = p[0], g = p[1], b = p[2];
            // For example (40, 50, 90) counts: 90 is above both 40 + 35 and 50 + 25. Such a pixel
            // can be neither grey nor red below, so no pixel is counted for both sides.
            if (b > 50 && b < 150 && r < 70 && b > r + 35 && b > g + 25) ++navy;
            // Requiring green not to exceed red keeps dark grass out: (50, 48, 46) is grey, (50,
            // 56, 48) is not.
            const bool grey = std::abs(r - g) < 14 && std::abs(g - b) < 14 && r < 80 && g <= r;
            const bool red = r > 90 && r > g + 50 && r > b + 50;
            if (grey || red) ++mob;
        }
    RecordProperty("navy", navy);
    RecordProperty("mob", mob);
    EXPECT_GT(navy, 8000) << "police pixels";
    EXPECT_GT(mob, 8000) << "mob pixels";
    // The engine is reset while the window is still open, and the window is closed only
    // afterwards.
    engine::Engine::Reset();
    window.reset();
    engine::Screen::Reset();
}

}  // namespace
