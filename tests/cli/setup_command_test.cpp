// vantrel setup against simulated loggers of every type. The one table of
// choices drives both the command and the wizard's page logic clicked through
// as the Qt pages click it; the logger must end up with the same bytes.

#include "cli/cli_text.h"
#include "cli/vantrel_tool.h"

#include "logger/code_page.h"
#include "logger/messages.h"
#include "setup_wizard/alarm_pages.h"
#include "setup_wizard/co_pages.h"
#include "setup_wizard/co_texts.h"
#include "setup_wizard/name_check.h"
#include "setup_wizard/name_pages.h"
#include "setup_wizard/pressure_page.h"
#include "setup_wizard/rate_lists.h"
#include "setup_wizard/start_pages.h"
#include "setup_wizard/wizard_fixture.h"
#include "setup_wizard/wizard_routes.h"
#include "simulator/sim_firmware.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Option and value as given to vantrel setup; a flag has an empty value.
using Choices = std::vector<std::pair<std::string, std::string>>;

// Returns the value of the first pair whose option matches, or nullopt. A flag yields an empty
// string, so callers test whether the optional is set, not what it holds.
std::optional<std::string> Get(const Choices& choices, std::string_view option)
{
    for (const auto& [o, v] : choices)
        if (o == option)
            return v;
    return std::nullopt;
}

// Reads the whole file as raw bytes. Tests compare the simulated logger file before and after a
// refused or dry run this way.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Exit code plus captured stdout and stderr of one RunVantrel call.
struct Result {
    int Code;
    std::string Out;
    std::string Err;
};

// Clicks through the wizard's page logic the way the Qt pages do: refresh,
// the boxes that act at once, the lists by the text of their rows, the typed
// fields left so that they format themselves, then Next or Finish.
class CPageClicker {
public:
    // Keeps references to the session and the choices; both must outlive the clicker.
    CPageClicker(CWizardSession& session, const Choices& choices) : s_(session), c_(choices) {}

