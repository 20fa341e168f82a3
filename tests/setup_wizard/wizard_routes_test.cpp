// Whole routes of the wizard, page by page through the logic as the program
// drives it, ending with the settings block the simulated logger holds.

#include "setup_wizard/alarm_pages.h"
#include "setup_wizard/co_pages.h"
#include "setup_wizard/name_pages.h"
#include "setup_wizard/pressure_page.h"
#include "setup_wizard/start_pages.h"
#include "setup_wizard/wizard_routes.h"
#include "wizard_fixture.h"

namespace {

using namespace wizard_page;

constexpr const char* kRouteName = "Route test";

// Every page of the wizard, refreshed together after each page switch.
struct Pages {
    explicit Pages(CWizardSession& s)
        : name(s), lite(s), tc(s), coName(s), alarms(s), liteAlarms(s), rh(s), typed(s), lcd(s), storage(s),
          start(s), push(s), pressure(s), disclaimer(s), coAlarms(s)
    {
    }

    void RefreshAll()
    {
        name.Refresh();
        lite.Refresh();
        tc.Refresh();
        coName.Refresh();
        alarms.Refresh();
        liteAlarms.Refresh();
        rh.Refresh();
        typed.Refresh();
        lcd.Refresh();
        storage.Refresh();
        start.Refresh();
        push.Refresh();
        pressure.Refresh();
        disclaimer.Refresh();
        coAlarms.Refresh();
        summary.Refresh();
    }

    // Makes the route's choices on a page and presses its Next or Finish.
    StepResult Press(int page)
    {
        switch (page) {
        case Name:
            name.Name = kRouteName;
            name.Scale = 1;
            name.RateRow = 2;
            return name.Next();
        case LiteName:
            lite.Name = kRouteName;
            return lite.Next();
        case TcName:
            tc.Name = kRouteName;
            tc.ThermocoupleRow = 0;
            tc.RateRow = 3;
            return tc.Next();
        case CoName:
            coName.Name = kRouteName;
            coName.RateRow = 1;
            return coName.Next();
        case Alarms:
            alarms.OnHighEnabled(true);
            alarms.OnLowEnabled(true);
            alarms.HighRow = alarms.List().RowOfValue(80);
            alarms.LowRow = alarms.List().RowOfValue(40);
            alarms.HighHold = true;
            return alarms.Next();
        case LiteAlarms:
            liteAlarms.OnHighEnabled(true);
            liteAlarms.HighRow = liteAlarms.List().RowOfValue(25);
            return liteAlarms.Next();
        case RhAlarms:
            rh.OnHighEnabled(true);
            rh.OnLowEnabled(true);
            rh.HighRow = rh.List().RowOfValue(70);
            rh.LowRow = rh.List().RowOfValue(30);
            return rh.Next();
        case VoltageAlarms:
            typed.OnHighEnabled(true);
            typed.High.Text = "250.0";
            typed.Low.Text = "-10.0";
            return typed.Next();
        case Lcd:
            lcd.Display = 2;
            lcd.Storage = 1;
            return lcd.Next();
        case StorageMode:
            storage.Storage = 1;
            return storage.Next();
        case Start:
            start.Pickers.Time.Hour += 1;
            start.OnPickerChanged();
            return start.Finish();
        case PushToStart:
            push.OnStartChoice(CSetupPushToStartLogic::kPushButton);
            return push.Finish();
        case VoltageName:
            pressure.Units = CSetupVoltageNameLogic::kInchWc;
            pressure.Range = CSetupVoltageNameLogic::kLowRange;
            pressure.RateRow = 2;
            return pressure.Finish();
        case CoDisclaimer:
            disclaimer.OnAgreement(CSetupCODisclaimerLogic::kAgree);
            return disclaimer.Next();
        case CoAlarms:
            coAlarms.OnLedEnabled(true);
            coAlarms.Level.Text = "40";
            coAlarms.Sounder = true;
            return coAlarms.Next();
        case Summary:
            return summary.Ok();
        default:
            ADD_FAILURE() << "no page " << page;
            return StepResult::Show(MainMenu);
        }
    }

