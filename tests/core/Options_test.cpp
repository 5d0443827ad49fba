/*
 * Tests TOptions: its per-channel arrays are numbered from 1, the voice hours from 0 to 23, and a
 * default TOptions is empty. Both arrays throw std::out_of_range for any index outside their
 * range.
 */
#include "core/uOptions.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(OptionsTest, ChannelArraysCountFromOne)
{
    TOptions o;
    // Index 1 is the first element of Items and index 4 the last, so Volume has exactly four
    // channels.
    o.Volume[1] = 11;
    o.Volume[4] = 44;
    EXPECT_EQ(o.Volume.Items.front(), 11);
    EXPECT_EQ(o.Volume.Items.back(), 44);
    EXPECT_THROW(o.Volume[0], std::out_of_range);
    EXPECT_THROW(o.Volume[5], std::out_of_range);
    // Index 4 is out of range for FadeInterval, and index 7 is out of range for AutoProgWeight.
    EXPECT_THROW(o.FadeInterval[4], std::out_of_range);
    EXPECT_THROW(o.AutoProgWeight[7], std::out_of_range);
}

TEST(OptionsTest, VoiceHoursRunFromMidnightToEleven)
{
    TOptions o;
    // Unlike the channel arrays, voice hours are indexed from 0, so index 0 is the first item and
    // index 23 the last.
    o.VoiceHours[0] = "midnight";
    o.VoiceHours[23] = "eleven";
    EXPECT_EQ(TVoiceHours::Count, 24);
    EXPECT_EQ(o.VoiceHours.Items.front(), "midnight");
    EXPECT_EQ(o.VoiceHours.Items.back(), "eleven");
    EXPECT_THROW(o.VoiceHours[24], std::out_of_range);
}

TEST(OptionsTest, RecordIsEmptyUntilTheSettingsAreLoaded)
{
    const TOptions o;
    // Comparing with TOptions{} requires TOptions to support equality. Every field checked below
    // holds its empty value.
    EXPECT_EQ(o, TOptions{});
    EXPECT_FALSE(o.FirstInstall);
    EXPECT_TRUE(o.Language.isEmpty());
    EXPECT_EQ(o.Volume[1], 0);
    EXPECT_FALSE(o.Weather.UseKm);
}

} // namespace
