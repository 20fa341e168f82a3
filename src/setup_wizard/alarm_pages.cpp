#include "setup_wizard/alarm_pages.h"

#include "logger/logger.h"
#include "logger/messages.h"
#include "logger/number_format.h"
#include "logger/prompter.h"
#include "setup_wizard/page_support.h"
#include "setup_wizard/wizard_routes.h"

#include <algorithm>

namespace {

constexpr double kThermocoupleTopRaw = 27000.0;
constexpr int kLowestRawAboveZero = 31;

} // namespace

CListAlarmsLogic::CListAlarmsLogic(CWizardSession& session, int page, Levels levels)
    : session_(session), page_(page), levels_(levels)
{
    using namespace status_flag;
    if (levels == Levels::Humidity)
        bits_ = {RhHighAlarmEnabled, RhLowAlarmEnabled, RhHighAlarmHold, RhLowAlarmHold};
    else
        bits_ = {HighAlarmEnabled, LowAlarmEnabled, HighAlarmHold, LowAlarmHold};
}

LevelList CListAlarmsLogic::CurrentList() const
{
    const bool fahrenheit = session_.Settings().UnitOptions() != 0;
    switch (levels_) {
    case Levels::Temperature:
        return TemperatureLevelList(fahrenheit);
    case Levels::Lite:
        return LiteLevelList(fahrenheit);
    case Levels::Humidity:
        break;
    }
    return HumidityLevelList();
}

double CListAlarmsLogic::StoredHigh() const
{
    return levels_ == Levels::Humidity ? session_.Settings().GetRhHighAlarm() : session_.Logger().GetHighAlarmValue();
}

double CListAlarmsLogic::StoredLow() const
{
    return levels_ == Levels::Humidity ? session_.Settings().GetRhLowAlarm() : session_.Logger().GetLowAlarmValue();
}

void CListAlarmsLogic::StoreLevels(double high, double low)
{
    CLogger& logger = session_.Logger();
    LoggerSettings& s = logger.Settings;
    if (levels_ == Levels::Humidity) {
        s.SetRhHighAlarmRaw(static_cast<std::uint8_t>(CLogger::RhToRaw(high)));
        s.SetRhLowAlarmRaw(static_cast<std::uint8_t>(CLogger::RhToRaw(low)));
    } else {
        // One byte each for the temperature types, 16-bit words for the lite logger.
        s.SetHighAlarmRaw(AlarmRaw(logger, high));
        s.SetLowAlarmRaw(AlarmRaw(logger, low));
    }
}

void CListAlarmsLogic::SetBit(std::uint16_t mask, bool on)
{
    LoggerSettings& s = session_.Settings();
    s.SetStatusFlags(static_cast<std::uint16_t>(on ? (s.StatusFlags() | mask) : (s.StatusFlags() & ~mask)));
}

void CListAlarmsLogic::Refresh()
{
    const LoggerSettings& s = session_.Settings();
    HighEnabled = s.HasStatus(bits_.HighEnabled);
    LowEnabled = s.HasStatus(bits_.LowEnabled);
    list_ = CurrentList();
    Rows = list_.RowTexts();
    HighRow = list_.RowOfValue(StoredHigh());
    LowRow = list_.RowOfValue(StoredLow());
    HighHold = s.HasStatus(bits_.HighHold);
    LowHold = s.HasStatus(bits_.LowHold);
}

void CListAlarmsLogic::OnHighEnabled(bool on)
{
    SetBit(bits_.HighEnabled, on);
    HighEnabled = session_.Settings().HasStatus(bits_.HighEnabled);
}

void CListAlarmsLogic::OnLowEnabled(bool on)
{
    SetBit(bits_.LowEnabled, on);
    LowEnabled = session_.Settings().HasStatus(bits_.LowEnabled);
}

void CListAlarmsLogic::Save()
{
    // The rows are those the page shows, so a row always means the value its
    // text reads.
    const int last = std::max(list_.Count - 1, 0);
    StoreLevels(list_.ValueOfRow(std::clamp(HighRow, 0, last)), list_.ValueOfRow(std::clamp(LowRow, 0, last)));
    SetBit(bits_.HighHold, HighHold);
    SetBit(bits_.LowHold, LowHold);
}

StepResult CListAlarmsLogic::Next()
{
    Save();
    const LoggerSettings& s = session_.Settings();
    // Compared as stored, after the rounding to raw form.
    if (s.HasStatus(bits_.HighEnabled) && s.HasStatus(bits_.LowEnabled) && !(StoredHigh() > StoredLow())) {
        session_.Messages().Show(msg::HighNotAboveLow);
        return StepResult::Stay(WizardField::HighAlarm);
    }
    return ShowNextPage(session_, page_);
}

