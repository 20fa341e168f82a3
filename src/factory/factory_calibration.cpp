#include "factory/factory_calibration.h"

#include "factory/calibration_math.h"
#include "factory/calibration_texts.h"
#include "factory/record_file.h"
#include "logger/clock.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/number_format.h"
#include "logger/prompter.h"
#include "usb/logger_transactions.h"

#include <algorithm>
#include <cmath>

using enum FactoryControl;

namespace {

constexpr std::string_view kNothingYet = "---";
constexpr float kThirtyVoltCapScalar = 12.914893f;
constexpr std::uint8_t kVoltageType = 6;
constexpr std::uint8_t kKalmorType = 130;

bool IsThirtyVoltType(int type) { return type == 4 || type == 6; }

float DefaultLevel2Reference(int type)
{
    if ((type >= 4 && type <= 7) || type == 10 || type == 130)
        return 2.25f;
    if (type == 8)
        return 1.57f;
    if (IsCoType(type))
        return 1000.0f;
    return 2.6f;
}

std::uint16_t ToRawLevel(int raw) { return static_cast<std::uint16_t>(std::clamp(raw, 0, 0xFFFF)); }

// The serial edit holds one to nine digits; anything else is no serial number.
std::optional<std::uint32_t> ParseSerial(const std::string& text)
{
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(text));
}

constexpr std::string_view kBadSerial = "Enter the serial number as 1 to 9 digits.";

std::string NoCalibrationMessage(int first, double r1, int n1, double r2, int n2)
{
    const std::string second = std::to_string(first + 1);
    return "No calibration was sent: levels " + std::to_string(first) + " and " + second +
           " give no usable gain and offset (references " + FormatFixed(r1, 3) + " and " + FormatFixed(r2, 3) +
           ", raw readings " + std::to_string(n1) + " and " + std::to_string(n2) + ").\nTake the levels again.";
}

} // namespace

void PutCalibration(FactoryUpdateRecord& record, const LoggerSettings& settings, const CalibrationRecordValues& v,
                    const CalendarTime& today)
{
    const int type = settings.TypeCode();
    record.SetBatteryLowThreshold(v.BatteryLowThreshold);
    record.SetGain(v.Gain);
    record.SetOffset(v.Offset);
    if (IsThermocoupleType(type)) {
        record.SetTcGain(v.TcGain);
        record.SetTcOffset(v.TcOffset);
    }
    record.SetSerialNumber(v.SerialNumber);
    record.SetCoLimit(CoLimit(type, v.Gain, v.Offset));
    if (IsCoType(type)) {
        const bool lifeNotStarted =
            settings.SensorLifeDay() == 1 && settings.SensorLifeMonth() == 10 && settings.SensorLifeYear() == 100;
        if (lifeNotStarted) {
            const std::array<std::uint8_t, 8> dates{static_cast<std::uint8_t>(today.Day),
                                                     static_cast<std::uint8_t>(today.Month),
                                                     static_cast<std::uint8_t>(today.Year - 1900),
                                                     48,
                                                     1,
                                                     10,
                                                     100,
                                                     0};
            record.SetSensorDates(dates);
        } else {
            record.SetSensorDates(settings.Bytes().subspan<216, 8>());
        }
    }
    record.SetTypeCode(v.TypeCode);
    if (v.CapScalar)
        record.SetInputRangeFactor(*v.CapScalar);
    record.PutDefaultTexts();
}

