/*
 * Exercises an image-settings record: how its fields become a mask of filter ids, how flip and
 * turn steps combine into one state, and how the record is written to a registry and read back.
 * Storage tests mix the settings functions with raw registry calls, so the stored form is pinned
 * as well as the round trip. The settings functions report success as true, a raw Get as 0.
 * Registries are built inside each test, so no keys carry over.
 */
#include "pipeline/LuStdSettings.h"
#include "pipeline/LuFilterId.h"
#include "pipeline/SettingsStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace LuFunctions;
using Osp::App::AppRegistry;
using Osp::Base::String;
using Osp::Graphics::Rectangle;
using RF = LuStdSettings::LuRotateFlip;

namespace {

// dir is declared before reg, so it exists when the constructor needs its path and is destroyed
// last. ASSERT cannot be used in a constructor, so a failed Construct is recorded and the test
// goes on.
struct Registry
{
    TempDir dir;
    AppRegistry reg;
    Registry() { EXPECT_EQ(reg.Construct(dir.file("registry.sqlite")), Osp::Base::E_SUCCESS); }
};

std::vector<Rectangle> entries(const LuStdSettings& s)
{
    std::vector<Rectangle> out;
    Rectangle r;
    for (int i = 0; s.mNonReversible.GetAt(i, r) == 0; ++i) out.push_back(r);
    return out;
}

} // namespace

TEST(SettingsStore, WritesAddNewKeysAndSetExistingOnes)
{
    Registry r;
    EXPECT_TRUE(settingsWrite<int>("funX", 5, r.reg)); // Add path
    EXPECT_TRUE(settingsWrite<int>("funX", 7, r.reg)); // Set path
    int v = 0;
    EXPECT_TRUE(settingsLoad<int>("funX", v, r.reg));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(settingsWrite<String>("funS", String("a"), r.reg));
    EXPECT_TRUE(settingsWrite<String>("funS", String("b"), r.reg));
    String s;
    EXPECT_TRUE(settingsLoad<String>("funS", s, r.reg));
    EXPECT_EQ(s, String("b"));
    v = 3;
    EXPECT_FALSE(settingsLoad<int>("funMissing", v, r.reg));
    EXPECT_EQ(v, 3);
}