    // The page the route ended on: the summary page when the logger was set up.
    int Run()
    {
        // Starts at the first page of the route for the session's type code and follows each
        // page's result. The ten-step cap stops a route that cycles. A page that stays is returned
        // at once, so the caller's check against Summary shows where the wizard stopped.
        int page = SetupRoute(s_.TypeCode()).front();
        for (int steps = 0; steps < 10 && page != wizard_page::Summary; ++steps) {
            const StepResult r = Visit(page);
            if (r.Stays())
                return page;
            page = r.Page;
        }
        return page;
    }

private:
    // Each page's logic object is built fresh, and Refresh loads it from the session before any
    // choice is applied. Options not given leave the refreshed values in place; the page then ends
    // with Next, or Finish where the route's page commits. A page that no route should reach fails
    // the test and stays.
    StepResult Visit(int page)
    {
        using namespace wizard_page;
        switch (page) {
        case Name: {
            CSetupNameLogic p(s_);
            p.Refresh();
            TypeName(p.Name);
            ChooseScale(p.Scale);
            ChooseRate(p.RateRow, NameRateList());
            return p.Next();
        }
        case LiteName: {
            CSetupLiteNameLogic p(s_);
            p.Refresh();
            TypeName(p.Name);
            ChooseScale(p.Scale);
            return p.Next();
        }
        case TcName: {
            CSetupTCNameLogic p(s_);
            p.Refresh();
            TypeName(p.Name);
            ChooseScale(p.Scale);
            if (const auto t = Get(c_, "--thermocouple"))
                p.ThermocoupleRow = RowWithText(p.ThermocoupleRows, (*t == "j" ? "J" : *t == "k" ? "K" : "T") + std::string("-Type"));
            ChooseRate(p.RateRow, TcNameRateList());
            return p.Next();
        }
        case CoName: {
            CSetupCONameLogic p(s_);
            p.Refresh();
            TypeName(p.Name);
            ChooseRate(p.RateRow, CoNameRateList());
            return p.Next();
        }
        case CoDisclaimer: {
            CSetupCODisclaimerLogic p(s_);
            p.Refresh();
            // Only the flag's presence matters; its value is empty.
            if (Get(c_, "--accept-safety-notice"))
                p.OnAgreement(CSetupCODisclaimerLogic::kAgree);
            return p.Next();
        }
        case Alarms: {
            CSetupAlarmsLogic p(s_);
            return Lists(p, "--high-alarm", "--low-alarm", "--high-hold", "--low-hold");
        }
        case LiteAlarms: {
            CSetupLiteAlarmsLogic p(s_);
            return Lists(p, "--high-alarm", "--low-alarm", "--high-hold", "--low-hold");
        }
        case RhAlarms: {
            CSetupRHAlarmsLogic p(s_);
            return Lists(p, "--rh-high-alarm", "--rh-low-alarm", "--rh-high-hold", "--rh-low-hold");
        }
        case VoltageAlarms: {
            CSetupVoltageAlarmsLogic p(s_);
            p.Refresh();
            // "off" disables the LEDs; any other value enables them.
            if (const auto leds = Get(c_, "--leds"))
                p.OnLedsDisabled(*leds == "off");
            if (const auto high = Get(c_, "--high-alarm")) {
                // "off" switches the alarm off. Any other value switches it on and is typed in as
                // the level.
                p.OnHighEnabled(*high != "off");
                if (*high != "off")
                    TypeInto(p.High, *high);
            }
            if (const auto low = Get(c_, "--low-alarm")) {
                p.OnLowEnabled(*low != "off");
                if (*low != "off")
                    TypeInto(p.Low, *low);
            }
            Tick(p.HighHold, "--high-hold");
            Tick(p.LowHold, "--low-hold");
            return p.Next();
        }
        case Lcd: {
            CSetupLCDLogic p(s_);
            p.Refresh();
            if (const auto d = Get(c_, "--display"))
                p.Display = *d == "off" ? 0 : *d == "timed" ? 1 : 2;
            if (const auto w = Get(c_, "--when-full"))
                p.Storage = *w == "overwrite" ? 1 : 0;
            return p.Next();
        }
        case StorageMode: {
            CSetupStorageModeLogic p(s_);
            p.Refresh();
            if (const auto w = Get(c_, "--when-full"))
                p.Storage = *w == "overwrite" ? 1 : 0;
            return p.Next();
        }
        case CoAlarms: {
            CSetupCOAlarmsLogic p(s_);
            p.Refresh();
            if (const auto led = Get(c_, "--co-led"))
                p.OnLedEnabled(*led == "on");
            if (const auto level = Get(c_, "--co-warning-level"))
                TypeInto(p.Level, *level);
            Tick(p.Hold, "--co-hold");
            Tick(p.Sounder, "--sounder");
            return p.Next();
        }
        case VoltageName: {
            CSetupVoltageNameLogic p(s_);
            p.Refresh();
            // The name is typed only when the page shows its field. This is how the pressure page
            // can ask for a name only when the stored one is refused.
            if (p.NameFieldShown)
                TypeName(p.Name);
            if (const auto u = Get(c_, "--pressure-units"))
                p.Units = *u == "inwc" ? CSetupVoltageNameLogic::kInchWc : CSetupVoltageNameLogic::kPascal;
            if (const auto r = Get(c_, "--range"))
                p.Range = *r == "low" ? CSetupVoltageNameLogic::kLowRange : CSetupVoltageNameLogic::kHighRange;
            if (const auto z = Get(c_, "--zero-adjust")) {
                p.OnZeroAdjust(*z != "off");
                if (*z != "off")
                    TypeInto(p.Zero, *z);
            }
            ChooseRate(p.RateRow, PressureRateList());
            // This page ends the pressure route with Finish, so it commits the settings itself;
            // the dry-run pressure test depends on that path writing nothing.
            return p.Finish();
        }
        case Start: {
            CSetupStartLogic p(s_);
            p.Refresh();
            // The clock tick comes before any picker is touched. Start reports the picker change
            // before setting the pickers; PushToStart sets them first.
            p.OnClockTick();
            if (const auto start = PickedStart()) {
                p.OnPickerChanged();
                SetPickers(p.Pickers, *start);
            }
            return p.Finish();
        }
        case PushToStart: {
            CSetupPushToStartLogic p(s_);
            p.Refresh();
            const auto how = Get(c_, "--start");
            // Comparing the optional with a literal is false when --start is absent, so the page
            // keeps its refreshed choice. "at:" and "delay:" values fall through to kDelayed
            // below.
            if (how == "button")
                p.OnStartChoice(CSetupPushToStartLogic::kPushButton);
            else if (how == "now")
                p.OnStartChoice(CSetupPushToStartLogic::kImmediate);
            p.OnClockTick();
            if (const auto start = PickedStart()) {
                p.OnStartChoice(CSetupPushToStartLogic::kDelayed);
                SetPickers(p.Pickers, *start);
                p.OnPickerChanged();
            }
            return p.Finish();
        }
        default:
            ADD_FAILURE() << "no page " << page << " on a route";
            return StepResult::Stay();
        }
    }

