#include "factory/calibration_math.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

struct TwoPointCase {
    std::string Name;
    double R1;
    int N1;
    double R2;
    int N2;
    bool Usable;
};

void PrintTo(const TwoPointCase& c, std::ostream* os)
{
    *os << c.Name << ": " << c.R1 << " at " << c.N1 << ", " << c.R2 << " at " << c.N2
        << (c.Usable ? "" : ", unusable");
}

class TwoPointTest : public ::testing::TestWithParam<TwoPointCase> {};

TEST_P(TwoPointTest, MapsEachRawReadingOntoItsReference)
{
    const TwoPointCase& c = GetParam();
    const std::optional<TwoPointCalibration> line = CalibrateTwoPoint(c.R1, c.N1, c.R2, c.N2);
    ASSERT_EQ(line.has_value(), c.Usable);
    if (!line)
        return;
    EXPECT_NEAR(c.N1 * double{line->Gain} + line->Offset, c.R1, 1e-4);
    EXPECT_NEAR(c.N2 * double{line->Gain} + line->Offset, c.R2, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Points, TwoPointTest,
    ::testing::Values(TwoPointCase{"VoltageInputStage", 0.25, 6784, 2.25, 59968, true},
                      TwoPointCase{"PointsGivenHighFirst", 2.25, 59968, 0.25, 6784, true},
                      TwoPointCase{"LiteThroughZero", 0.0, 0, 1.57, 42830, true},
                      TwoPointCase{"CarbonMonoxide", 0.0, 300, 1000.0, 60300, true},
                      TwoPointCase{"EqualRawReadings", 0.25, 30000, 2.25, 30000, false},
                      TwoPointCase{"EqualReferences", 2.25, 6784, 2.25, 59968, false},
                      TwoPointCase{"GainBeyondAFloat", 1e300, 1, -1e300, 0, false}),
    [](const auto& param) { return param.param.Name; });

TEST(TwoPointTest, GivesTheOffsetAsTheReferenceAtRawZero)
{
    const std::optional<TwoPointCalibration> line = CalibrateTwoPoint(0.25, 6784, 2.25, 59968);
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(line->Gain, static_cast<float>(2.0 / 53184));
    EXPECT_FLOAT_EQ(line->Offset, static_cast<float>((2.25 * 6784 - 0.25 * 59968) / -53184.0));
}

TEST(TrimmedAverageTest, DropsTheLargestAndSmallestAndTruncates)
{
    const std::array<std::uint16_t, 10> samples{100, 101, 102, 103, 104, 105, 106, 107, 108, 200};
    EXPECT_EQ(TrimmedAverage(samples), 104); // (1136 - 200 - 100) / 8 = 104.5
    const std::array<std::uint16_t, 10> same{65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
    EXPECT_EQ(TrimmedAverage(same), 65535);
}

TEST(RawAtValueTest, RoundsAndStaysInsideSixteenBits)
{
    EXPECT_EQ(RawAtValue(1000.0, 0.5f, -0.25f), 2001);
    EXPECT_EQ(RawAtValue(1000.0, 1e-6f, 0.0f), 65535);
    EXPECT_EQ(RawAtValue(-5.0, 1.0f, 0.0f), 0);
    EXPECT_EQ(RawAtValue(1000.0, 0.0f, 0.0f), 65535); // no gain: the top, not undefined behaviour
    EXPECT_EQ(RawAtValue(0.0, 0.0f, 0.0f), 0);
}

} // namespace