CFactoryCalibration::CFactoryCalibration(const FactoryCalServices& services, FactoryCalMemory& memory)
    : services_(services), memory_(memory)
{
    const LoggerSettings& s = services_.Logger.Settings;
    const int type = s.TypeCode();
    texts_.fill(std::string(kNothingYet));
    for (const FactoryControl c : {Level1Edit, Level2Edit, Level3Edit, Level4Edit, CapScalarEdit, RawLevel3Edit,
                                   RawLevel4Edit, SerialEdit})
        Show(c, {});
    enabled_.fill(true);
    for (const FactoryControl c : {UpdateBatteryOnly, SetLevel1, SetLevel2, CapScalarEdit, VoltageRadio, KalmorRadio,
                                   UpdateDefaultsOnly, ExistingText, Level3Edit, SetLevel3, RawLevel3Edit, Level4Edit,
                                   SetLevel4, RawLevel4Edit, SetCal})
        Enable(c, false);
    Show(ExistingText, "Existing: ---");

    if (memory_.References[1] == FactoryCalMemory::kNotChosen) {
        memory_.References[1] = DefaultLevel2Reference(type);
        if (IsCoType(type))
            memory_.References[0] = 0.0f;
    }
    references_ = memory_.References;
    const std::array<FactoryControl, 4> edits{Level1Edit, Level2Edit, Level3Edit, Level4Edit};
    for (std::size_t i = 0; i < edits.size(); ++i)
        Show(edits[i], FormatFixed(references_[i], 3));

    if (IsScaledType(type)) {
        for (const FactoryControl c : {CapScalarEdit, VoltageRadio, KalmorRadio, UpdateDefaultsOnly, ExistingText})
            Enable(c, true);
        if (memory_.CapScalar == FactoryCalMemory::kCapScalarNotChosen)
            memory_.CapScalar = IsThirtyVoltType(type) ? kThirtyVoltCapScalar : 1.0f;
        Show(CapScalarEdit, FormatFixed(memory_.CapScalar, 6));
        Show(ExistingText, "Existing: " + FormatFixed(s.InputRangeFactor(), 6));
        kalmor_ = !IsThirtyVoltType(type);
        radioSelected_ = true;
    }
    if (IsLiteType(type))
        Enable(Level1Edit, false);
    if (IsCoType(type)) {
        Enable(SetLevel1, s.BatteryLowThreshold() != 100);
        batteryThreshold_ = s.BatteryLowThreshold();
        Show(BatteryText, std::to_string(batteryThreshold_));
        StartTimer(LiveTimer::Level1);
    }
    if (IsThermocoupleType(type)) {
        for (const FactoryControl c : {Level3Edit, SetLevel3, RawLevel3Edit, Level4Edit, SetLevel4, RawLevel4Edit})
            Enable(c, true);
        if (s.SerialNumber() != kDefaultSerialNumber) {
            Enable(SetLevel1, true);
            batteryThreshold_ = s.BatteryLowThreshold();
            Show(BatteryText, std::to_string(batteryThreshold_));
        }
    }
    Show(SerialEdit, std::to_string(s.SerialNumber() == kDefaultSerialNumber ? memory_.NextSerialNumber
                                                                               : s.SerialNumber()));
}

void CFactoryCalibration::StartTimer(LiveTimer timer)
{
    timer_ = timer;
    ++timerStarts_;
}

float CFactoryCalibration::ReferenceFromEdit(int level) const
{
    const std::array<FactoryControl, 4> edits{Level1Edit, Level2Edit, Level3Edit, Level4Edit};
    return static_cast<float>(ParseLeadingNumber(Text(edits[static_cast<std::size_t>(level - 1)])));
}

bool CFactoryCalibration::Read() { return ReadLogger(services_.Logger, services_.Link, services_.Prompt); }

bool CFactoryCalibration::Write(std::uint8_t actionCode)
{
    return WriteSettingsWithAction(services_.Logger, services_.Link, services_.Prompt, actionCode);
}

bool CFactoryCalibration::Send()
{
    const LoggerSettings before = services_.Logger.Settings;
    if (!WriteSettingsFrom(services_.Logger, services_.Link, services_.Prompt, record_.Bytes()))
        return false;
    if (memory_.RecordWritten)
        memory_.RecordWritten(before, record_.Bytes());
    return true;
}

void CFactoryCalibration::TakeLiveReading(int level)
{
    const std::size_t i = static_cast<std::size_t>(level - 1);
    raw_[i] = services_.Logger.Settings.LiveRawReading();
    Show(level == 1 ? Level1Text : Level2Text, std::to_string(raw_[i]));
}

void CFactoryCalibration::SetAlarmLevels(double high, double low)
{
    CLogger& logger = services_.Logger;
    logger.Settings.SetHighAlarmRaw(ToRawLevel(logger.ValueToRaw(high)));
    logger.Settings.SetLowAlarmRaw(ToRawLevel(logger.ValueToRaw(low)));
}

void CFactoryCalibration::SetCoAlarmDefaults()
{
    LoggerSettings& s = services_.Logger.Settings;
    std::uint16_t status = s.StatusFlags();
    status = static_cast<std::uint16_t>(status | status_flag::LowAlarmEnabled);
    status = static_cast<std::uint16_t>(
        status & ~(status_flag::HighAlarmEnabled | status_flag::HighAlarmHold | status_flag::LowAlarmHold));
    s.SetStatusFlags(status);
    s.SetSounderEnabled(true);
    s.SetFactoryOption(false);
    SetAlarmLevels(s.TypeCode() == 9 ? 1001.0 : 301.0, 50.0);
}

