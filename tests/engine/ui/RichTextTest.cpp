/*
 * Pins down how markup text is split into runs of one style, and how the tags are stripped again.
 * A table compares whole run lists against a grey base colour that no tag in it produces, so
 * inherited and tagged colours can't be confused. Further tests cover bold, size, stripping and
 * very long input.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

using namespace engine;

namespace {

const Color kBase{0.5f, 0.5f, 0.5f, 1.0f};
const Color kBlack{0, 0, 0, 1};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

struct Case {
    const char* Name;
    const char* Input;
    std::vector<RichTextRun> Expected;
};

}  // namespace

namespace engine {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of RichTextRun. Size is not printed, so runs that differ only there look alike in a failure
// message.
void PrintTo(const RichTextRun& r, std::ostream* os) {
    *os << "\"" << r.Text << "\" rgba(" << r.TextColor.r << "," << r.TextColor.g << ","
        << r.TextColor.b << "," << r.TextColor.a << ")" << (r.Bold ? " bold" : "");
}
}  // namespace engine

namespace {

RichTextRun Plain(const char* s) {
    return {s, kBase};
}
RichTextRun Colored(const char* s, Color c) {
    return {s, c};
}

}  // namespace

TEST(RichText, ParsesColourTagsAndShowsBrokenMarkupAsWritten) {
    // A closing tag pairs only with the innermost open one. In the "crossed" row, </color> arrives
    // while <b> is innermost and becomes text, then </b> closes the bold; <color=red> is left
    // unclosed, so it is shown literally and its colour is not applied. In the #RRGGBBAA row the
    // alpha byte 80 is 128, giving 128 / 255, about 0.5.
    const std::vector<Case> cases = {
        {"no markup", "Health : 100", {Plain("Health : 100")}},
        {"named colour",
         "(<color=black>3</color>) Name",
         {Plain("("), Colored("3", kBlack), Plain(") Name")}},
        {"quoted and upper case", "<color=\"RED\">x</color>", {Colored("x", kRed)}},
        {"#RRGGBB", "<color=#0000ff>x</color>", {Colored("x", kBlue)}},
        {"#RRGGBBAA", "<color=#FF000080>x</color>", {Colored("x", {1, 0, 0, 128 / 255.0f})}},
        {"nested colours",
         "<color=red>a<color=blue>b</color>c</color>",
         {Colored("a", kRed), Colored("b", kBlue), Colored("c", kRed)}},
        {"never closed", "<color=red>abc", {Plain("<color=red>abc")}},
        {"close without open", "abc</color>", {Plain("abc</color>")}},
        {"unknown colour", "<color=reddish>a</color>", {Plain("<color=reddish>a</color>")}},
        {"bad hex length", "<color=#12345>a</color>", {Plain("<color=#12345>a</color>")}},
        {"bad hex digit", "<color=#12345g>a</color>", {Plain("<color=#12345g>a</color>")}},
        {"unknown tag", "<blink>a</blink>", {Plain("<blink>a</blink>")}},
        // Tags that cross: the pair that still nests applies, the other is shown as written.
        {"out of order", "<b><color=red>a</b></color>", {Plain("<b>"), Colored("a</b>", kRed)}},
        {"crossed",
         "<color=red><b>a</color></b>",
         {Plain("<color=red>"), {"a</color>", kBase, true}}},
        {"lone brackets", "a < b > c <", {Plain("a < b > c <")}},
        {"empty tag", "<>x</>", {Plain("<>x</>")}},
        {"open inside open", "<color=<color=red>x</color>", {Plain("<color="), Colored("x", kRed)}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ParseRichText(c.Input, kBase), c.Expected);
    }
}

TEST(RichText, BoldSizeAndStrippingKeepTheText) {
    // The space between the two tagged parts forms a run of its own, hence three runs.
    auto runs = ParseRichText("<b>Win</b> <size=30>big</size>", kBase);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].Bold);
    EXPECT_EQ(runs[1].Text, " ");
    EXPECT_EQ(runs[2].Size, 30.0f);
    EXPECT_EQ(StripRichText("Gems : <color=black>500</color>, <b>x"), "Gems : 500, <b>x");
}

TEST(RichText, SurvivesDeepAndHostileInput) {
    std::string deep;
    // Nests 5,000 levels around one letter. Levels without text of their own must yield no empty
    // runs, so a single red "x" remains.
    for (int i = 0; i < 5000; ++i) deep += "<color=red>";
    deep += "x";
    for (int i = 0; i < 5000; ++i) deep += "</color>";
    auto runs = ParseRichText(deep, kBase);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Text, "x");
    EXPECT_EQ(runs[0].TextColor, kRed);

    std::string junk;
    // Three pieces in turn spell "</color>=#ff>" over and over, so the input is full of closing
    // tags and stray brackets but never opens a tag.
    for (int i = 0; i < 2000; ++i) junk += (i % 3 == 0) ? "<" : (i % 3 == 1) ? "/color>" : "=#ff>";
    EXPECT_EQ(StripRichText(junk), junk);  // closing tags without openings stay text
}