StepResult CListAlarmsLogic::Back()
{
    if (BackSavesPage(page_))
        Save();
    return StepResult::Show(PreviousSetupPage(session_.TypeCode(), page_));
}

double CSetupVoltageAlarmsLogic::Minimum() const { return session_.Logger().RawToValue(0.0); }
double CSetupVoltageAlarmsLogic::Maximum() const { return session_.Logger().RawToValue(kThermocoupleTopRaw); }

void CSetupVoltageAlarmsLogic::Refresh()
{
    const CLogger& logger = session_.Logger();
    const LoggerSettings& s = logger.Settings;
    HighEnabled = s.HasStatus(status_flag::HighAlarmEnabled);
    LowEnabled = s.HasStatus(status_flag::LowAlarmEnabled);
    LedsDisabled = s.HasMode(mode_flag::LedsDisabled);
    HighHold = s.HasStatus(status_flag::HighAlarmHold);
    LowHold = s.HasStatus(status_flag::LowAlarmHold);

    const double minimum = Minimum();
    const double maximum = Maximum();
    double high = ParseLeadingNumber(logger.FormatHighAlarm());
    double low = ParseLeadingNumber(logger.FormatLowAlarm());
    if (!(high >= minimum && high <= maximum))
        high = maximum;
    if (!(low >= minimum && low <= maximum))
        low = minimum;
    const int decimals = logger.DisplayDecimalsFor();
    High.MaxLength = kFieldLength;
    Low.MaxLength = kFieldLength;
    High.Configure(high, decimals, true, true);
    Low.Configure(low, decimals, true, true);
    UnitsText = s.GetUnitsText();
    // A logger new from the factory holds no units text until its scale is
    // first changed; its levels are still in the scale it keeps. Only the
    // labels take that unit: the block is left as the logger holds it.
    if (UnitsText.empty())
        UnitsText = ThermocoupleUnitsText((s.UnitOptions() & 0x01) != 0);
}

void CSetupVoltageAlarmsLogic::OnHighEnabled(bool on)
{
    session_.Settings().SetHighAlarmEnabled(on);
    HighEnabled = session_.Settings().HasStatus(status_flag::HighAlarmEnabled);
}

void CSetupVoltageAlarmsLogic::OnLowEnabled(bool on)
{
    session_.Settings().SetLowAlarmEnabled(on);
    LowEnabled = session_.Settings().HasStatus(status_flag::LowAlarmEnabled);
}

void CSetupVoltageAlarmsLogic::OnLedsDisabled(bool on)
{
    session_.Settings().SetLedsDisabled(on);
    LedsDisabled = session_.Settings().HasMode(mode_flag::LedsDisabled);
}

StepResult CSetupVoltageAlarmsLogic::Next()
{
    CLogger& logger = session_.Logger();
    LoggerSettings& s = logger.Settings;
    Prompter& prompter = session_.Messages();
    const int decimals = logger.DisplayDecimalsFor();
    double high = High.Value();
    double low = Low.Value();

    if (HighEnabled && LowEnabled && !(low < high)) {
        prompter.Show(msg::HighNotAboveLow);
        return StepResult::Stay(WizardField::HighAlarm);
    }

    const double minimum = Minimum();
    const double maximum = Maximum();
    if (high < minimum || high > maximum) {
        if (HighEnabled) {
            prompter.Show(msg::HighAlarmOutOfRange);
            High.Configure(high < minimum ? minimum : maximum, decimals, true, true);
            return StepResult::Stay(WizardField::HighAlarm);
        }
        high = maximum;
    }
    s.SetHighAlarmRaw(AlarmRaw(logger, high));

    if (low < minimum || low > maximum) {
        if (LowEnabled) {
            prompter.Show(msg::LowAlarmOutOfRange);
            Low.Configure(low > maximum ? maximum : minimum, decimals, true, true);
            return StepResult::Stay(WizardField::LowAlarm);
        }
        low = minimum;
    }
    std::uint16_t lowRaw = AlarmRaw(logger, low);
    if (logger.RawToValue(0.0) > 0.0 && lowRaw < kLowestRawAboveZero)
        lowRaw = kLowestRawAboveZero;
    s.SetLowAlarmRaw(lowRaw);

    // The texts show the levels as stored: a disabled level brought into range
    // is written as the level it became, not as it was typed.
    s.SetHighAlarmText(FormatNumericText(high, decimals));
    s.SetLowAlarmText(FormatNumericText(low, decimals));
    s.SetHighAlarmHold(HighHold);
    s.SetLowAlarmHold(LowHold);

    return ShowNextPage(session_, wizard_page::VoltageAlarms);
}

StepResult CSetupVoltageAlarmsLogic::Back()
{
    return StepResult::Show(PreviousSetupPage(session_.TypeCode(), wizard_page::VoltageAlarms));
}
