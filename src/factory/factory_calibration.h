#pragma once
// The factory calibration dialog without its window: the state of every
// control, the values remembered for the program's run, and each button's
// work as an operation of steps and waits that the window runs. Everything the
// dialog does to the logger and the record file happens here.

#include "factory/factory_operation.h"
#include "factory/factory_record.h"
#include "logger/calendar.h"
#include "logger/logger_settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <optional>
#include <string>

class CLogger;
class CUsbLink;
class Clock;
class DateFormatter;
class Prompter;

// The controls of the dialog, top to bottom.
enum class FactoryControl {
    SetBattLow,
    BatteryText,
    UpdateBatteryOnly,
    Level1Edit,
    SetLevel1,
    Level1Text,
    Level2Edit,
    SetLevel2,
    Level2Text,
    CapScalarEdit,
    VoltageRadio,
    KalmorRadio,
    UpdateDefaultsOnly,
    ExistingText,
    Level3Edit,
    SetLevel3,
    Level3Text,
    RawLevel3Edit,
    Level4Edit,
    SetLevel4,
    Level4Text,
    RawLevel4Edit,
    SerialEdit,
    UpdateSerial,
    Cancel,
    ClearRecord,
    SetCal,
};
inline constexpr std::size_t kFactoryControlCount = static_cast<std::size_t>(FactoryControl::SetCal) + 1;

// The two one-second timers that keep a carbon monoxide logger's live reading
// fresh; at most one runs.
enum class LiveTimer { None, Level1, Level2 };

// What the dialog remembers from one opening to the next while the program runs.
struct FactoryCalMemory {
    static constexpr float kNotChosen = 9999.0f;
    static constexpr float kCapScalarNotChosen = -9999.0f;

    std::array<float, 4> References{0.25f, kNotChosen, 0.0f, 0.045f};
    std::uint32_t NextSerialNumber = kDefaultSerialNumber;
    float CapScalar = kCapScalarNotChosen;
    std::string RecordFilePath; // empty: not chosen yet
    // Told of each factory record the logger accepted: the block it held
    // before and the record written; the program files it as the logger's
    // record. None: nobody is told.
    std::function<void(const LoggerSettings& before, std::span<const std::uint8_t, 256> record)> RecordWritten;
    // Told when Clear and Record stopped a running log, with the block read
    // back after the stop, so the program files the stop as the logger's
    // record as it does every other stop. None: nobody is told.
    std::function<void(const LoggerSettings& stopped)> LogStopped;
};

// What the dialog asks of its window beyond messages.
class FactoryCalUi {
public:
    virtual ~FactoryCalUi() = default;
    // The calibration record file's path from a save dialog proposing
    // proposedName, or nothing when the user cancels.
    virtual std::optional<std::string> ChooseRecordFile(const std::string& proposedName) = 0;
    virtual void SetBusy(bool busy) = 0;
};

// The services of the dialog, all owned by the program.
struct FactoryCalServices {
    CLogger& Logger;
    CUsbLink& Link;
    Prompter& Prompt;
    const Clock& Time;
    const DateFormatter& Dates;
    FactoryCalUi& Ui;
};

class CFactoryCalibration {
public:
    static constexpr std::string_view kTitle = "Factory Calibration V4.70 Ferrand";
    static constexpr int kLevelWaitMs = 750;
    static constexpr int kAveragedSampleWaitMs = 450;
    static constexpr int kClearWaitMs = 500;
    static constexpr int kCoFinishWaitMs = 100;
    static constexpr int kLiveWriteWaitMs = 10;
    static constexpr int kLiveTimerMs = 1000;
    static constexpr int kAveragedSamples = 10;

    // Sets the controls for the logger in memory (read just before).
    CFactoryCalibration(const FactoryCalServices& services, FactoryCalMemory& memory);

    // What opening does to the logger: a carbon monoxide logger is asked for
    // its first live reading.
    CFactoryOperation Open();

    CFactoryOperation OnLiveTimer(LiveTimer timer);
    CFactoryOperation OnSetBattLow();
    // level 1 to 4.
    CFactoryOperation OnSetLevel(int level);
    CFactoryOperation OnSetCal();
    CFactoryOperation OnUpdateBatteryOnly();
    CFactoryOperation OnUpdateDefaultsOnly();
    CFactoryOperation OnUpdateSerial();
    CFactoryOperation OnClearAndRecord();
    void OnVoltage();
    void OnKalmor();
    // OK and Cancel.
    void OnClose();