CFactoryOperation CFactoryCalibration::Open()
{
    CFactoryOperation op;
    if (IsCoType(services_.Logger.Settings.TypeCode()))
        op.Then([this] { return Write(action_code::FreshSample); });
    return op;
}

CFactoryOperation CFactoryCalibration::OnLiveTimer(LiveTimer timer)
{
    const int level = timer == LiveTimer::Level1 ? 1 : 2;
    CFactoryOperation op;
    op.ThenStep([this, level]() -> std::optional<int> {
        StopTimers();
        references_[static_cast<std::size_t>(level - 1)] = ReferenceFromEdit(level);
        if (!Read())
            return std::nullopt;
        TakeLiveReading(level);
        return kLiveWriteWaitMs;
    });
    op.Then([this] { return Write(action_code::FreshSample); });
    // The timer goes on whatever became of this tick.
    op.Finally([this, timer] { StartTimer(timer); });
    return op;
}

CFactoryOperation CFactoryCalibration::OnSetBattLow()
{
    CFactoryOperation op;
    op.Then([this] {
        StopTimers();
        return Write(action_code::MeasureBattery);
    });
    op.Wait(kLevelWaitMs);
    op.Then([this] {
        if (!Read())
            return false;
        batteryThreshold_ = services_.Logger.Settings.LiveRawReading();
        Show(BatteryText, std::to_string(batteryThreshold_));
        Enable(SetBattLow, false);
        const int type = services_.Logger.Settings.TypeCode();
        if (IsCoType(type)) {
            const std::string question =
                "VT-USB-G\nBattery Level = " + std::to_string(batteryThreshold_) + "\nClick OK to accept.";
            if (services_.Prompt.Ask(question, MessageIcon::Warning, MessageButtons::OkCancel) == MessageAnswer::Ok) {
                record_.FillFromSettings(services_.Logger.Settings);
                record_.SetBatteryLowThreshold(batteryThreshold_);
                Send();
            }
            closeRequested_ = true;
        } else {
            EnableFirstLevel(type);
        }
        Enable(UpdateDefaultsOnly, false);
        return true;
    });
    return op;
}

void CFactoryCalibration::EnableFirstLevel(int type)
{
    if (IsHumidityType(type)) {
        Enable(SetCal, true);
    } else if (type == 6 || type == 7 || type == 130) {
        Enable(UpdateBatteryOnly, true);
        Enable(SetLevel1, true);
    } else if (IsLiteType(type)) {
        // One point through zero.
        Enable(SetLevel2, true);
        references_[0] = 0.0f;
        raw_[0] = 0;
    } else {
        Enable(SetLevel1, true);
    }
}

void CFactoryCalibration::TakeLevelsAgain()
{
    const int type = services_.Logger.Settings.TypeCode();
    Enable(SetLevel2, false);
    Enable(SetCal, false);
    level2Taken_ = false;
    if (IsCoType(type)) {
        // "Set Batt Low" ends this logger's dialog; its levels are taken from
        // where opening leaves them, with level 1 followed live.
        Enable(SetBattLow, true);
        Enable(SetLevel1, services_.Logger.Settings.BatteryLowThreshold() != 100);
        StartTimer(LiveTimer::Level1);
    } else {
        EnableFirstLevel(type);
    }
}