    // A row matches when it reads the text exactly or starts with the text and a space. The first
    // match wins; with none, the test fails and row 0 is returned.
    static int RowWithText(const std::vector<std::string>& rows, const std::string& text)
    {
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r] == text || rows[r].starts_with(text + " "))
                return static_cast<int>(r);
        ADD_FAILURE() << "no row reads " << text;
        return 0;
    }

    void TypeName(std::string& field) const
    {
        if (const auto name = Get(c_, "--name"))
            field = *name;
    }
    void ChooseScale(int& scale) const
    {
        if (const auto sc = Get(c_, "--scale"))
            scale = *sc == "f" ? 1 : 0;
    }
    // Compares each row's seconds, written in decimal, with the given text. So "300" matches a
    // 300-second row, but "0300" matches none and leaves the row unchanged.
    void ChooseRate(int& row, std::span<const RateChoice> rates) const
    {
        if (const auto seconds = Get(c_, "--interval"))
            for (std::size_t r = 0; r < rates.size(); ++r)
                if (std::to_string(rates[r].Seconds) == *seconds)
                    row = static_cast<int>(r);
    }
    // "on" ticks the box, any other value clears it, and an absent option leaves it as refreshed.
    void Tick(bool& box, std::string_view option) const
    {
        if (const auto v = Get(c_, option))
            box = *v == "on";
    }
    // The text is set first; a field that formats itself then replaces it with its formatted form,
    // as a typed field would after editing.
    static void TypeInto(NumericField& field, const std::string& text)
    {
        field.Text = text;
        if (field.AutoFormat)
            field.Text = field.FormattedText();
    }

    // Serves every page that picks alarm levels from a list of rows. The option names are passed
    // in, so the same steps handle temperature and humidity pages.
    StepResult Lists(CListAlarmsLogic& p, const char* high, const char* low, const char* highHold, const char* lowHold)
    {
        p.Refresh();
        if (const auto v = Get(c_, high)) {
            p.OnHighEnabled(*v != "off");
            if (*v != "off")
                p.HighRow = RowWithText(p.Rows, *v);
        }
        if (const auto v = Get(c_, low)) {
            p.OnLowEnabled(*v != "off");
            if (*v != "off")
                p.LowRow = RowWithText(p.Rows, *v);
        }
        Tick(p.HighHold, highHold);
        Tick(p.LowHold, lowHold);
        return p.Next();
    }

    // "at:" gives a fixed time, and "delay:N" gives the session's now plus N minutes; "delay:90"
    // adds 5400 seconds. Any other value, or none, gives no picked time. std::stoull throws on
    // text that does not start with a number.
    std::optional<CalendarTime> PickedStart() const
    {
        const auto how = Get(c_, "--start");
        if (how && how->starts_with("at:"))
            return ParseAt(how->substr(3));
        if (how && how->starts_with("delay:"))
            return AddSeconds(s_.Now(), std::stoull(how->substr(6)) * 60); // minutes in the table
        return std::nullopt;
    }
    // sscanf fills the fields in order: "2027-06-16 08:00:00" gives 2027, 6, 16, 8, 0, 0. Fields
    // it cannot read keep CalendarTime's defaults.
    static CalendarTime ParseAt(const std::string& t)
    {
        CalendarTime c;
        std::sscanf(t.c_str(), "%d-%d-%d %d:%d:%d", &c.Year, &c.Month, &c.Day, &c.Hour, &c.Minute, &c.Second);
        return c;
    }
    static void SetPickers(StartPickers& pickers, const CalendarTime& t)
    {
        // The date picker gets midnight of the day; the time picker gets the whole time.
        pickers.Date = {t.Year, t.Month, t.Day, 0, 0, 0};
        pickers.Time = t;
    }

    CWizardSession& s_;
    const Choices& c_;
};

// WizardTest supplies the wizard's logger (Attach, path, session, OnLogger). This fixture adds a
// second simulated logger file at cliPath for the command.
class SetupCommand : public WizardTest {
protected:
    // The command's own logger: a copy of the state the wizard's logger starts from.
    void AttachBoth(int type, const std::function<void(LoggerSettings&)>& adjust = {})
    {
        // Attach must run first so the file at path exists; the copy then starts from the very
        // same state.
        Attach(type, adjust);
        cliPath = dir / "cli.sim";
        fs::copy_file(path, cliPath, fs::copy_options::overwrite_existing);
    }