    CSetupNameLogic name;
    CSetupLiteNameLogic lite;
    CSetupTCNameLogic tc;
    CSetupCONameLogic coName;
    CSetupAlarmsLogic alarms;
    CSetupLiteAlarmsLogic liteAlarms;
    CSetupRHAlarmsLogic rh;
    CSetupVoltageAlarmsLogic typed;
    CSetupLCDLogic lcd;
    CSetupStorageModeLogic storage;
    CSetupStartLogic start;
    CSetupPushToStartLogic push;
    CSetupVoltageNameLogic pressure;
    CSetupCODisclaimerLogic disclaimer;
    CSetupCOAlarmsLogic coAlarms;
    CSetupSummaryLogic summary;
};

struct RouteCase {
    int Type;
    std::uint16_t Interval;
    std::uint16_t AlarmBits; // StatusFlags low byte
    std::uint8_t ModeBits;   // the ModeFlags bits the route sets
    std::uint32_t Delay;
    std::size_t WriteLength;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << "type " << c.Type; }

class WizardRouteTest : public WizardTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(WizardRouteTest, EachPageWritesItsPartAndTheLastOneCommitsTheBlock)
{
    const RouteCase& c = GetParam();
    Attach(c.Type);
    const LoggerSettings factory = OnLogger();
    Pages pages(session);

    std::vector<int> visited;
    int page = FirstSetupPage(c.Type);
    pages.RefreshAll();
    while (page != MainMenu && visited.size() < 10) {
        visited.push_back(page);
        const StepResult r = pages.Press(page);
        ASSERT_FALSE(r.Stays()) << "page " << page << ": " << ::testing::PrintToString(prompter.Texts());
        page = r.Page;
        pages.RefreshAll();
    }
    const std::span<const int> route = SetupRoute(c.Type);
    EXPECT_EQ(visited, std::vector<int>(route.begin(), route.end()));
    EXPECT_TRUE(prompter.shown.empty()) << ::testing::PrintToString(prompter.Texts());

    // One settings write, as long as the type asks for.
    const auto writes = recorder.SettingsWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].size(), c.WriteLength);
    EXPECT_EQ(c.WriteLength, SettingsWriteLength(c.Type));

    const LoggerSettings s = OnLogger();
    const auto sent = s.Bytes();
    const auto held = logger.Settings.Bytes();
    // The logger holds what the wizard wrote, and beyond the part sent what it
    // held before; it keeps its own reading count (30) and status flags (32).
    EXPECT_TRUE(std::equal(sent.begin() + 2, sent.begin() + 30, held.begin() + 2));
    EXPECT_TRUE(std::equal(sent.begin() + 34, sent.begin() + 52, held.begin() + 34));
    EXPECT_TRUE(std::equal(sent.begin() + 56, sent.begin() + static_cast<std::ptrdiff_t>(c.WriteLength),
                           held.begin() + 56));
    EXPECT_TRUE(std::equal(sent.begin() + static_cast<std::ptrdiff_t>(c.WriteLength), sent.end(),
                           factory.Bytes().begin() + static_cast<std::ptrdiff_t>(c.WriteLength)));

    // The pressure page writes back the name the logger holds.
    EXPECT_EQ(s.GetLoggerName(), IsScaledType(c.Type) ? std::string(ModelName(c.Type)) : kRouteName);
    EXPECT_EQ(s.SampleInterval(), c.Interval);
    EXPECT_EQ(s.StatusFlags() & 0xFF, c.AlarmBits);
    EXPECT_EQ(s.ModeFlags() & c.ModeBits, c.ModeBits);
    EXPECT_TRUE(s.IsLogging());
    EXPECT_EQ(s.StartDelay(), c.Delay);
    EXPECT_FALSE(session.StartClockFlag);
    EXPECT_FALSE(session.StartModeClockFlag);
}

