/*
 * Harness for tests of the desktop configuration app: it keeps a simulated logger in a state file,
 * lets a test create that file with chosen settings, memory and faults, read it back, change it or
 * delete it, and then builds the app with scripted desktop services wired to that logger. Free
 * helpers turn the prompts a scripted prompter showed into message numbers and build standard
 * logger settings for tests to adjust.
 */
#include "config_app/app_harness.h"

#include "desktop/form_page.h"
#include "logger/messages.h"

#include <gtest/gtest.h>

#include <cstdio>

CAppHarness::CAppHarness()
    : statePath_(folder.filePath("logger.sim").toStdString()), logger_(statePath_, HostWallSeconds),
      counting_(logger_)
{
}

CAppHarness::~CAppHarness() = default;

void CAppHarness::Attach(const LoggerSettings& settings, std::vector<std::uint8_t> memory, SimulatedFaults faults)
{
    SimulatedLoggerState state;
    state.Settings = settings;
    state.ClockFrozen = true;
    // The clock is frozen at kNow, so every app run sees the same time.
    state.ClockValue = ToWallSeconds(kNow);
    state.Memory = std::move(memory);
    state.Faults = faults;
    std::string error;
    ASSERT_TRUE(CSimulatedLoggerFile(statePath_).Create(state, true, error)) << error;
}

// Deleting the state file is how the harness makes the logger disappear.
void CAppHarness::Detach() { std::remove(statePath_.c_str()); }

SimulatedLoggerState CAppHarness::State() const
{
    SimulatedLoggerState state;
    std::string error;
    EXPECT_TRUE(CSimulatedLoggerFile(statePath_).Load(state, error)) << error;
    return state;
}

void CAppHarness::Modify(const std::function<void(SimulatedLoggerState&)>& change)
{
    std::string error;
    // The change callback always reports success, so only a failing load or save can fail the
    // assertion.
    ASSERT_TRUE(CSimulatedLoggerFile(statePath_).Modify(
        [&change](SimulatedLoggerState& s) {
            change(s);
            return true;
        },
        error))
        << error;
}

void CAppHarness::Start()
{
    // Each call builds a new app; an archive is only handed over when the test has set one.
    app_ = std::make_unique<CVantrelUSBApp>(counting_, CDesktopServices{prompter, files, launcher, clock, dates}, zone);
    app_->UseSavedLogRecord(savedLogs);
    if (archive)
        app_->UseArchive(archive);
    app_->InitInstance();
}

std::vector<int> CAppHarness::VisiblePages() const
{
    std::vector<int> visible;
    for (int i = 0; i < CVantrelUSBApp::kPageCount; ++i)
        if (const CFormPage* p = app_->Page(i); p != nullptr && p->isVisible())
            visible.push_back(i);
    return visible;
}

std::vector<int> MessageNumbersShown(const CScriptedPrompter& prompter)
{
    std::vector<int> numbers;
    for (const CScriptedPrompter::Shown& s : prompter.shown) {
        int number = 0;
        // Numbers 100 to 199 are searched for the shown text; a prompt that matches none is
        // recorded as 0.
        for (int n = 100; n < 200 && number == 0; ++n)
            if (const Message* m = FindMessage(n); m != nullptr && m->Text == s.Text)
                number = n;
        numbers.push_back(number);
    }
    return numbers;
}

std::vector<int> CAppHarness::MessageNumbers() const { return MessageNumbersShown(prompter); }

LoggerSettings StoppedLogger(int typeCode)
{
    LoggerSettings s;
    s.SetTypeCode(static_cast<std::uint8_t>(typeCode));
    s.SetLoggerName("Cold Room 4");
    s.SetSerialNumber(1234);
    s.SetSampleInterval(60);
    s.SetMemorySlots(16383);
    s.SetStartYear(9);
    s.SetStartMonth(6);
    s.SetStartDay(15);
    s.SetStartHour(23);
    s.SetStartMinute(55);
    return s;
}

LoggerSettings TemperatureLogger(int typeCode)
{
    LoggerSettings s = StoppedLogger(typeCode);
    // Builds on StoppedLogger and adds the calibration and raw alarm limits of a temperature
    // logger.
    s.SetCalGain(0.5f);
    s.SetCalOffset(-40.0f);
    s.SetHighAlarmRaw(140);
    s.SetLowAlarmRaw(100);
    return s;
}