    Result Setup(const Choices& choices)
    {
        // The command line is the device, "setup", then each option followed by its value, with no
        // value pushed for a flag.
        std::vector<std::string> args{"--device", "sim:" + cliPath.string(), "setup"};
        for (const auto& [o, v] : choices) {
            args.push_back(o);
            if (!v.empty())
                args.push_back(v);
        }
        std::ostringstream out;
        std::ostringstream err;
        ToolContext context{out, err};
        // Every environment lookup returns nothing, so no variable of the host running the tests
        // reaches the command.
        context.Environment = [](const char*) -> std::optional<std::string> { return std::nullopt; };
        const int code = RunVantrel(std::move(args), context);
        return {code, out.str(), err.str()};
    }

    LoggerSettings CliLogger() const
    {
        SimulatedLoggerState state;
        std::string error;
        // Reads back the settings the command left in its simulated logger file.
        EXPECT_TRUE(CSimulatedLoggerFile(cliPath).Load(state, error)) << error;
        return state.Settings;
    }

    static std::vector<std::uint8_t> BytesOf(const LoggerSettings& s)
    {
        // Copies the settings block into a vector, so gtest can compare two blocks and print them
        // on mismatch.
        const auto b = s.Bytes();
        return {b.begin(), b.end()};
    }

    fs::path cliPath;
};

struct SameBlockCase {
    const char* Label;
    int Type;
    Choices Options; // delay: in minutes, so both sides read it alike
};

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) { return param.param.Label; }
void PrintTo(const SameBlockCase& c, std::ostream* os) { *os << c.Label; }

class SameBlock : public SetupCommand, public testing::WithParamInterface<SameBlockCase> {};

// The command runs on its copy, then the clicker drives the wizard pages on the other logger with
// the same choices. The two byte blocks must match.
TEST_P(SameBlock, CommandAndWizardPagesWriteTheSameBytes)
{
    const SameBlockCase& c = GetParam();
    AttachBoth(c.Type);
    Choices options = c.Options;
    // The command gets "delay:90m" while the clicker gets "delay:90" unchanged and reads the
    // number as minutes, so both sides mean 5400 seconds.
    for (auto& [o, v] : options)
        if (o == "--start" && v.starts_with("delay:"))
            v += "m";
    const Result r = Setup(options);
    ASSERT_EQ(r.Code, 0) << r.Err;

    CPageClicker clicker(session, c.Options);
    // On failure, the prompter's texts show which messages the wizard gave where a page stayed.
    ASSERT_EQ(clicker.Run(), wizard_page::Summary) << testing::PrintToString(prompter.Texts());
    const LoggerSettings wizard = OnLogger();
    const LoggerSettings command = CliLogger();
    EXPECT_TRUE(command.IsLogging());
    EXPECT_EQ(BytesOf(command), BytesOf(wizard));
    // The choices took effect at all: the block is not the one the logger started with.
    EXPECT_NE(BytesOf(command), BytesOf(FactorySettings(c.Type, kWizardSerial, kWizardNow)));
}