using namespace status_flag;
constexpr std::uint16_t kTemperatureAlarms = HighAlarmEnabled | LowAlarmEnabled | HighAlarmHold;
constexpr std::uint16_t kHumidityAlarms = RhHighAlarmEnabled | RhLowAlarmEnabled;

INSTANTIATE_TEST_SUITE_P(Types, WizardRouteTest,
    ::testing::Values(RouteCase{1, 300, kTemperatureAlarms, 0, 3600, 64},
                      RouteCase{2, 300, kTemperatureAlarms, 0, 3600, 64},
                      RouteCase{3, 300, kTemperatureAlarms | kHumidityAlarms, 0, 3600, 64},
                      RouteCase{12, 300, kTemperatureAlarms | kHumidityAlarms,
                                mode_flag::DisplayOn | mode_flag::OverwriteWhenFull | mode_flag::PushButtonStart, 0,
                                64},
                      RouteCase{13, 300, kTemperatureAlarms | kHumidityAlarms, mode_flag::OverwriteWhenFull, 3600, 64},
                      RouteCase{8, 1800, HighAlarmEnabled, 0, 3600, 256},
                      RouteCase{9, 30, LowAlarmEnabled, mode_flag::SounderEnabled, 3600, 256},
                      RouteCase{11, 30, LowAlarmEnabled, mode_flag::SounderEnabled, 3600, 256},
                      RouteCase{10, 60, HighAlarmEnabled, 0, 3600, 256}, RouteCase{4, 60, 0, 0, 0, 256},
                      RouteCase{5, 60, 0, 0, 0, 256}, RouteCase{6, 60, 0, 0, 0, 256}, RouteCase{7, 60, 0, 0, 0, 256},
                      RouteCase{130, 60, 0, 0, 0, 256}));

TEST_F(WizardTest, RefreshingEveryPageLeavesTheBlockAsItIs)
{
    for (const int type : {1, 3, 5, 8, 9, 10, 12}) {
        Attach(type, [](LoggerSettings& s) {
            // Texts filling their slots to the last byte.
            for (std::size_t i = 64; i < 128; ++i)
                s.Bytes()[i] = 'x';
        });
        const LoggerSettings before = logger.Settings;
        Pages pages(session);
        pages.RefreshAll();
        EXPECT_EQ(logger.Settings, before) << type;
    }
}

TEST_F(WizardTest, CancelAnywhereWritesNothingToTheLogger)
{
    Attach(3);
    Pages pages(session);
    pages.RefreshAll();
    pages.Press(Name);
    pages.RefreshAll();
    pages.Press(Alarms);
    pages.RefreshAll();
    pages.Press(RhAlarms);
    pages.RefreshAll();
    EXPECT_EQ(pages.start.Cancel(), StepResult::Show(MainMenu));
    EXPECT_TRUE(recorder.SettingsWrites().empty());
    EXPECT_FALSE(OnLogger().IsLogging());
    // The edits stay in the block in memory until the logger is read again.
    EXPECT_EQ(logger.Settings.GetLoggerName(), kRouteName);
}

TEST_F(WizardTest, BackAndNextOnTheNamePageDoNotConvertTheAlarmsTwice)
{
    Attach(1);
    Pages pages(session);
    pages.RefreshAll();
    pages.Press(Name); // Celsius to Fahrenheit
    pages.RefreshAll();
    // Back from the alarm page saves its levels (held at the top of the list).
    EXPECT_EQ(pages.alarms.Back(), StepResult::Show(Name));
    const LoggerSettings afterFirst = logger.Settings;
    EXPECT_EQ(afterFirst.HighAlarmRaw(), 229); // 189 F
    pages.RefreshAll();
    EXPECT_EQ(pages.name.Scale, 1);
    EXPECT_EQ(pages.name.Next(), StepResult::Show(Alarms));
    EXPECT_EQ(logger.Settings.HighAlarmRaw(), afterFirst.HighAlarmRaw());
    EXPECT_EQ(logger.Settings.LowAlarmRaw(), afterFirst.LowAlarmRaw());
    EXPECT_EQ(logger.Settings.CalGain(), 1.0f);
}

} // namespace
