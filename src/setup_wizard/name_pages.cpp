#include "setup_wizard/name_pages.h"

#include "logger/logger.h"
#include "setup_wizard/name_check.h"
#include "setup_wizard/page_support.h"
#include "setup_wizard/rate_lists.h"
#include "setup_wizard/wizard_routes.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kFahrenheitBit = 0x01;
constexpr std::uint8_t kThermocoupleJ = 0x10;
constexpr std::uint8_t kThermocoupleK = 0x20;
constexpr std::uint8_t kThermocoupleT = 0x40;
constexpr std::uint8_t kThermocoupleBits = 0x70;
constexpr double kHighestCelsiusLevel = 87.0;

StepResult NextOnRoute(CWizardSession& session, int page) { return StepResult::Show(NextSetupPage(session.TypeCode(), page)); }

// The alarms of the one-byte temperature types are kept in the scale's own
// raw form, so a new scale rewrites both levels and the scaling together.
void ConvertAlarmScale(CLogger& logger, int scale)
{
    double high = logger.GetHighAlarmValue();
    double low = logger.GetLowAlarmValue();
    LoggerSettings& s = logger.Settings;
    if (scale == 0) {
        high = std::min((high - 32.0) * 5.0 / 9.0, kHighestCelsiusLevel);
        low = std::min((low - 32.0) * 5.0 / 9.0, kHighestCelsiusLevel);
        s.SetCalGain(0.5f);
    } else {
        high = high * 1.8 + 32.0;
        low = low * 1.8 + 32.0;
        s.SetCalGain(1.0f);
    }
    s.SetCalOffset(-40.0f);
    s.SetUnitOptions(static_cast<std::uint8_t>(scale));
    s.SetHighAlarmRaw(AlarmRaw(logger, high));
    s.SetLowAlarmRaw(AlarmRaw(logger, low));
}

} // namespace

void CSetupNameLogic::Refresh()
{
    const LoggerSettings& s = session_.Settings();
    Name = s.GetLoggerName();
    Scale = s.UnitOptions() != 0 ? 1 : 0;
    ScaleAtRefresh = Scale;
    RateRows = RateTexts(NameRateList());
    RateRow = RateRowOf(NameRateList(), s.SampleInterval(), 0);
}

StepResult CSetupNameLogic::Next()
{
    LoggerSettings& s = session_.Settings();
    if (!StoreCheckedName(Name, s, session_.Messages()))
        return StepResult::Stay(WizardField::Name);
    if (Scale != ScaleAtRefresh) {
        ConvertAlarmScale(session_.Logger(), Scale);
        // The levels are now held in the new scale: a second Next without a
        // refresh in between must not convert them again.
        ScaleAtRefresh = Scale;
    }
    s.SetSampleInterval(RateSecondsOf(NameRateList(), RateRow, 10));
    return NextOnRoute(session_, wizard_page::Name);
}

void CSetupLiteNameLogic::Refresh()
{
    const LoggerSettings& s = session_.Settings();
    Name = s.GetLoggerName();
    Scale = s.UnitOptions() != 0 ? 1 : 0;
}

StepResult CSetupLiteNameLogic::Next()
{
    LoggerSettings& s = session_.Settings();
    if (!StoreCheckedName(Name, s, session_.Messages()))
        return StepResult::Stay(WizardField::Name);
    // The lite logger keeps its alarms in the sensor's raw form; the scale
    // only changes how values are shown.
    s.SetUnitOptions(Scale == 1 ? 1 : 0);
    s.SetSampleInterval(kFixedInterval);
    return NextOnRoute(session_, wizard_page::LiteName);
}

void CSetupTCNameLogic::Refresh()
{
    const LoggerSettings& s = session_.Settings();
    Name = s.GetLoggerName();
    Scale = (s.UnitOptions() & kFahrenheitBit) != 0 ? 1 : 0;
    ScaleAtRefresh = Scale;
    ThermocoupleRows = {"J-Type", "K-Type", "T-Type"};
    switch (s.UnitOptions() & kThermocoupleBits) {
    case kThermocoupleJ:
        ThermocoupleRow = 0;
        break;
    case kThermocoupleT:
        ThermocoupleRow = 2;
        break;
    default:
        ThermocoupleRow = 1;
        break;
    }
    RateRows = RateTexts(TcNameRateList());
    RateRow = RateRowOf(TcNameRateList(), s.SampleInterval(), 1);
}

StepResult CSetupTCNameLogic::Next()
{
    LoggerSettings& s = session_.Settings();
    if (!StoreCheckedName(Name, s, session_.Messages()))
        return StepResult::Stay(WizardField::Name);
    if (Scale != ScaleAtRefresh) {
        // The thermocouple logger keeps its alarms in raw form whatever the
        // scale: only the scale bit and the units text change.
        s.SetUnitOptions(static_cast<std::uint8_t>((s.UnitOptions() & 0xF0) | (Scale == 1 ? 1 : 0)));
        s.SetUnitsText(ThermocoupleUnitsText(Scale == 1));
        ScaleAtRefresh = Scale;
    }
    s.SetSampleInterval(RateSecondsOf(TcNameRateList(), RateRow, 10));
    const std::uint8_t code = ThermocoupleRow == 0 ? kThermocoupleJ : ThermocoupleRow == 2 ? kThermocoupleT : kThermocoupleK;
    s.SetUnitOptions(static_cast<std::uint8_t>(((s.UnitOptions() & 0x0F) | code) & ~0x06));
    return NextOnRoute(session_, wizard_page::TcName);
}

void CSetupCONameLogic::Refresh()
{
    const LoggerSettings& s = session_.Settings();
    Name = s.GetLoggerName();
    RateRows = RateTexts(CoNameRateList());
    RateRow = RateRowOf(CoNameRateList(), s.SampleInterval(), 0);
}

StepResult CSetupCONameLogic::Next()
{
    LoggerSettings& s = session_.Settings();
    if (!StoreCheckedName(Name, s, session_.Messages()))
        return StepResult::Stay(WizardField::Name);
    s.SetSampleInterval(RateSecondsOf(CoNameRateList(), RateRow, 10));
    return NextOnRoute(session_, wizard_page::CoName);
}

StepResult CSetupCONameLogic::Back()
{
    return StepResult::Show(PreviousSetupPage(session_.TypeCode(), wizard_page::CoName));
}