// Cases with no options still pass the factory check below: the set-up block must differ from the
// factory one even when every choice is left as refreshed.
const SameBlockCase kSameBlockCases[] = {
    {"Type1Defaults", 1, {}},
    {"Type1Fahrenheit", 1,
     {{"--name", "Freezer"}, {"--scale", "f"}, {"--interval", "300"}, {"--high-alarm", "40"},
      {"--low-alarm", "10"}, {"--high-hold", "on"}}},
    {"Type2DelayedLowOnly", 2,
     {{"--high-alarm", "off"}, {"--low-alarm", "-20.5"}, {"--low-hold", "on"}, {"--start", "delay:90"}}},
    {"Type3HumidityAt", 3,
     {{"--high-alarm", "30.0"}, {"--rh-high-alarm", "80.5"}, {"--rh-low-alarm", "off"},
      {"--rh-high-hold", "on"}, {"--start", "at:2027-06-16 08:00:00"}}},
    {"Type12Button", 12,
     {{"--display", "timed"}, {"--when-full", "overwrite"}, {"--rh-low-alarm", "20.0"}, {"--start", "button"}}},
    {"Type12Delayed", 12, {{"--display", "on"}, {"--scale", "f"}, {"--start", "delay:45"}}},
    {"Type13Overwrite", 13, {{"--name", "Cellar"}, {"--when-full", "overwrite"}, {"--interval", "60"}}},
    {"Type8Lite", 8, {{"--scale", "f"}, {"--high-alarm", "100"}, {"--low-alarm", "34"}, {"--start", "delay:60"}}},
    {"Type10Thermocouple", 10,
     {{"--thermocouple", "t"}, {"--interval", "30"}, {"--high-alarm", "250"}, {"--low-alarm", "-20"},
      {"--leds", "off"}, {"--low-hold", "on"}}},
    {"Type10Fahrenheit", 10, {{"--scale", "f"}, {"--thermocouple", "j"}, {"--high-alarm", "off"}}},
    {"Type4InchesLowZero", 4, {{"--pressure-units", "inwc"}, {"--range", "low"}, {"--zero-adjust", "0.05"}}},
    {"Type5PascalZeroEdge", 5, {{"--pressure-units", "pa"}, {"--zero-adjust", "-0.3"}, {"--interval", "300"}}},
    {"Type6Defaults", 6, {}},
    {"Type7ZeroOff", 7, {{"--range", "low"}, {"--zero-adjust", "off"}, {"--interval", "1"}}},
    {"Type130Inches", 130, {{"--pressure-units", "inwc"}}},
    {"Type9Warning", 9,
     {{"--accept-safety-notice", ""}, {"--co-led", "on"}, {"--co-warning-level", "35"}, {"--co-hold", "on"},
      {"--sounder", "on"}, {"--interval", "30"}}},
    {"Type9LedOff", 9, {{"--accept-safety-notice", ""}, {"--co-led", "off"}, {"--name", "Boiler"}}},
    {"Type11AboveSafeYes", 11,
     {{"--accept-safety-notice", ""}, {"--co-led", "on"}, {"--co-warning-level", "200"}, {"--sounder", "off"},
      {"--yes", ""}}},
};

INSTANTIATE_TEST_SUITE_P(EveryType, SameBlock, testing::ValuesIn(kSameBlockCases), CaseName<SameBlockCase>);

struct UsageCase {
    const char* Label;
    int Type;
    Choices Options;
    const char* Named; // the option the error names
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.Label; }

class UsageErrors : public SetupCommand, public testing::WithParamInterface<UsageCase> {};

// A usage error exits with 2, its message names the option, and the command's logger file keeps
// every byte.
TEST_P(UsageErrors, NameTheOptionAndLeaveTheLoggerAlone)
{
    const UsageCase& c = GetParam();
    AttachBoth(c.Type);
    const std::string before = FileText(cliPath);
    const Result r = Setup(c.Options);
    EXPECT_EQ(r.Code, 2) << r.Err;
    EXPECT_NE(r.Err.find(c.Named), std::string::npos) << r.Err;
    EXPECT_EQ(FileText(cliPath), before);
}

// IntervalNotARow checks the whole message, which lists the intervals type 1 offers.
const UsageCase kUsageCases[] = {
    {"DisplayOnType1", 1, {{"--display", "on"}}, "--display"},
    {"RhOnType1", 1, {{"--rh-high-alarm", "80.0"}}, "--rh-high-alarm"},
    {"ButtonOnType13", 13, {{"--start", "button"}}, "--start button"},
    {"IntervalNotARow", 1, {{"--interval", "7"}}, "--interval must be one of 10, 60, 300"},
    {"IntervalOfLite", 8, {{"--interval", "1800"}}, "--interval"},
    {"ScaleOnCarbonMonoxide", 9, {{"--scale", "c"}, {"--accept-safety-notice", ""}}, "--scale"},
    {"NoticeOnTemperature", 1, {{"--accept-safety-notice", ""}}, "--accept-safety-notice"},
    {"PressureKeepsItsName", 4, {{"--name", "Duct"}}, "--name"},
    {"LevelBetweenRows", 1, {{"--high-alarm", "30.3"}}, "--high-alarm"},
    {"LevelNotANumber", 3, {{"--rh-low-alarm", "dry"}}, "--rh-low-alarm"},
    {"TooManyDecimals", 10, {{"--high-alarm", "250.25"}}, "--high-alarm"},
    {"NoMinusOnCarbonMonoxide", 9,
     {{"--accept-safety-notice", ""}, {"--co-led", "on"}, {"--co-warning-level", "-5"}}, "--co-warning-level"},
    {"WarningLevelWithLedOff", 9,
     {{"--accept-safety-notice", ""}, {"--co-led", "off"}, {"--co-warning-level", "40"}}, "--co-warning-level"},
    {"BadScale", 1, {{"--scale", "k"}}, "--scale"},
    {"BadStart", 1, {{"--start", "tomorrow"}}, "--start"},
    {"BadDisplay", 12, {{"--display", "dim"}}, "--display"},
};