    const std::string& Text(FactoryControl c) const { return texts_[Index(c)]; }
    // The window reports what the user types into the edits.
    void SetText(FactoryControl c, std::string text) { texts_[Index(c)] = std::move(text); }
    bool Enabled(FactoryControl c) const { return enabled_[Index(c)]; }
    // Only "Update Serial" is hidden; nothing shows it.
    static bool Visible(FactoryControl c) { return c != FactoryControl::UpdateSerial; }
    // Which radio button is selected; neither before a scaled logger's opening selects one.
    bool RadioSelected() const { return radioSelected_; }
    bool KalmorSelected() const { return kalmor_; }
    LiveTimer RunningTimer() const { return timer_; }
    // Counts the starts of the live timers, so the window can restart its
    // timer when the same one starts again.
    int TimerStarts() const { return timerStarts_; }
    // Set when an operation has ended the dialog.
    bool CloseRequested() const { return closeRequested_; }
    const FactoryUpdateRecord& Record() const { return record_; }

private:
    static std::size_t Index(FactoryControl c) { return static_cast<std::size_t>(c); }
    void Enable(FactoryControl c, bool on) { enabled_[Index(c)] = on; }
    void Show(FactoryControl c, std::string text) { texts_[Index(c)] = std::move(text); }
    void StopTimers() { timer_ = LiveTimer::None; }
    void StartTimer(LiveTimer timer);
    float ReferenceFromEdit(int level) const;
    // What "Set Batt Low" enables for the type's first level (or "Set Cal").
    void EnableFirstLevel(int type);
    // Back to where levels 1 and 2 can be taken again, after "Set Cal"
    // refused the readings they gave.
    void TakeLevelsAgain();

    bool Read();
    bool Write(std::uint8_t actionCode);
    bool Send();
    // Takes the live raw reading into level's raw reading and shows it.
    void TakeLiveReading(int level);
    void SetAlarmLevels(double high, double low);
    void SetCoAlarmDefaults();
    bool WorkOutCalibration();
    CFactoryOperation CoFinish(CFactoryOperation operation, std::uint8_t firstAction, int wait);
    bool AppendRecord();

    FactoryCalServices services_;
    FactoryCalMemory& memory_;
    std::array<std::string, kFactoryControlCount> texts_{};
    std::array<bool, kFactoryControlCount> enabled_{};
    bool kalmor_ = false;
    bool radioSelected_ = false;
    LiveTimer timer_ = LiveTimer::None;
    int timerStarts_ = 0;
    bool closeRequested_ = false;

    // Dialog state, made afresh with each opening.
    std::array<float, 4> references_{};
    std::array<std::uint16_t, 4> raw_{};
    std::uint16_t batteryThreshold_ = 0;
    bool level2Taken_ = false;
    FactoryUpdateRecord record_;

    // The calibration "Set Cal" works out, in the form the type stores.
    float gain_ = 0.0f;
    float offset_ = 0.0f;
    float tcGain_ = 0.0f;
    float tcOffset_ = 0.0f;
    std::uint32_t serialNumber_ = 0;
    std::uint32_t serialAtStart_ = 0;
    std::array<std::uint16_t, kAveragedSamples> samples_{};
};

// The record "Set Cal" sends, on top of what the record holds already: the
// battery threshold, gain and offset, the thermocouple gain and offset (type
// 10), the serial number, the carbon monoxide limit and sensor dates, the
// type code and cap scalar of a scaled logger, and the default texts.
struct CalibrationRecordValues {
    std::uint8_t TypeCode = 0; // the type the logger is to have
    std::uint16_t BatteryLowThreshold = 0;
    float Gain = 0.0f;
    float Offset = 0.0f;
    float TcGain = 0.0f;
    float TcOffset = 0.0f;
    std::uint32_t SerialNumber = 0;
    std::optional<float> CapScalar; // scaled types
};
void PutCalibration(FactoryUpdateRecord& record, const LoggerSettings& settings, const CalibrationRecordValues& values,
                    const CalendarTime& today);