TEST(SettingsStore, OnlyZeroOrOneIsABool)
{
    Registry r;
    struct Case
    {
        int stored;
        bool loads;
        bool value;
    };
    // b starts as true, so 0 proves that a load writes, while 5 and -1 prove that a refused load
    // leaves the output alone.
    const Case cases[] = {{0, true, false}, {1, true, true}, {5, false, true}, {-1, false, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(settingsWrite<int>("filSHOWMODEHINT", c.stored, r.reg));
        bool b = true;
        EXPECT_EQ(settingsLoad("filSHOWMODEHINT", b, r.reg), c.loads) << c.stored;
        EXPECT_EQ(b, c.value) << c.stored;
    }
    ASSERT_TRUE(settingsWrite<String>("filSTR", String("1"), r.reg));
    bool b = false;
    EXPECT_FALSE(settingsLoad("filSTR", b, r.reg)); // a string is not a bool
    EXPECT_TRUE(settingsWrite("filB", true, r.reg));
    int stored = -1;
    EXPECT_TRUE(settingsLoad<int>("filB", stored, r.reg));
    EXPECT_EQ(stored, 1);
}

TEST(LuStdSettings, FilterIdsFollowTheRecord)
{
    LuStdSettings s;
    EXPECT_EQ(s.filterIDsToUse(), 0);
    s.mPath = "/Media/Images/a.jpg";
    s.mBrightness = 120;
    s.mFlipRotate = static_cast<RF>(5);
    // Spelled out in numbers, 325 in all, so that a changed filter constant fails here.
    EXPECT_EQ(s.filterIDsToUse(), 256 + 64 + 4 + 1);
    s.reset();
    // 0 differs from the default of 100, so it must select the filter and not count as unset.
    s.mSaturation = 0;
    EXPECT_EQ(s.filterIDsToUse(), FILTER_SATURATION);
    s.reset();
    s.mNonReversible.Enqueue(Rectangle(0, 0, -2, -2));
    // 10 is 8 + 2, a counterclockwise turn with a vertical mirror. The composition test does not
    // list it as a state, yet the mask takes both bits.
    s.mFlipRotate = static_cast<RF>(10);
    s.mNegative = true;
    EXPECT_EQ(s.filterIDsToUse(),
              FILTER_NONREVERSIBLE | FILTER_NEGATIVE | FILTER_ROTATE_CCW | FILTER_FLIP_V);
}

TEST(LuStdSettings, CompositionIsTheGroupOfTheRectangle)
{
    const RF steps[] = {LuStdSettings::RF_FLIP_H, LuStdSettings::RF_FLIP_V,
                        LuStdSettings::RF_ROTATE_CW, LuStdSettings::RF_ROTATE_CCW};
    // The four turns, each with and without a mirror. All 32 pairs of state and step must land in
    // this set again.
    const int states[] = {0, 1, 2, 3, 4, 5, 8, 9};
    for (int s : states)
        for (RF step : steps) {
            RF once = composeFlipRotate(static_cast<RF>(s), step);
            EXPECT_NE(std::find(std::begin(states), std::end(states), once), std::end(states));
            // A mirror applied twice, or a turn and its opposite, restore the state.
            RF inverse = step == LuStdSettings::RF_ROTATE_CW    ? LuStdSettings::RF_ROTATE_CCW
                         : step == LuStdSettings::RF_ROTATE_CCW ? LuStdSettings::RF_ROTATE_CW
                                                                : step;
            EXPECT_EQ(composeFlipRotate(once, inverse), s) << s << "+" << int(step);
        }
    auto cw = LuStdSettings::RF_ROTATE_CW;
    // Two quarter turns make a half turn, which is stored as both mirrors, 1 + 2 = 3.
    EXPECT_EQ(composeFlipRotate(composeFlipRotate(LuStdSettings::RF_NONE, cw), cw), 3);
    EXPECT_EQ(composeFlipRotate(static_cast<RF>(4), LuStdSettings::RF_ROTATE_CCW), 0);
    // The mirror in a state comes before its turn. A horizontal mirror after a clockwise turn (4)
    // equals that mirror followed by a counterclockwise turn, so the result is 8 + 1 = 9 and not 4
    // + 1 = 5.
    EXPECT_EQ(composeFlipRotate(static_cast<RF>(4), LuStdSettings::RF_FLIP_H), 9);
    EXPECT_EQ(composeFlipRotate(static_cast<RF>(9), LuStdSettings::RF_FLIP_H), 4);
    EXPECT_EQ(composeFlipRotate(static_cast<RF>(12), cw), 12); // never a stored state
}

TEST(LuStdSettings, DefaultRecordRoundTripsThroughTheRegistry)
{
    Registry r;
    LuStdSettings s;
    ASSERT_TRUE(settingsWrite(s, r.reg));
    String text;
    int v = -7;
    // An empty path and an empty list are stored as the name of their own key, which the load
    // below must turn back into empty values.
    EXPECT_EQ(r.reg.Get("funSTDSETPATH", text), 0);
    EXPECT_EQ(text, String("funSTDSETPATH"));
    EXPECT_EQ(r.reg.Get("funSTDSETIRRV", text), 0);
    EXPECT_EQ(text, String("funSTDSETIRRV"));
    const std::pair<const char*, int> ints[] = {
        {"funSTDSETPIXF", 1},   {"funSTDSETWHBA", 0},  {"funSTDSETAUTO", 0},
        {"funSTDSETBRIG", 100}, {"funSTDSETGAMM", 50}, {"funSTDSETCONT", 100},
        {"funSTDSETSATU", 100}, {"funSTDSETNEGA", 0},  {"funSTDSETFLRO", 0}};
    for (auto [key, value] : ints) {
        EXPECT_EQ(r.reg.Get(key, v), 0) << key;
        EXPECT_EQ(v, value) << key;
    }
    LuStdSettings back;
    back.mBrightness = 3;
    ASSERT_TRUE(settingsLoad(back, r.reg));
    EXPECT_EQ(back.mBrightness, 100);
    EXPECT_TRUE(back.mPath.IsEmpty());
    EXPECT_TRUE(back.mNonReversible.IsEmpty());
}

TEST(LuStdSettings, EditedRecordRoundTrips)
{
    Registry r;
    LuStdSettings s;
    s.mPath = "/Media/Images/pic (2).jpg";
    s.mPixelFormat = 1;
    s.mWhiteBalance = true;
    s.mGamma = 0;
    s.mContrast = 200;
    s.mFlipRotate = static_cast<RF>(9);
    s.mNonReversible.Enqueue(Rectangle(12, 40, 300, 200));
    s.mNonReversible.Enqueue(Rectangle(0, 0, -2, -2));
    s.mNonReversible.Enqueue(Rectangle(640, 480, -1, -1));
    ASSERT_TRUE(settingsWrite(s, r.reg));
    String text;
    ASSERT_EQ(r.reg.Get("funSTDSETIRRV", text), 0);
    // Each group ends in ';', the last one too, and negative sizes are written as they are.
    EXPECT_EQ(text, String("12,40,300,200;0,0,-2,-2;640,480,-1,-1;"));
    LuStdSettings back;
    ASSERT_TRUE(settingsLoad(back, r.reg));
    EXPECT_EQ(back.mPath, s.mPath);
    EXPECT_EQ(back.mPixelFormat, 1);
    EXPECT_TRUE(back.mWhiteBalance);
    EXPECT_EQ(back.mGamma, 0);
    EXPECT_EQ(back.mContrast, 200);
    EXPECT_EQ(back.mFlipRotate, 9);
    EXPECT_TRUE(back.mNonReversible == s.mNonReversible);
}

TEST(LuStdSettings, WritingAndReadingStopAtTheFirstFailure)
{
    Registry r;
    LuStdSettings bad;
    // 3 is refused as a pixel format. The path is written before it and the brightness after it,
    // so a failed write leaves the earlier keys stored.
    bad.mPixelFormat = 3;
    bad.mBrightness = 7;
    EXPECT_FALSE(settingsWrite(bad, r.reg));
    String text;
    EXPECT_EQ(r.reg.Get("funSTDSETPATH", text), 0);
    int v = 0;
    EXPECT_NE(r.reg.Get("funSTDSETPIXF", v), 0); // nothing from the pixel format on
    EXPECT_NE(r.reg.Get("funSTDSETBRIG", v), 0);

    // A stored bool of 5 stops reading at that key; later keys keep what the record held.
    LuStdSettings good;
    good.mBrightness = 150;
    good.mNegative = true;
    ASSERT_TRUE(settingsWrite(good, r.reg));
    ASSERT_TRUE(settingsWrite<int>("funSTDSETAUTO", 5, r.reg));
    LuStdSettings back;
    // The opposite of the stored false, so the change shows that this key was read before the bad
    // one.
    back.mWhiteBalance = true;
    EXPECT_FALSE(settingsLoad(back, r.reg));
    EXPECT_FALSE(back.mWhiteBalance); // read before the failure
    EXPECT_EQ(back.mBrightness, 100); // not read
    EXPECT_FALSE(back.mNegative);

    // A missing key on an empty registry leaves the defaults.
    Registry empty;
    LuStdSettings fresh;
    EXPECT_FALSE(settingsLoad(fresh, empty.reg));
    EXPECT_EQ(fresh.filterIDsToUse(), 0);
}

TEST(LuStdSettings, ListReaderGivesADefinedResultForAnyText)
{
    struct Case
    {
        const char* text;
        std::vector<Rectangle> expected;
    };
    // A field without a number keeps its value from the previous group, or 0 in the first: after
    // 1,2,3,4 the text x,6,y,8 gives 1,6,3,8. 99999999999 does not fit an int and leaves x at 0.
    const Case cases[] = {
        {"funSTDSETIRRV", {}},
        {"", {}},
        {"0,0,10,10;", {Rectangle(0, 0, 10, 10)}},
        {"800,600,-1,-1;", {Rectangle(800, 600, -1, -1)}},
        {"1,2,3,4;5,6,7,8", {Rectangle(1, 2, 3, 4)}}, // last group lacks its ';'
        {"1,2,3,4;x,6,y,8;", {Rectangle(1, 2, 3, 4), Rectangle(1, 6, 3, 8)}},
        {"a,b,c,d;", {Rectangle(0, 0, 0, 0)}},
        {",,,;", {}},
        {";;;;", {}},
        {"1,2,3", {}},
        {"1,2,3,4;;", {Rectangle(1, 2, 3, 4)}},
        {"99999999999,2,3,4;", {Rectangle(0, 2, 3, 4)}},
        {"1,2,3,4;1,2,3,4;1,2,3,4;",
         {Rectangle(1, 2, 3, 4), Rectangle(1, 2, 3, 4), Rectangle(1, 2, 3, 4)}},
        {"-", {}},
        {",", {}},
        {"1,,2,3;", {}}, // y is ",2", then no comma is left for the width
    };
    for (const Case& c : cases) {
        LuStdSettings s;
        // This entry must be gone in every case, so the reader has to empty the list even when the
        // text yields nothing.
        s.mNonReversible.Enqueue(Rectangle(9, 9, 9, 9));
        nonReversibleFromText(String(c.text), s.mNonReversible);
        EXPECT_EQ(entries(s), c.expected) << '"' << c.text << '"';
    }
}