INSTANTIATE_TEST_SUITE_P(Setup, UsageErrors, testing::ValuesIn(kUsageCases), CaseName<UsageCase>);

struct RefusedCase {
    const char* Label;
    int Type;
    Choices Options;
    std::string Says; // the wizard's own message, or the hint
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.Label; }

class RefusedValues : public SetupCommand, public testing::WithParamInterface<RefusedCase> {};

// A value the wizard would refuse exits with 1, prints the wizard's message and "nothing was
// written", and leaves the file's bytes unchanged.
TEST_P(RefusedValues, ShowTheWizardsMessageAndWriteNothing)
{
    const RefusedCase& c = GetParam();
    AttachBoth(c.Type);
    const std::string before = FileText(cliPath);
    const Result r = Setup(c.Options);
    EXPECT_EQ(r.Code, 1) << r.Err;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("nothing was written"), std::string::npos) << r.Err;
    EXPECT_EQ(FileText(cliPath), before);
}

// The wizard's message as the tool says it.
std::string Said(const Message& m) { return "vantrel: " + CommandLineMessage(m.Text); }

// kInNinetyMinutes puts the simulated clock at 06/15/2027 10:00:00 (11:30 less 90 minutes), so
// StartInThePast is one minute early. The last two cases expect hints rather than a wizard
// message.
const RefusedCase kRefusedCases[] = {
    {"HighNotAboveLow", 1, {{"--high-alarm", "10.0"}, {"--low-alarm", "20.0"}}, Said(msg::HighNotAboveLow)},
    {"HumidityHighNotAboveLow", 13, {{"--rh-high-alarm", "20.0"}, {"--rh-low-alarm", "20.0"}}, Said(msg::HighNotAboveLow)},
    {"NameWithSlash", 1, {{"--name", "Fridge/2"}}, Said(*NameCheckMessage(NameCheckOutcome::UnsupportedCharacter))},
    {"NameTooLong", 10, {{"--name", "A name far too long"}}, Said(*NameCheckMessage(NameCheckOutcome::TooLong))},
    {"StartInThePast", 1, {{"--start", "at:2027-06-15 09:59:00"}}, Said(msg::StartTimeInPast)},
    {"ThermocoupleBeyondRange", 10, {{"--high-alarm", "5000"}}, Said(msg::HighAlarmOutOfRange)},
    {"ZeroBeyondLimit", 4, {{"--zero-adjust", "0.301"}}, Said(msg::ZeroAdjustOutOfRange)},
    {"WarningLevelTooLow", 9, {{"--accept-safety-notice", ""}, {"--co-led", "on"}, {"--co-warning-level", "2"}},
     Said(msg::CoWarningLevelRange)},
    {"WarningLevelAbove300", 11, {{"--accept-safety-notice", ""}, {"--co-led", "on"}, {"--co-warning-level", "301"}},
     Said(msg::CoHighWarningLevelRange)},
    {"AboveSafeNotConfirmed", 9,
     {{"--accept-safety-notice", ""}, {"--co-led", "on"}, {"--co-warning-level", "60"}, {"--sounder", "on"}},
     Said(msg::CoLevelAboveSafe)},
    {"SounderOffNotConfirmed", 9,
     {{"--accept-safety-notice", ""}, {"--co-led", "on"}, {"--co-warning-level", "40"}, {"--sounder", "off"}},
     "add --yes"},
    {"NoticeNotAccepted", 11, {{"--co-led", "on"}}, "--accept-safety-notice"},
};

INSTANTIATE_TEST_SUITE_P(Setup, RefusedValues, testing::ValuesIn(kRefusedCases), CaseName<RefusedCase>);

struct ClosingCase {
    const char* Label;
    int Type;
    const char* Start;
    const char* Says;   // the closing line
    const char* Status; // what the status page then says of the logger
};

void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.Label; }

class ClosingLine : public SetupCommand, public testing::WithParamInterface<ClosingCase> {};

