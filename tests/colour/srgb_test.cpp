/*
 * Checks the path from a Lab colour to what the screen shows. srgbFromLab gives channels that may
 * leave 0 to 1, inSrgbGamut judges those raw values, and clippedRgb8 forces them into bytes, so
 * the gamut has to be asked before clipping. One table of reference colours serves both the
 * comparison with known bytes and the comparison of batch, single and threaded conversion. The
 * choice of a black or white mark is tested apart, on bytes alone.
 */
#include "colour/srgb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using pigmora::colour::blackStandsOut;
using pigmora::colour::clippedRgb8;
using pigmora::colour::inSrgbGamut;
using pigmora::colour::Lab;
using pigmora::colour::Rgb;
using pigmora::colour::Rgb8;
using pigmora::colour::srgbFromLab;

namespace {

// CSS Color 4 converts lab() to sRGB the same way (D50 Lab, Bradford to D65).
struct SrgbCase {
    const char *what;
    Lab lab;
    Rgb8 expected; // ignored when out of gamut
    bool inGamut;
};

const std::vector<SrgbCase> kReferences = {
    {"pantone100C", {92.8, -4.05, 61.68}, {0xFE, 0xEB, 0x6E}, true},
    {"pink", {50, 50, 0}, {0xC1, 0x4E, 0x79}, true},
    {"mustard", {70, 0, 70}, {0xC3, 0xA9, 0x0E}, true},
    {"red", {50, 60, 40}, {0xD6, 0x3C, 0x37}, true},
    {"black", {0, 0, 0}, {0x00, 0x00, 0x00}, true},
    {"white", {100, 0, 0}, {0xFF, 0xFF, 0xFF}, true},
    {"deepBlue", {23.42, 22.53, -66.25}, {}, false},
    {"vividGreen", {87, -82, 83}, {}, false},
};

class SrgbReferenceTest : public testing::TestWithParam<SrgbCase> {};

TEST_P(SrgbReferenceTest, MatchesCssColour4)
{
    const SrgbCase &c = GetParam();
    const Rgb rgb = srgbFromLab(c.lab);
    EXPECT_EQ(inSrgbGamut(rgb), c.inGamut);
    // The expected bytes of such a row are value-initialised by {}, so going on would compare
    // clipped channels with placeholders.
    if (!c.inGamut)
        return;
    const Rgb8 got = clippedRgb8(rgb);
    // A difference of one byte step per channel is accepted, so rounding near a half does not fail
    // the test.
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::abs(int(got[i]) - int(c.expected[i])), 1) << "channel " << i;
}

INSTANTIATE_TEST_SUITE_P(References, SrgbReferenceTest, testing::ValuesIn(kReferences),
                         [](const testing::TestParamInfo<SrgbCase> &info) {
                             return std::string(info.param.what);
                         });

TEST(SrgbFromLab, OutOfGamutChannelsAreUnboundedThenClippedForDisplay)
{
    // A strong green lies far outside sRGB: red and blue go below zero.
    const Rgb rgb = srgbFromLab({87, -82, 83});
    EXPECT_LT(rgb.r, 0.0);
    EXPECT_LT(rgb.b, 0.0);
    const Rgb8 shown = clippedRgb8(rgb);
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[2], 0);
    EXPECT_GT(shown[1], 240);
    // Brighter than white also comes out unbounded.
    EXPECT_GT(srgbFromLab({120, 0, 0}).g, 1.0);
}

TEST(SrgbGamut, HalfAnEightBitStepIsTheEdge)
{
    struct Row {
        const char *what;
        Rgb rgb;
        bool inside;
    };
    // With bytes 1/255 apart, 0.49 of a step below zero still rounds to byte 0 and counts as
    // inside, while 0.51 of a step does not.
    const double step = 1.0 / 255.0;
    const Row rows[] = {
        {"corner", {0, 1, 0}, true},
        {"justBelowZero", {-0.49 * step, 0.5, 0.5}, true},
        {"belowZero", {-0.51 * step, 0.5, 0.5}, false},
        {"justAboveOne", {0.5, 1 + 0.49 * step, 0.5}, true},
        {"aboveOne", {0.5, 0.5, 1 + 0.51 * step}, false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(inSrgbGamut(row.rgb), row.inside) << row.what;
}

// The mark on an out-of-gamut swatch takes whichever of black and white
// stands out more; greys 117 and 118 lie either side of the even point.
TEST(SrgbContrast, BlackOnLightColoursWhiteOnDarkOnes)
{
    // Blue wants a white mark although one channel is full, so a choice by the largest channel
    // would fail here.
    const struct {
        const char *what;
        Rgb8 rgb;
        bool black;
    } rows[] = {
        {"white", {255, 255, 255}, true},
        {"yellow", {255, 255, 0}, true},
        {"grey118", {118, 118, 118}, true},
        {"grey117", {117, 117, 117}, false},
        {"blue", {0, 0, 255}, false},
        {"black", {0, 0, 0}, false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(blackStandsOut(row.rgb), row.black) << row.what;
}

TEST(SrgbFromLab, ManyAtOnceEqualOneByOneAlsoFromSeveralThreads)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the WebAssembly build has no threads: std::thread needs -pthread, "
                    "which a page can use only when its server isolates it (SharedArrayBuffer)";
#endif
    std::vector<Lab> labs;
    for (const SrgbCase &c : kReferences)
        labs.push_back(c.lab);
    std::vector<Rgb> batch(labs.size());
    srgbFromLab(labs, batch);

    std::vector<std::thread> threads;
    // All four result vectors exist before the first thread starts, since each thread keeps a
    // reference to its own; growing perThread later would leave those references dangling. The
    // threads share only labs, which they read.
    std::vector<std::vector<Rgb>> perThread(4, std::vector<Rgb>(labs.size()));
    for (auto &results : perThread)
        threads.emplace_back([&labs, &results] {
            // The rounds overwrite the same slots to keep the threads busy side by side; the last
            // round's values are the ones compared.
            for (int round = 0; round < 200; ++round)
                for (std::size_t i = 0; i < labs.size(); ++i)
                    results[i] = srgbFromLab(labs[i]);
        });
    // Joining must come before the results are read, and destroying a thread that is still
    // joinable would end the program.
    for (std::thread &t : threads)
        t.join();
    for (const auto &results : perThread)
        for (std::size_t i = 0; i < labs.size(); ++i) {
            EXPECT_DOUBLE_EQ(results[i].r, batch[i].r) << kReferences[i].what;
            EXPECT_DOUBLE_EQ(results[i].g, batch[i].g) << kReferences[i].what;
            EXPECT_DOUBLE_EQ(results[i].b, batch[i].b) << kReferences[i].what;
        }
}

} // namespace
