/*
 * Checks that font loading falls back when a file cannot be used, and that the debug overlay
 * reacts to its key and formats its figures. The font tests build into an atlas of their own and
 * judge the result by return value, font count and captured warnings. The overlay test drives the
 * shared Engine with scripted input, so it resets the Engine before and after.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Font.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/UiPainter.h"

using namespace engine;

TEST(UiFont, MissingOrBrokenFontFallsBackToTheBuiltInOneWithAWarning) {
    auto junk = std::filesystem::temp_directory_path() / "skirmish-not-a-font.ttf";
    {
        // The inner scope closes the stream, so the text is on disk before the atlas builder opens
        // the file.
        std::ofstream out(junk, std::ios::binary);
        out << "this is not a TrueType file at all";
    }
    // The first path cannot be opened; the second opens but holds no font. Both must end the same
    // way.
    for (std::string path : {std::string("/nonexistent/DejaVuSans.ttf"), junk.string()}) {
        SCOPED_TRACE(path);
        LogCapture log;
        ImFontAtlas atlas;
        std::vector<char> bytes;
        EXPECT_FALSE(UiFonts::BuildAtlas(path, atlas, bytes));
        // Stops here when nothing was logged, because the next line reads the first entry.
        ASSERT_EQ(log.CountLevel(LogLevel::Warning), 1);
        EXPECT_NE(log.Lines()[0].Text.find(path), std::string::npos);
        ASSERT_EQ(atlas.Fonts.Size, 1);
        // The built-in font still measures and draws text.
        EXPECT_GT(atlas.Fonts[0]->CalcTextSizeA(13.0f, 1e30f, 0.0f, "Fight").x, 10.0f);
    }
    std::filesystem::remove(junk);
}

TEST(UiFont, DejaVuIsBakedAtSeveralSizes) {
    // Without the font, BuildAtlas would take the fallback and return false, as in the test above.
    if (!std::filesystem::exists(kDefaultFontPath))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    LogCapture log;
    ImFontAtlas atlas;
    std::vector<char> bytes;
    EXPECT_TRUE(UiFonts::BuildAtlas(kDefaultFontPath, atlas, bytes));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    EXPECT_EQ(atlas.Fonts.Size, 3);
    // The nearest larger size is picked for drawing.
    EXPECT_EQ(UiFonts::Pick(20.0f)->FontSize, 32.0f);
    // No baked size reaches 200, so the largest one is returned.
    EXPECT_EQ(UiFonts::Pick(200.0f)->FontSize, 64.0f);
}

TEST(DebugOverlayTest, F1TogglesItAndItShowsTheCounters) {
    Engine::Reset(EngineSettings{});
    DebugOverlay::SetCounter("Units", [] { return 42LL; });
    EXPECT_FALSE(DebugOverlay::visible());
    Input::Play(ScriptedInput().Key(0.0f, KeyCode::F1));
    Engine::Get().RunFrames(3, 0.02f);
    EXPECT_TRUE(DebugOverlay::visible());
    // The application loop reports each presented frame: its wall time and what the clock did.
    DebugOverlay::PresentedFrame presented;
    // 0.02 seconds gives the 20.0 ms in the text, and 1 / 0.02 the 50 fps.
    presented.Seconds = 0.02f;
    presented.GameFrames = 6;
    presented.Speed = 2.0f;
    presented.GameToWall = 1.5f;
    presented.FallingBehind = true;
    DebugOverlay::SetPresentedFrame(presented);
    std::string text = DebugOverlay::Describe();
    EXPECT_NE(text.find("Frame 20.0 ms (50 fps)"), std::string::npos) << text;
    EXPECT_NE(text.find("Game 1.50x wall at speed 2x (6 game frames)  slowed down"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Objects "), std::string::npos);
    EXPECT_NE(text.find("Units 42"), std::string::npos);
    Input::Play(ScriptedInput().Key(0.0f, KeyCode::F1));
    Engine::Get().RunFrames(3, 0.02f);
    EXPECT_FALSE(DebugOverlay::visible());
    DebugOverlay::SetCounter("Units", nullptr);
    // The overlay is hidden by now, so Describe builds its text whether or not it is shown.
    EXPECT_EQ(DebugOverlay::Describe().find("Units"), std::string::npos);
    Engine::Reset(EngineSettings{});
}