CFactoryOperation CFactoryCalibration::OnSetLevel(int level)
{
    CFactoryOperation op;
    const bool co = IsCoType(services_.Logger.Settings.TypeCode());
    const std::size_t i = static_cast<std::size_t>(level - 1);
    if (level == 1 || level == 2) {
        const auto finish = [this, level] {
            if (level == 1) {
                Enable(SetBattLow, false);
                Enable(SetLevel1, false);
                Enable(SetLevel2, true);
                level2Taken_ = false;
            } else {
                Enable(SetLevel2, false);
                Enable(SetCal, true);
                level2Taken_ = true;
            }
            return true;
        };
        if (level == 1)
            op.Then([this] { return Enable(UpdateBatteryOnly, false), true; });
        if (co) {
            // The last live reading is the level's raw reading.
            op.Then([this, level] {
                StopTimers();
                if (level == 1) {
                    StartTimer(LiveTimer::Level2);
                    Enable(SetCal, true);
                }
                return true;
            });
        } else {
            op.Then([this, level, i] {
                references_[i] = ReferenceFromEdit(level);
                return Write(action_code::FreshSample);
            });
            op.Wait(kLevelWaitMs);
            op.Then([this, level] {
                if (!Read())
                    return false;
                TakeLiveReading(level);
                return true;
            });
        }
        op.Then(finish);
        return op;
    }

    // Levels 3 and 4: ten samples, the extremes dropped.
    const FactoryControl text = level == 3 ? Level3Text : Level4Text;
    const FactoryControl rawEdit = level == 3 ? RawLevel3Edit : RawLevel4Edit;
    op.Then([this, level, i] {
        references_[i] = ReferenceFromEdit(level);
        services_.Ui.SetBusy(true);
        return true;
    });
    for (std::size_t n = 0; n < samples_.size(); ++n) {
        op.ThenStep([this]() -> std::optional<int> {
            if (!Write(action_code::FreshSampleAveraged))
                return std::nullopt;
            return kAveragedSampleWaitMs;
        });
        op.Then([this, n, text] {
            if (!Read())
                return false;
            samples_[n] = services_.Logger.Settings.LiveRawReading();
            Show(text, std::to_string(samples_[n]));
            return true;
        });
    }
    op.Then([this, i, text, rawEdit] {
        raw_[i] = TrimmedAverage(samples_);
        Show(rawEdit, std::to_string(raw_[i]));
        Show(text, std::to_string(raw_[i]) + " Avg");
        return true;
    });
    op.Finally([this] { services_.Ui.SetBusy(false); });
    return op;
}