// The logger held a stopped log of 40 readings that was downloaded: the block
// read before the set-up still counts them, the new log begins empty.
TEST_P(ClosingLine, SaysWhatTheLoggerNowDoes)
{
    const ClosingCase& c = GetParam();
    AttachBoth(c.Type);
    std::string error;
    // Clearing every status flag leaves a stopped log with no undownloaded readings, so set-up
    // needs no --yes here.
    ASSERT_TRUE(CSimulatedLoggerFile(cliPath).Modify(
        [](SimulatedLoggerState& state) {
            state.Settings.SetStatusFlags(0);
            state.Settings.SetReadingCount(40);
            AdoptLogFromSettings(state, state.ClockValue);
            return true;
        },
        error))
        << error;
    // Only --start is given, so the closing line depends on the start choice alone.
    const Result r = Setup({{"--start", c.Start}});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, std::string(c.Says) + "\n");

    std::ostringstream out;
    std::ostringstream err;
    ToolContext context{out, err};
    context.Environment = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    // A separate status run on the same file checks that the logger's new state was really stored.
    ASSERT_EQ(RunVantrel({"--device", "sim:" + cliPath.string(), "status"}, context), 0) << err.str();
    EXPECT_NE(out.str().find(std::string("Status : ") + c.Status + "\n"), std::string::npos) << out.str();
}

constexpr const char* kLogging = "Set up; the logger is logging.";
constexpr const char* kAtTomorrow = "Set up; logging begins at 06/16/2027 08:00:00.";
// 10:00:00 plus 90 minutes gives 11:30:00.
constexpr const char* kInNinetyMinutes = "Set up; logging begins at 06/15/2027 11:30:00.";
constexpr const char* kButton = "Set up; the logger waits for its button.";

const ClosingCase kClosingCases[] = {
    {"Type1Now", 1, "now", kLogging, "Logging"},
    {"Type1At", 1, "at:2027-06-16 08:00:00", kAtTomorrow, "Delayed Start"},
    {"Type1Delay", 1, "delay:90m", kInNinetyMinutes, "Delayed Start"},
    {"Type3Now", 3, "now", kLogging, "Logging"},
    {"Type3At", 3, "at:2027-06-16 08:00:00", kAtTomorrow, "Delayed Start"},
    {"Type3Delay", 3, "delay:90m", kInNinetyMinutes, "Delayed Start"},
    {"Type12Now", 12, "now", kLogging, "Logging"},
    {"Type12At", 12, "at:2027-06-16 08:00:00", kAtTomorrow, "Delayed Start"},
    {"Type12Delay", 12, "delay:90m", kInNinetyMinutes, "Delayed Start"},
    {"Type12Button", 12, "button", kButton, "Push Button To Start"},
    {"Type13Now", 13, "now", kLogging, "Logging"},
    {"Type13At", 13, "at:2027-06-16 08:00:00", kAtTomorrow, "Delayed Start"},
    {"Type13Delay", 13, "delay:90m", kInNinetyMinutes, "Delayed Start"},
};

INSTANTIATE_TEST_SUITE_P(AfterAStoppedLog, ClosingLine, testing::ValuesIn(kClosingCases), CaseName<ClosingCase>);

