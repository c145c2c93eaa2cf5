// The lighting preview's frames: what each mode lights, the sliders' part, and that the frames
// depend on nothing but the settings and the time.
#include "settings/EffectPreview.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// A grid of 6 rows of 16 keys, as a keyboard picture gives its centres.
std::vector<QPointF> grid()
{
    std::vector<QPointF> keys;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 16; ++column)
            keys.emplace_back(column / 15.0, row / 5.0);
    return keys;
}

PreviewSettings settingsOf(int mode, bool colourful, uint32_t colour = 0x0000FF)
{
    ModeRecord record{};
    record.step = 2;
    record.percent = 5;
    record.colourIndex = 1;
    record.colours[1] = colour;
    record.colourful = colourful ? 1 : 0;
    return PreviewSettingsOf(mode, record, true, true);
}

// Colours equal but for rounding in each channel.
bool nearly(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1)
            return false;
    return true;
}

size_t litCount(const KeyColors &colours)
{
    return size_t(std::count_if(colours.begin(), colours.end(), [](uint32_t c) { return c != 0; }));
}

}  // namespace

TEST(EffectPreview, EveryModeLightsKeysOnlyWithinTheLayoutAndNothingForCustom)
{
    const std::vector<QPointF> keys = grid();
    for (int mode = 0; mode <= 16; ++mode) {
        for (const bool colourful : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (colourful ? " colourful" : " one colour"));
            size_t mostLit = 0;
            for (double t = 0; t < 4; t += 0.25) {
                const KeyColors frame = EffectPreviewFrame(settingsOf(mode, colourful), t, keys);
                EXPECT_TRUE(std::all_of(frame.begin() + qsizetype(keys.size()), frame.end(), [](uint32_t c) { return c == 0; }));
                EXPECT_EQ(frame, EffectPreviewFrame(settingsOf(mode, colourful), t, keys));  // same time, same frame
                mostLit = std::max(mostLit, litCount(frame));
            }
            EXPECT_GT(mostLit, 0u);
        }
    }
    for (const int mode : {-1, 17, 18})
        EXPECT_EQ(litCount(EffectPreviewFrame(settingsOf(mode, true), 1.0, keys)), 0u) << mode;
}

TEST(EffectPreview, StaticShowsTheChosenColourAtTheChosenBrightness)
{
    const std::vector<QPointF> keys = grid();
    struct Case {
        uint32_t percent;
        uint32_t expected;
    } cases[] = {{5, 0x0080FF}, {3, 0x004080}, {1, 0}};
    for (const Case &c : cases) {
        PreviewSettings settings = settingsOf(0, false, 0x0080FF);
        settings.record.percent = c.percent;
        settings = PreviewSettingsOf(0, settings.record, true, true);
        const KeyColors frame = EffectPreviewFrame(settings, 2.5, keys);
        for (size_t k = 0; k < keys.size(); ++k)
            EXPECT_EQ(frame[k], c.expected) << "percent " << c.percent << " key " << k;
    }
    // A mode without the brightness slider shows full brightness whatever the stored value.
    ModeRecord dim = settingsOf(0, false, 0x0080FF).record;
    dim.percent = 1;
    EXPECT_EQ(EffectPreviewFrame(PreviewSettingsOf(0, dim, true, false), 0, keys)[0], 0x0080FFu);
}

TEST(EffectPreview, WaveMovesAcrossTheKeysAtTheChosenSpeedAndDirection)
{
    const std::vector<QPointF> keys = grid();
    const PreviewSettings wave = settingsOf(2, true);
    const KeyColors start = EffectPreviewFrame(wave, 0, keys);
    EXPECT_NE(start[0], start[15]);                           // across a row the colours differ
    EXPECT_EQ(start[0], start[16]);                           // down a column they do not
    EXPECT_NE(start, EffectPreviewFrame(wave, 0.5, keys));    // and they move

    // Speed 4 is twice speed 2: the same frame in half the time.
    ModeRecord fast = wave.record;
    fast.step = 4;
    EXPECT_EQ(EffectPreviewFrame(PreviewSettingsOf(2, fast, true, true), 0.5, keys), EffectPreviewFrame(wave, 1.0, keys));

    // The other direction mirrors each row.
    ModeRecord back = wave.record;
    back.direction = 1;
    const KeyColors mirrored = EffectPreviewFrame(PreviewSettingsOf(2, back, true, true), 0.7, keys);
    const KeyColors forward = EffectPreviewFrame(wave, 0.7, keys);
    for (int column = 0; column < 16; ++column)
        EXPECT_TRUE(nearly(mirrored[size_t(column)], forward[size_t(15 - column)])) << column;
}

TEST(EffectPreview, ReactiveModesLightAFewPressedKeysAndLeaveTheRestDark)
{
    const std::vector<QPointF> keys = grid();
    for (const int mode : {5, 16}) {  // Reactive, Crosshair
        size_t mostLit = 0, fewestLit = keys.size();
        for (double t = 0.1; t < 5; t += 0.3) {
            const size_t lit = litCount(EffectPreviewFrame(settingsOf(mode, true), t, keys));
            mostLit = std::max(mostLit, lit);
            fewestLit = std::min(fewestLit, lit);
        }
        EXPECT_GT(mostLit, 0u) << mode;
        EXPECT_LT(fewestLit, keys.size() / 2) << mode;
    }
}
