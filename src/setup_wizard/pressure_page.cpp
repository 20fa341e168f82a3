#include "setup_wizard/pressure_page.h"

#include "logger/logger.h"
#include "logger/messages.h"
#include "logger/number_format.h"
#include "logger/prompter.h"
#include "setup_wizard/name_check.h"
#include "setup_wizard/page_support.h"
#include "setup_wizard/rate_lists.h"
#include "setup_wizard/wizard_routes.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::uint8_t kUserScaleBit = 0x01;
constexpr std::uint8_t kInchWcBit = 0x10;
constexpr std::uint8_t kLowRangeBit = 0x20;
constexpr double kZeroShown = 0.0009;   // a smaller adjustment counts as none
constexpr double kHighAlarmInput = 2.4; // volts
constexpr std::size_t kAlarmTextWidth = 7;
constexpr int kZeroDecimals = 3;

// Full-scale outputs by units and range.
constexpr std::array<std::array<std::string_view, 2>, 2> kFullScale{{
    {"300.0", "62.5"}, // pascal: high, low
    {"1.00", "0.25"},  // inches of water column: high, low
}};

} // namespace

void CSetupVoltageNameLogic::Refresh()
{
    // Every page refreshes at every page switch, whatever the logger: reading
    // the calibration text must not terminate its slot in the block itself.
    LoggerSettings s = session_.Settings();
    Name = s.GetLoggerName();
    NameFieldShown = CheckLoggerName(Name).Outcome != NameCheckOutcome::Accepted;
    RateRows = RateTexts(PressureRateList());
    RateRow = RateRowOf(PressureRateList(), s.SampleInterval(), 1);
    Units = (s.UnitOptions() & kInchWcBit) != 0 ? kInchWc : kPascal;
    Range = (s.UnitOptions() & kLowRangeBit) != 0 ? kLowRange : kHighRange;

    Zero.MaxLength = kZeroFieldLength;
    Zero.Configure(0.0, kZeroDecimals, true, false);
    // Only a block the page has set up holds a zero adjustment in its first
    // input point; a logger still on its factory voltage scaling holds the
    // input range there ("0.00" on the 30 V inputs), which is no adjustment.
    const bool pressureScaling = (s.UnitOptions() & kUserScaleBit) != 0;
    const double z = pressureScaling ? ParseLeadingNumber(s.GetInputPoint1Text()) - 1.0 : 0.0;
    ZeroAdjust = z > kZeroShown || z < -kZeroShown;
    if (ZeroAdjust)
        Zero.Text = FormatFixed(std::clamp(z, -kZeroLimit, kZeroLimit), kZeroDecimals);
    ZeroFieldEnabled = ZeroAdjust;
}

void CSetupVoltageNameLogic::OnZeroAdjust(bool ticked)
{
    ZeroAdjust = ticked;
    ZeroFieldEnabled = ticked;
}

StepResult CSetupVoltageNameLogic::Finish()
{
    CLogger& logger = session_.Logger();
    LoggerSettings& s = logger.Settings;
    if (!StoreCheckedName(Name, s, session_.Messages()))
        return StepResult::Stay(WizardField::Name);
    s.SetSampleInterval(RateSecondsOf(PressureRateList(), RateRow, 10));

    std::string input1 = "1.0";
    std::string input2 = "1.7";
    if (ZeroAdjust) {
        // Read in single precision and compared so, which lets exactly 0.3 pass.
        const float z = static_cast<float>(Zero.Value());
        const float limit = static_cast<float>(kZeroLimit);
        if (z > limit || z < -limit) {
            session_.Messages().Show(msg::ZeroAdjustOutOfRange);
            return StepResult::Stay(WizardField::ZeroAdjust);
        }
        input1 = FormatFixed(1.0f + z, kZeroDecimals);
        input2 = FormatFixed(1.0f + z + 0.7f, kZeroDecimals);
    }

    std::uint8_t options = s.UnitOptions() | kUserScaleBit;
    options = static_cast<std::uint8_t>(Units == kInchWc ? options | kInchWcBit : options & ~kInchWcBit);
    options = static_cast<std::uint8_t>(Range == kLowRange ? options | kLowRangeBit : options & ~kLowRangeBit);
    s.SetUnitOptions(options);
    const bool inches = Units == kInchWc;
    s.SetUnitsText(inches ? "Inches" : "PA");
    s.SetInputPoint1Text(input1);
    s.SetOutputPoint1Text("0");
    s.SetInputPoint2Text(input2);
    s.SetOutputPoint2Text(kFullScale[inches ? 1 : 0][Range == kLowRange ? 1 : 0]);
    logger.RecomputeScaling();

    const int decimals = logger.DisplayDecimalsFor();
    const int highRaw = std::clamp(logger.InputToRaw(kHighAlarmInput), 0, 0xFFFF);
    s.SetHighAlarmRaw(static_cast<std::uint16_t>(highRaw));
    std::string highText = FormatFixed(logger.RawToValue(highRaw), decimals + 2);
    if (highText.size() > kAlarmTextWidth)
        highText = FormatFixed(logger.RawToValue(highRaw), decimals);
    s.SetHighAlarmText(highText);
    s.SetLowAlarmRaw(AlarmRaw(logger, 0.0));
    s.SetLowAlarmText("0.0");
    s.SetHighAlarmEnabled(false);
    s.SetLowAlarmEnabled(false);

    if (!CommitSettings(session_, session_.Now(), 0, false))
        return StepResult::Stay();
    return StepResult::Show(NextSetupPage(session_.TypeCode(), wizard_page::VoltageName));
}