// A dry run prints each changed field as "old -> new" and the file stays as it was.
TEST_F(SetupCommand, DryRunListsTheChangesAndWritesNothing)
{
    AttachBoth(1);
    const std::string before = FileText(cliPath);
    const Result r = Setup({{"--dry-run", ""}, {"--name", "Freezer"}, {"--interval", "300"}});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(FileText(cliPath), before);
    EXPECT_NE(r.Out.find("LoggerName: VT-USB-T -> Freezer\n"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("SampleInterval: 60 -> 300\n"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("Dry run: nothing was written"), std::string::npos) << r.Out;
    // An unchanged field is not listed.
    EXPECT_EQ(r.Out.find("TypeCode"), std::string::npos) << r.Out;
}

// The pressure route commits from its own page, yet a dry run must still leave the file untouched.
TEST_F(SetupCommand, DryRunOfTheCommittingPressurePageWritesNothing)
{
    AttachBoth(4);
    const std::string before = FileText(cliPath);
    const Result r = Setup({{"--dry-run", ""}, {"--pressure-units", "inwc"}});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(FileText(cliPath), before);
    EXPECT_NE(r.Out.find("UnitsText: "), std::string::npos) << r.Out;
}

TEST_F(SetupCommand, ALoggingLoggerIsSetUpOnlyWithYes)
{
    AttachBoth(1);
    // The first set-up, with no options, leaves the logger logging, which is the state the rest of
    // the test starts from.
    ASSERT_EQ(Setup({}).Code, 0);
    const std::string logging = FileText(cliPath);

    const Result refused = Setup({{"--interval", "10"}});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_NE(refused.Err.find("--yes"), std::string::npos) << refused.Err;
    EXPECT_EQ(FileText(cliPath), logging);

    // A dry run needs no --yes; it says the logger would be stopped first and writes nothing.
    const Result dry = Setup({{"--interval", "10"}, {"--dry-run", ""}});
    EXPECT_EQ(dry.Code, 0) << dry.Err;
    EXPECT_NE(dry.Out.find("stops it first"), std::string::npos) << dry.Out;
    EXPECT_EQ(FileText(cliPath), logging);

    // With --yes the logger is stopped, set up with the new interval, and logging again.
    const Result done = Setup({{"--interval", "10"}, {"--yes", ""}});
    EXPECT_EQ(done.Code, 0) << done.Err;
    EXPECT_EQ(CliLogger().SampleInterval(), 10);
    EXPECT_TRUE(CliLogger().IsLogging());
}

TEST_F(SetupCommand, ReadingsNotYetDownloadedAreGivenUpOnlyWithYes)
{
    AttachBoth(1);
    // A stopped log of five readings that were never fetched.
    std::string error;
    ASSERT_TRUE(CSimulatedLoggerFile(cliPath).Modify(
        [](SimulatedLoggerState& state) {
            // The undownloaded flag with five readings makes set-up ask before discarding them.
            state.Settings.SetStatusFlags(status_flag::UndownloadedData);
            state.Settings.SetReadingCount(5);
            AdoptLogFromSettings(state, state.ClockValue);
            return true;
        },
        error))
        << error;
    const std::string before = FileText(cliPath);
    const Result refused = Setup({{"--name", "Shelf"}});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_NE(refused.Err.find("not been downloaded"), std::string::npos) << refused.Err;
    EXPECT_EQ(FileText(cliPath), before);

    const Result done = Setup({{"--name", "Shelf"}, {"--yes", ""}});
    ASSERT_EQ(done.Code, 0) << done.Err;
    EXPECT_EQ(CliLogger().GetLoggerName(), "Shelf");
}

TEST_F(SetupCommand, AQuestionAnsweredWithYesIsShownOnce)
{
    AttachBoth(9);
    const Result r = Setup({{"--accept-safety-notice", ""}, {"--co-led", "on"}, {"--co-warning-level", "60"},
                            {"--sounder", "on"}, {"--yes", ""}});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const std::string question = Said(msg::CoLevelAboveSafe);
    const std::size_t first = r.Err.find(question);
    ASSERT_NE(first, std::string::npos) << r.Err;
    // Searching again from one past the first hit proves the question appears once, even though
    // --yes answers it.
    EXPECT_EQ(r.Err.find(question, first + 1), std::string::npos) << r.Err;
}

TEST_F(SetupCommand, PressurePageAsksForANameWhenTheStoredOneIsRefused)
{
    const auto badName = [](LoggerSettings& s) { s.SetLoggerName("Duct/1"); };
    // The stored name holds a slash, which the name check refuses, so the pressure page must ask
    // for a name.
    AttachBoth(5, badName);
    const Result without = Setup({});
    EXPECT_EQ(without.Code, 1);
    EXPECT_NE(without.Err.find("--name"), std::string::npos) << without.Err;

    const Result with = Setup({{"--name", "Duct 1"}});
    ASSERT_EQ(with.Code, 0) << with.Err;
    EXPECT_EQ(CliLogger().GetLoggerName(), "Duct 1");
}

TEST_F(SetupCommand, ShowsTheSafetyNoticeWithoutALogger)
{
    std::ostringstream out;
    std::ostringstream err;
    ToolContext context{out, err};
    context.Environment = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    // No --device is given; the notice is printed without any logger.
    ASSERT_EQ(RunVantrel({"setup", "--show-safety-notice"}, context), 0) << err.str();
    std::string notice = Utf8FromCp1252(CoSafetyNotice());
    // The notice is converted from CP1252 to UTF-8 and its carriage returns removed, which is the
    // form the command prints.
    std::erase(notice, '\r');
    EXPECT_EQ(out.str(), notice);
    EXPECT_NE(out.str().find("VT-USB-G"), std::string::npos);
}

} // namespace