bool CFactoryCalibration::WorkOutCalibration()
{
    CLogger& logger = services_.Logger;
    LoggerSettings& s = logger.Settings;
    const int type = s.TypeCode();
    StopTimers();
    const std::optional<std::uint32_t> serial = ParseSerial(Text(SerialEdit));
    if (!serial) {
        services_.Prompt.Ask(kBadSerial, MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    serialNumber_ = *serial;
    serialAtStart_ = s.SerialNumber();
    s.SetBatteryLowThreshold(batteryThreshold_);

    if (IsCoType(type) && !level2Taken_) {
        references_[1] = ReferenceFromEdit(2);
        raw_[1] = RawAtValue(references_[1], s.CalGain(), s.CalOffset());
    }
    if (IsHumidityType(type)) {
        // No levels are taken: the logger keeps the calibration it has.
        gain_ = s.CalGain();
        offset_ = s.CalOffset();
    } else {
        const std::optional<TwoPointCalibration> line =
            CalibrateTwoPoint(references_[0], raw_[0], references_[1], raw_[1]);
        if (!line) {
            services_.Prompt.Ask(NoCalibrationMessage(1, references_[0], raw_[0], references_[1], raw_[1]),
                                 MessageIcon::Warning, MessageButtons::Ok);
            // The message asks for the levels again: without this only
            // "Set Cal" would stay enabled, refusing the same readings.
            TakeLevelsAgain();
            return false;
        }
        gain_ = line->Gain;
        offset_ = line->Offset;
    }
    if (IsThermocoupleType(type)) {
        const int raw3 = static_cast<int>(std::trunc(ParseLeadingNumber(Text(RawLevel3Edit))));
        const int raw4 = static_cast<int>(std::trunc(ParseLeadingNumber(Text(RawLevel4Edit))));
        const std::optional<TwoPointCalibration> tc = CalibrateTwoPoint(references_[2], raw3, references_[3], raw4);
        if (!tc) {
            services_.Prompt.Ask(NoCalibrationMessage(3, references_[2], raw3, references_[3], raw4),
                                 MessageIcon::Warning, MessageButtons::Ok);
            return false;
        }
        tcGain_ = tc->Gain;
        tcOffset_ = tc->Offset;
    }
    if (type == 1 || type == 2 || IsHumidityType(type)) {
        gain_ *= 10000.0f;
        offset_ *= 1000.0f;
    } else if (IsTwoByteType(type) && !IsThermocoupleType(type)) {
        s.SetCalGain(gain_);
        s.SetCalOffset(offset_);
    }
    return true;
}

CFactoryOperation CFactoryCalibration::CoFinish(CFactoryOperation op, std::uint8_t firstAction, int wait)
{
    op.Then([this, firstAction] {
        SetCoAlarmDefaults();
        return Write(firstAction);
    });
    op.Wait(wait);
    op.Then([this] { return Write(action_code::FreshSampleAveraged); });
    return op;
}

CFactoryOperation CFactoryCalibration::OnSetCal()
{
    CLogger& logger = services_.Logger;
    const int type = logger.Settings.TypeCode();
    CFactoryOperation op;
    op.Then([this] { return WorkOutCalibration(); });
    op.Then([this, type] {
        LoggerSettings& s = services_.Logger.Settings;
        CalibrationRecordValues values;
        values.TypeCode = s.TypeCode();
        values.BatteryLowThreshold = batteryThreshold_;
        values.Gain = gain_;
        values.Offset = offset_;
        values.TcGain = tcGain_;
        values.TcOffset = tcOffset_;
        values.SerialNumber = serialNumber_;
        if (IsScaledType(type)) {
            values.TypeCode = kalmor_ ? kKalmorType : kVoltageType;
            values.CapScalar = static_cast<float>(ParseLeadingNumber(Text(CapScalarEdit)));
        }
        PutCalibration(record_, s, values, services_.Time.Now());
        if (!Send())
            return false;
        if (values.CapScalar)
            memory_.CapScalar = *values.CapScalar;
        return true;
    });
    if (IsScaledType(type)) {
        op.Then([this] {
            CLogger& l = services_.Logger;
            if (!Read())
                return false;
            l.RestoreDefaultScaling();
            SetAlarmLevels(ParseLeadingNumber(l.Settings.GetDefaultHighAlarmText()),
                           ParseLeadingNumber(l.Settings.GetDefaultLowAlarmText()));
            return Write(action_code::StoreConfiguration);
        });
    } else if (IsLiteType(type)) {
        op.Then([this] {
            if (!Read())
                return false;
            SetAlarmLevels(30.0, 0.0);
            return Write(action_code::StoreConfiguration);
        });
    } else if (IsCoType(type)) {
        op.Then([this] { return Read(); });
        op = CoFinish(std::move(op), action_code::StoreConfiguration, kCoFinishWaitMs);
    }
    op.Then([this, type] {
        if (const std::optional<std::string> problem = CalibrationCheck(services_.Logger.Settings)) {
            services_.Prompt.Ask(*problem, MessageIcon::Warning, MessageButtons::Ok);
        } else {
            std::string text = "Calibration Complete.\n";
            if (!IsHumidityType(type))
                text += "Cal Info:- M=" + FormatScientific(gain_) + ",C=" + FormatScientific(offset_);
            if (IsThermocoupleType(type))
                text += "\nTC Info:- M=" + FormatScientific(tcGain_) + ",C=" + FormatScientific(tcOffset_);
            services_.Prompt.Ask(text, MessageIcon::Warning, MessageButtons::Ok);
        }
        memory_.References[0] = references_[0];
        memory_.References[1] = references_[1];
        if (serialNumber_ != kDefaultSerialNumber && serialNumber_ != serialAtStart_)
            memory_.NextSerialNumber = serialNumber_ + 1;
        closeRequested_ = true;
        return true;
    });
    return op;
}

CFactoryOperation CFactoryCalibration::OnUpdateBatteryOnly()
{
    CFactoryOperation op;
    op.Then([this] {
        record_.FillFromSettings(services_.Logger.Settings);
        record_.SetBatteryLowThreshold(batteryThreshold_);
        return Send() && Read();
    });
    op.Then([this] { return closeRequested_ = true; });
    return op;
}

CFactoryOperation CFactoryCalibration::OnUpdateDefaultsOnly()
{
    CFactoryOperation op;
    op.Then([this] {
        record_.FillFromSettings(services_.Logger.Settings);
        record_.SetTypeCode(kalmor_ ? kKalmorType : kVoltageType);
        record_.PutDefaultTexts();
        const float capScalar = static_cast<float>(ParseLeadingNumber(Text(CapScalarEdit)));
        record_.SetInputRangeFactor(capScalar);
        if (!Send())
            return false;
        memory_.CapScalar = capScalar;
        if (!Read())
            return false;
        CLogger& l = services_.Logger;
        LoggerSettings& s = l.Settings;
        l.RestoreDefaultScaling();
        s.SetHighAlarmText(s.GetDefaultHighAlarmText());
        s.SetLowAlarmText(s.GetDefaultLowAlarmText());
        SetAlarmLevels(ParseLeadingNumber(s.GetHighAlarmText()), ParseLeadingNumber(s.GetLowAlarmText()));
        return Write(action_code::StoreConfiguration);
    });
    op.Then([this] { return closeRequested_ = true; });
    return op;
}

CFactoryOperation CFactoryCalibration::OnUpdateSerial()
{
    CFactoryOperation op;
    const int type = services_.Logger.Settings.TypeCode();
    if (!IsTwoByteType(type) || IsThermocoupleType(type))
        return op;
    op.Then([this] {
        const std::optional<std::uint32_t> serial = ParseSerial(Text(SerialEdit));
        if (!serial) {
            services_.Prompt.Ask(kBadSerial, MessageIcon::Warning, MessageButtons::Ok);
            return false;
        }
        record_.FillFromSettings(services_.Logger.Settings);
        record_.SetSerialNumber(*serial);
        record_.SetByte(217, 2);
        if (!Send() || !Read())
            return false;
        closeRequested_ = true;
        memory_.NextSerialNumber = *serial + 1;
        return true;
    });
    return op;
}

void CFactoryCalibration::OnVoltage()
{
    kalmor_ = false;
    radioSelected_ = true;
    Show(CapScalarEdit, "12.914893");
}

void CFactoryCalibration::OnKalmor()
{
    kalmor_ = true;
    radioSelected_ = true;
    Show(CapScalarEdit, "1.000000");
}

void CFactoryCalibration::OnClose()
{
    StopTimers();
    closeRequested_ = true;
}

bool CFactoryCalibration::AppendRecord()
{
    const LoggerSettings& s = services_.Logger.Settings;
    const CalendarTime today = services_.Time.Now();
    if (memory_.RecordFilePath.empty()) {
        const std::optional<std::string> chosen =
            services_.Ui.ChooseRecordFile(CalibrationRecordFileName(s.TypeCode(), today));
        if (!chosen || chosen->empty())
            return true;
        memory_.RecordFilePath = *chosen;
    }
    services_.Ui.SetBusy(true);
    const std::string line = CalibrationRecordLine(services_.Logger, today, services_.Time, services_.Dates);
    const AppendResult appended = AppendToFile(memory_.RecordFilePath, line);
    services_.Ui.SetBusy(false);
    if (!appended.Ok) {
        services_.Prompt.Ask("Failed opening file:\n" + memory_.RecordFilePath, MessageIcon::Warning,
                             MessageButtons::Ok);
        memory_.RecordFilePath.clear();
    }
    return true;
}

CFactoryOperation CFactoryCalibration::OnClearAndRecord()
{
    CFactoryOperation op;
    op.ThenStep([this]() -> std::optional<int> {
        if (!Read())
            return std::nullopt;
        LoggerSettings& s = services_.Logger.Settings;
        if (s.SerialNumber() == kDefaultSerialNumber) {
            services_.Prompt.Ask("Warning :- VT-USB has Default Serial Number.\nClear & Record Cancelled",
                                 MessageIcon::Warning, MessageButtons::Ok);
            return std::nullopt;
        }
        const std::uint16_t interval = IsLiteType(s.TypeCode()) ? 1800 : 10;
        if (!s.IsLogging() && s.SampleInterval() == interval)
            return 0;
        const bool wasLogging = s.IsLogging();
        s.SetSampleInterval(interval);
        if (!StopLogger(services_.Logger, services_.Link, services_.Prompt))
            return std::nullopt;
        if (wasLogging && memory_.LogStopped)
            memory_.LogStopped(services_.Logger.Settings);
        return kClearWaitMs;
    });
    op.Then([this] { return Write(action_code::ClearReadings); });
    op.Wait(kClearWaitMs);
    const int type = services_.Logger.Settings.TypeCode();
    if (IsCoType(type)) {
        op = CoFinish(std::move(op), action_code::FreshSample, kClearWaitMs);
    } else if (IsThermocoupleType(type)) {
        op.Then([this] {
            LoggerSettings& s = services_.Logger.Settings;
            s.SetStatusFlags(static_cast<std::uint16_t>(s.StatusFlags() & ~0x000F));
            s.SetSounderEnabled(false);
            s.SetFactoryOption(false);
            SetAlarmLevels(100.0, 0.0);
            return Write(action_code::FreshSample);
        });
        op.Wait(kClearWaitMs);
    }
    op.Then([this] {
        const int t = services_.Logger.Settings.TypeCode();
        if (t == 1 || t == 2)
            services_.Prompt.Ask("Disconnect from USB port and remove battery to complete the clear operation.",
                                 MessageIcon::Warning, MessageButtons::Ok);
        AppendRecord();
        closeRequested_ = true;
        return true;
    });
    return op;
}
