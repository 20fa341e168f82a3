#include "cli/setup_command.h"

#include "cli/cli_text.h"
#include "cli/logger_session.h"
#include "cli/settings_listing.h"
#include "cli/tool_events.h"

#include "archive/logger_events.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/number_format.h"
#include "setup_wizard/alarm_pages.h"
#include "setup_wizard/co_pages.h"
#include "setup_wizard/co_texts.h"
#include "setup_wizard/level_lists.h"
#include "setup_wizard/name_pages.h"
#include "setup_wizard/numeric_entry.h"
#include "setup_wizard/pressure_page.h"
#include "setup_wizard/rate_lists.h"
#include "setup_wizard/start_pages.h"
#include "setup_wizard/wizard_routes.h"
#include "setup_wizard/wizard_session.h"
#include "simulator/sim_firmware.h"
#include "simulator/sim_state.h"
#include "simulator/simulated_logger.h"
#include "usb/logger_transactions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

namespace {

namespace page = wizard_page;

// A level given on the command line, or "off".
struct LevelChoice {
    bool On = false;
    std::string Text; // the number as given, when On
};

struct StartChoice {
    enum class Kind { Now, Button, At, Delay };
    Kind How = Kind::Now;
    CalendarTime At;
    std::int64_t Delay = 0;
    std::string DelayText; // as given, for messages
};

// One member per choice a page offers; empty keeps what the page shows when it
// is refreshed, which is what the logger holds.
struct SetupChoices {
    std::optional<std::string> Name; // code page 1252
    std::optional<int> Scale;
    std::optional<std::uint16_t> Interval;
    std::optional<LevelChoice> High, Low, RhHigh, RhLow;
    std::optional<bool> HighHold, LowHold, RhHighHold, RhLowHold;
    std::optional<int> Thermocouple;
    std::optional<bool> Leds;
    std::optional<int> Display;
    std::optional<int> WhenFull;
    std::optional<int> Units;
    std::optional<int> Range;
    std::optional<LevelChoice> Zero;
    std::optional<std::string> CoLevel;
    std::optional<bool> CoLed, CoHold, Sounder;
    std::optional<StartChoice> Start;
    bool AcceptNotice = false;
    bool Yes = false;
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<int> Keyword(CCommandArguments& args, std::string_view option,
                           std::initializer_list<std::pair<std::string_view, int>> words)
{
    const std::optional<std::string> text = args.Value(option);
    if (!text)
        return std::nullopt;
    std::string allowed;
    for (const auto& [word, value] : words) {
        if (*text == word)
            return value;
        allowed += (allowed.empty() ? "" : "|") + std::string(word);
    }
    throw CUsageError(std::string(option) + " must be " + allowed + ", not " + Quoted(*text));
}

std::optional<bool> OnOff(CCommandArguments& args, std::string_view option)
{
    const std::optional<int> v = Keyword(args, option, {{"on", 1}, {"off", 0}});
    return v ? std::optional<bool>(*v == 1) : std::nullopt;
}

std::optional<double> Number(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<LevelChoice> Level(CCommandArguments& args, std::string_view option)
{
    const std::optional<std::string> text = args.Value(option);
    if (!text)
        return std::nullopt;
    if (*text == "off")
        return LevelChoice{};
    if (!Number(*text))
        throw CUsageError(std::string(option) + " must be a number or off, not " + Quoted(*text));
    return LevelChoice{true, *text};
}

std::optional<StartChoice> ParseStart(CCommandArguments& args)
{
    const std::optional<std::string> text = args.Value("--start");
    if (!text)
        return std::nullopt;
    StartChoice start;
    const std::string_view t = *text;
    if (t == "now") {
        start.How = StartChoice::Kind::Now;
    } else if (t == "button") {
        start.How = StartChoice::Kind::Button;
    } else if (t.starts_with("at:")) {
        start.How = StartChoice::Kind::At;
        start.At = ParseDateTime(t.substr(3), "--start at:");
    } else if (t.starts_with("delay:")) {
        start.How = StartChoice::Kind::Delay;
        start.Delay = ParseDuration(t.substr(6), "--start delay:");
        start.DelayText = t.substr(6);
    } else {
        throw CUsageError("--start must be now, button, at:\"YYYY-MM-DD HH:MM:SS\" or delay:DURATION, not " +
                          Quoted(t));
    }
    return start;
}

SetupChoices ParseChoices(CCommandArguments& args)
{
    SetupChoices c;
    if (const std::optional<std::string> name = args.Value("--name")) {
        std::string bytes;
        if (!Cp1252FromUtf8(*name, bytes))
            throw CUsageError("--name holds a character a logger name cannot keep");
        c.Name = bytes;
    }
    c.Scale = Keyword(args, "--scale", {{"c", 0}, {"f", 1}});
    if (const std::optional<std::string> interval = args.Value("--interval"))
        c.Interval = static_cast<std::uint16_t>(ParseNumber(*interval, "--interval", 1, 0xFFFF));
    c.High = Level(args, "--high-alarm");
    c.Low = Level(args, "--low-alarm");
    c.HighHold = OnOff(args, "--high-hold");
    c.LowHold = OnOff(args, "--low-hold");
    c.RhHigh = Level(args, "--rh-high-alarm");
    c.RhLow = Level(args, "--rh-low-alarm");
    c.RhHighHold = OnOff(args, "--rh-high-hold");
    c.RhLowHold = OnOff(args, "--rh-low-hold");
    c.Thermocouple = Keyword(args, "--thermocouple", {{"j", 0}, {"k", 1}, {"t", 2}});
    c.Leds = OnOff(args, "--leds");
    c.Display = Keyword(args, "--display", {{"off", 0}, {"timed", 1}, {"on", 2}});
    c.WhenFull = Keyword(args, "--when-full", {{"stop", 0}, {"overwrite", 1}});
    c.Units = Keyword(args, "--pressure-units",
                      {{"pa", CSetupVoltageNameLogic::kPascal}, {"inwc", CSetupVoltageNameLogic::kInchWc}});
    c.Range = Keyword(args, "--range",
                      {{"high", CSetupVoltageNameLogic::kHighRange}, {"low", CSetupVoltageNameLogic::kLowRange}});
    c.Zero = Level(args, "--zero-adjust");
    c.CoLevel = args.Value("--co-warning-level");
    c.CoLed = OnOff(args, "--co-led");
    c.CoHold = OnOff(args, "--co-hold");
    c.Sounder = OnOff(args, "--sounder");
    c.Start = ParseStart(args);
    c.AcceptNotice = args.Flag("--accept-safety-notice");
    c.Yes = args.Flag("--yes");
    return c;
}

std::string Model(int type) { return Utf8FromCp1252(ModelName(type)); }

// The rate list of the route's first page, empty when the interval is fixed.
std::span<const RateChoice> RouteRates(int type)
{
    switch (SetupRoute(type).front()) {
    case page::Name:
        return NameRateList();
    case page::TcName:
        return TcNameRateList();
    case page::CoDisclaimer:
        return CoNameRateList();
    case page::VoltageName:
        return PressureRateList();
    default:
        return {};
    }
}

} // namespace

std::vector<std::uint16_t> OfferedIntervals(int type)
{
    // The lite logger's name page offers no rate: it always stores one every 30 minutes.
    if (SetupRoute(type).front() == wizard_page::LiteName)
        return {1800};
    std::vector<std::uint16_t> seconds;
    for (const RateChoice& r : RouteRates(type))
        seconds.push_back(r.Seconds);
    return seconds;
}

std::vector<std::uint16_t> AnyOfferedIntervals()
{
    std::vector<std::uint16_t> all;
    for (int type = 0; type <= 255; ++type)
        for (const std::uint16_t s : OfferedIntervals(type))
            if (std::ranges::find(all, s) == all.end())
                all.push_back(s);
    std::ranges::sort(all);
    return all;
}

std::string IntervalsText(const std::vector<std::uint16_t>& seconds)
{
    std::string text;
    for (const std::uint16_t s : seconds)
        text += (text.empty() ? "" : ", ") + std::to_string(s);
    return text;
}

std::string OfferedIntervalsText(int type) { return IntervalsText(OfferedIntervals(type)); }

namespace {

// A choice the type's route has no page for is a mistake of the command line,
// caught before anything is shown or written.
void CheckChoicesFitType(const SetupChoices& c, int type)
{
    using namespace wizard_page;
    struct Use {
        std::string_view Option;
        bool Given;
        std::vector<int> Pages;
    };
    const std::span<const int> route = SetupRoute(type);
    const bool anyStart = c.Start.has_value();
    const bool button = anyStart && c.Start->How == StartChoice::Kind::Button;
    const Use uses[] = {
        {"--name", c.Name.has_value(), {Name, LiteName, TcName, CoName, VoltageName}},
        {"--scale", c.Scale.has_value(), {Name, LiteName, TcName}},
        {"--interval", c.Interval.has_value(), {Name, TcName, CoName, VoltageName}},
        {"--high-alarm", c.High.has_value(), {Alarms, LiteAlarms, VoltageAlarms}},
        {"--low-alarm", c.Low.has_value(), {Alarms, LiteAlarms, VoltageAlarms}},
        {"--high-hold", c.HighHold.has_value(), {Alarms, LiteAlarms, VoltageAlarms}},
        {"--low-hold", c.LowHold.has_value(), {Alarms, LiteAlarms, VoltageAlarms}},
        {"--rh-high-alarm", c.RhHigh.has_value(), {RhAlarms}},
        {"--rh-low-alarm", c.RhLow.has_value(), {RhAlarms}},
        {"--rh-high-hold", c.RhHighHold.has_value(), {RhAlarms}},
        {"--rh-low-hold", c.RhLowHold.has_value(), {RhAlarms}},
        {"--thermocouple", c.Thermocouple.has_value(), {TcName}},
        {"--leds", c.Leds.has_value(), {VoltageAlarms}},
        {"--display", c.Display.has_value(), {Lcd}},
        {"--when-full", c.WhenFull.has_value(), {Lcd, StorageMode}},
        {"--pressure-units", c.Units.has_value(), {VoltageName}},
        {"--range", c.Range.has_value(), {VoltageName}},
        {"--zero-adjust", c.Zero.has_value(), {VoltageName}},
        {"--co-warning-level", c.CoLevel.has_value(), {CoAlarms}},
        {"--co-led", c.CoLed.has_value(), {CoAlarms}},
        {"--co-hold", c.CoHold.has_value(), {CoAlarms}},
        {"--sounder", c.Sounder.has_value(), {CoAlarms}},
        {"--accept-safety-notice", c.AcceptNotice, {CoDisclaimer}},
        {"--start", anyStart && !button, {Start, PushToStart}},
        {"--start button", button, {PushToStart}},
    };
    for (const Use& use : uses) {
        if (!use.Given)
            continue;
        const bool onRoute = std::ranges::any_of(use.Pages, [&](int p) { return std::ranges::find(route, p) != route.end(); });
        if (!onRoute)
            throw CUsageError(std::string(use.Option) + ": a " + Model(type) + " logger has no such choice");
    }
    if (c.Interval) {
        if (const std::vector<std::uint16_t> offered = OfferedIntervals(type);
            std::ranges::find(offered, *c.Interval) == offered.end())
            throw CUsageError("--interval must be one of " + OfferedIntervalsText(type) + " seconds for a " +
                              Model(type) + " logger, not " + std::to_string(*c.Interval));
    }
}

// Says every message of the wizard on stderr and answers its questions: Yes
// only with --yes. The real walk repeats what the rehearsal said, so messages
// the rehearsal showed are not shown a second time.
class CSetupPrompter final : public Prompter {
public:
    CSetupPrompter(std::ostream& err, bool yes) : err_(err), yes_(yes) {}

    MessageAnswer Ask(std::string_view text, MessageIcon, MessageButtons buttons) override
    {
        const auto seen = std::ranges::find(quiet_, text);
        const bool show = seen == quiet_.end();
        if (show)
            err_ << "vantrel: " << CommandLineMessage(text) << '\n';
        else
            quiet_.erase(seen);
        shown_.emplace_back(text);
        if (buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        if (yes_) {
            if (show)
                err_ << "(answered Yes: --yes)\n";
            return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
        }
        declined_ = true;
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }

    // From now on, the messages shown so far are said once more only if they
    // come more often than they did.
    void QuietRepeats() { quiet_ = shown_; }
    bool Declined() const { return declined_; }

private:
    std::ostream& err_;
    bool yes_;
    bool declined_ = false;
    std::vector<std::string> shown_;
    std::vector<std::string> quiet_;
};

// Where the walk ended: on the summary page, or on a page that stayed.
struct WalkEnd {
    bool Done = false;
    int Page = page::MainMenu;
    WizardField Focus = WizardField::None;
};

// Drives the pages of the session's route as the Qt front end does: refresh,
// the handlers that act at once, the fields, then Next or Finish.
class CSetupWalk {
public:
    CSetupWalk(CWizardSession& session, const SetupChoices& choices) : session_(session), c_(choices) {}

    WalkEnd Run()
    {
        const std::span<const int> route = SetupRoute(session_.TypeCode());
        int current = route.front();
        // Each page leads forward, so the walk ends within the route's length.
        for (std::size_t steps = 0; steps < route.size(); ++steps) {
            if (current == page::Summary)
                return {true, current, WizardField::None};
            const StepResult r = Visit(current);
            if (r.Stays())
                return {false, current, r.Focus};
            current = r.Page;
        }
        return {current == page::Summary, current, WizardField::None};
    }

private:
    StepResult Visit(int p)
    {
        switch (p) {
        case page::Name: {
            CSetupNameLogic logic(session_);
            logic.Refresh();
            NameAndScale(logic);
            Interval(logic, NameRateList());
            return logic.Next();
        }
        case page::LiteName: {
            CSetupLiteNameLogic logic(session_);
            logic.Refresh();
            NameAndScale(logic);
            return logic.Next();
        }
        case page::TcName: {
            CSetupTCNameLogic logic(session_);
            logic.Refresh();
            NameAndScale(logic);
            if (c_.Thermocouple)
                logic.ThermocoupleRow = *c_.Thermocouple;
            Interval(logic, TcNameRateList());
            return logic.Next();
        }
        case page::CoName: {
            CSetupCONameLogic logic(session_);
            logic.Refresh();
            if (c_.Name)
                logic.Name = *c_.Name;
            Interval(logic, CoNameRateList());
            return logic.Next();
        }
        case page::Alarms: {
            CSetupAlarmsLogic logic(session_);
            return ListAlarms(logic, false);
        }
        case page::LiteAlarms: {
            CSetupLiteAlarmsLogic logic(session_);
            return ListAlarms(logic, false);
        }
        case page::RhAlarms: {
            CSetupRHAlarmsLogic logic(session_);
            return ListAlarms(logic, true);
        }
        case page::VoltageAlarms:
            return TypedAlarms();
        case page::Lcd: {
            CSetupLCDLogic logic(session_);
            logic.Refresh();
            logic.Display = c_.Display.value_or(logic.Display);
            logic.Storage = c_.WhenFull.value_or(logic.Storage);
            return logic.Next();
        }
        case page::StorageMode: {
            CSetupStorageModeLogic logic(session_);
            logic.Refresh();
            logic.Storage = c_.WhenFull.value_or(logic.Storage);
            return logic.Next();
        }
        case page::CoDisclaimer: {
            CSetupCODisclaimerLogic logic(session_);
            logic.Refresh();
            if (c_.AcceptNotice)
                logic.OnAgreement(CSetupCODisclaimerLogic::kAgree);
            return logic.Next();
        }
        case page::CoAlarms:
            return CoAlarms();
        case page::VoltageName:
            return Pressure();
        case page::Start:
            return StartPage();
        case page::PushToStart:
            return PushToStartPage();
        default:
            return StepResult::Stay();
        }
    }

    template <class Logic>
    void NameAndScale(Logic& logic)
    {
        if (c_.Name)
            logic.Name = *c_.Name;
        if (c_.Scale)
            logic.Scale = *c_.Scale;
    }

    template <class Logic>
    void Interval(Logic& logic, std::span<const RateChoice> rates)
    {
        if (c_.Interval)
            logic.RateRow = RateRowOf(rates, *c_.Interval, logic.RateRow);
    }

    // The row of a list that shows the level; a level between two rows cannot
    // be chosen on the page, so it cannot be chosen here.
    static int RowOf(const LevelList& list, const std::string& text, std::string_view option)
    {
        const double value = Number(text).value_or(0.0);
        const int row = list.RowOfValue(value);
        if (std::abs(list.ValueOfRow(row) - value) > list.Step * 1e-6) {
            const std::string unit = Utf8FromCp1252(list.Unit);
            throw CUsageError(std::string(option) + " must be one of the levels from " +
                              FormatFixed(list.ValueOfRow(list.Count - 1), list.Decimals) + " to " +
                              FormatFixed(list.Top, list.Decimals) + " in steps of " +
                              FormatFixed(list.Step, list.Decimals) + " " + unit + ", not " + text);
        }
        return row;
    }

    // The options of one side of an alarm page, high or low.
    struct AlarmSide {
        bool High;
        std::string_view Option; // the level's
        const std::optional<LevelChoice>* Level;
        const std::optional<bool>* Hold;
    };

    std::array<AlarmSide, 2> AlarmSides(bool humidity) const
    {
        if (humidity)
            return {{{true, "--rh-high-alarm", &c_.RhHigh, &c_.RhHighHold},
                     {false, "--rh-low-alarm", &c_.RhLow, &c_.RhLowHold}}};
        return {{{true, "--high-alarm", &c_.High, &c_.HighHold}, {false, "--low-alarm", &c_.Low, &c_.LowHold}}};
    }

    // Clicks each side's enable box, hands an enabled level to
    // setLevel(high, text, option) and ticks the hold box.
    template <class Logic, class SetLevel>
    void SetAlarms(Logic& logic, bool humidity, const SetLevel& setLevel) const
    {
        for (const AlarmSide& side : AlarmSides(humidity)) {
            const std::optional<LevelChoice>& level = *side.Level;
            if (level) {
                side.High ? logic.OnHighEnabled(level->On) : logic.OnLowEnabled(level->On);
                if (level->On)
                    setLevel(side.High, level->Text, side.Option);
            }
            bool& hold = side.High ? logic.HighHold : logic.LowHold;
            hold = side.Hold->value_or(hold);
        }
    }

    StepResult ListAlarms(CListAlarmsLogic& logic, bool humidity)
    {
        logic.Refresh();
        SetAlarms(logic, humidity, [&](bool high, const std::string& text, std::string_view option) {
            (high ? logic.HighRow : logic.LowRow) = RowOf(logic.List(), text, option);
        });
        return logic.Next();
    }

    // Types text into the field character by character, as its own filter
    // takes them, then lets the focus leave it.
    static void Type(NumericField& field, const std::string& text, std::string_view option)
    {
        std::string typed;
        for (const char ch : text) {
            const auto code = static_cast<unsigned char>(ch);
            const bool fits = field.MaxLength <= 0 || typed.size() < static_cast<std::size_t>(field.MaxLength);
            if (code < 0x20 || code > 0x7E || !fits ||
                !AcceptsNumericCharacter(typed, typed.size(), code, field.Decimals, field.MinusAllowed)) {
                std::string rule = field.Decimals > 0
                                       ? "a number with at most " + std::to_string(field.Decimals) + " decimals"
                                       : std::string("a whole number");
                if (!field.MinusAllowed)
                    rule += " and no minus sign";
                if (field.MaxLength > 0)
                    rule += ", " + std::to_string(field.MaxLength) + " characters at most";
                throw CUsageError(std::string(option) + " must be " + rule + ", not " + Quoted(text));
            }
            typed += ch;
        }
        field.Text = typed;
        if (field.AutoFormat)
            field.Text = field.FormattedText();
    }

    StepResult TypedAlarms()
    {
        CSetupVoltageAlarmsLogic logic(session_);
        logic.Refresh();
        if (c_.Leds)
            logic.OnLedsDisabled(!*c_.Leds);
        SetAlarms(logic, false, [&](bool high, const std::string& text, std::string_view option) {
            Type(high ? logic.High : logic.Low, text, option);
        });
        return logic.Next();
    }

    StepResult CoAlarms()
    {
        CSetupCOAlarmsLogic logic(session_);
        logic.Refresh();
        if (c_.CoLed)
            logic.OnLedEnabled(*c_.CoLed);
        // The page greys out these rows while the warning LED is off.
        if (!logic.ControlsEnabled) {
            for (const auto& [given, option] : {std::pair{c_.CoLevel.has_value(), "--co-warning-level"},
                                                {c_.CoHold.has_value(), "--co-hold"},
                                                {c_.Sounder.has_value(), "--sounder"}})
                if (given)
                    throw CUsageError(std::string(option) + " needs the warning LED on (--co-led on)");
        }
        if (c_.CoLevel)
            Type(logic.Level, *c_.CoLevel, "--co-warning-level");
        logic.Hold = c_.CoHold.value_or(logic.Hold);
        logic.Sounder = c_.Sounder.value_or(logic.Sounder);
        return logic.Next();
    }

    StepResult Pressure()
    {
        CSetupVoltageNameLogic logic(session_);
        logic.Refresh();
        if (c_.Name) {
            if (!logic.NameFieldShown)
                throw CUsageError("--name: the pressure page keeps the logger's name; it asks for one only when the "
                                  "stored name is not accepted");
            logic.Name = *c_.Name;
        }
        logic.Units = c_.Units.value_or(logic.Units);
        logic.Range = c_.Range.value_or(logic.Range);
        if (c_.Zero) {
            logic.OnZeroAdjust(c_.Zero->On);
            if (c_.Zero->On)
                Type(logic.Zero, c_.Zero->Text, "--zero-adjust");
        }
        Interval(logic, PressureRateList());
        return logic.Finish();
    }

    // The pickers set by hand to the start the option names. A delay counts
    // the seconds that really pass, so across a daylight-saving change the
    // start the pickers show is an hour off the plain sum with now.
    void PickStart(StartPickers& pickers) const
    {
        const StartChoice& start = *c_.Start;
        CalendarTime t = start.At;
        if (start.How == StartChoice::Kind::Delay) {
            const CalendarTime now = session_.Now();
            const std::optional<CalendarTime> after = StartTimeAfter(now, start.Delay, session_.Zone());
            if (!after)
                throw CUsageError("--start delay:" + start.DelayText + " ends in the hour the clock shows twice, after " +
                                  "it has gone back, and a start time in that hour is taken as its first pass: choose " +
                                  "a delay that ends outside that hour");
            t = *after;
        }
        pickers.Date = {t.Year, t.Month, t.Day, 0, 0, 0};
        pickers.Time = t;
    }

    bool PicksStart() const
    {
        return c_.Start && (c_.Start->How == StartChoice::Kind::At || c_.Start->How == StartChoice::Kind::Delay);
    }

    StepResult StartPage()
    {
        CSetupStartLogic logic(session_);
        logic.Refresh();
        logic.OnClockTick();
        if (PicksStart()) {
            logic.OnPickerChanged();
            PickStart(logic.Pickers);
        }
        return logic.Finish();
    }

    StepResult PushToStartPage()
    {
        CSetupPushToStartLogic logic(session_);
        logic.Refresh();
        if (c_.Start) {
            switch (c_.Start->How) {
            case StartChoice::Kind::Now:
                logic.OnStartChoice(CSetupPushToStartLogic::kImmediate);
                break;
            case StartChoice::Kind::Button:
                logic.OnStartChoice(CSetupPushToStartLogic::kPushButton);
                break;
            default:
                logic.OnStartChoice(CSetupPushToStartLogic::kDelayed);
                break;
            }
        }
        logic.OnClockTick();
        if (PicksStart()) {
            PickStart(logic.Pickers);
            logic.OnPickerChanged();
        }
        return logic.Finish();
    }

    CWizardSession& session_;
    const SetupChoices& c_;
};

// A simulated copy of the logger in a folder of its own, removed afterwards:
// the set-up is rehearsed on it, so that a refused value or a dry run leaves
// the real logger untouched while the pages still commit through StartLogger.
class CScratchLogger {
public:
    CScratchLogger(const LoggerSettings& settings, const CalendarTime& now)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-setup-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        dir_ = pattern;
        SimulatedLoggerState state;
        state.Settings = settings;
        state.ClockFrozen = true;
        state.ClockValue = ToWallSeconds(now);
        // A logging logger's copy must hold the same log, so that stopping it
        // leaves the counts the real one keeps.
        AdoptLogFromSettings(state, state.ClockValue);
        std::string error;
        if (CSimulatedLoggerFile(dir_ / "logger.sim").Create(state, true, error))
            driver_.emplace(dir_ / "logger.sim");
    }
    ~CScratchLogger()
    {
        std::error_code ec;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ec);
    }
    CScratchLogger(const CScratchLogger&) = delete;
    CScratchLogger& operator=(const CScratchLogger&) = delete;

    // Null when the copy could not be made.
    UsbDriver* Driver() { return driver_ ? &*driver_ : nullptr; }

private:
    std::filesystem::path dir_;
    std::optional<CSimulatedLogger> driver_;
};

std::string_view HintFor(const WalkEnd& end, bool declined)
{
    if (end.Focus == WizardField::Agreement)
        return "a carbon monoxide logger is set up only once its safety notice is accepted: read it with "
               "'vantrel setup --show-safety-notice', then add --accept-safety-notice";
    if (declined)
        return "add --yes to answer Yes";
    switch (end.Focus) {
    case WizardField::Name:
        return "see --name";
    case WizardField::HighAlarm:
        return end.Page == page::RhAlarms ? "see --rh-high-alarm" : "see --high-alarm";
    case WizardField::LowAlarm:
        return end.Page == page::RhAlarms ? "see --rh-low-alarm" : "see --low-alarm";
    case WizardField::ZeroAdjust:
        return "see --zero-adjust";
    case WizardField::WarningLevel:
        return "see --co-warning-level";
    default:
        return end.Page == page::Start || end.Page == page::PushToStart ? "see --start" : "";
    }
}

int Refused(const WalkEnd& end, const CSetupPrompter& prompter, ToolContext& context)
{
    const std::string_view hint = HintFor(end, prompter.Declined());
    context.Err << "vantrel: nothing was written to the logger" << (hint.empty() ? "" : "; ") << hint << ".\n";
    return kExitFailure;
}

void PrintChanges(const LoggerSettings& before, const LoggerSettings& after, std::ostream& out)
{
    const std::vector<SettingsField> old = ListSettingsFields(before);
    const std::vector<SettingsField> now = ListSettingsFields(after);
    int changed = 0;
    for (std::size_t i = 0; i < old.size() && i < now.size(); ++i) {
        const std::string a = SettingsValueText(old[i]);
        const std::string b = SettingsValueText(now[i]);
        if (a != b) {
            out << old[i].Name << ": " << a << " -> " << b << '\n';
            ++changed;
        }
    }
    if (changed == 0)
        out << "No field would change.\n";
}

void ShowSafetyNotice(std::ostream& out)
{
    std::string notice = Utf8FromCp1252(CoSafetyNotice());
    std::erase(notice, '\r');
    out << notice;
}

} // namespace

int RunSetup(CCommandArguments& args, const DeviceChoice& device, ToolContext& context)
{
    if (args.Flag("--show-safety-notice")) {
        args.Finish();
        ShowSafetyNotice(context.Out);
        return kExitOk;
    }
    const bool dryRun = args.Flag("--dry-run");
    const std::string reason = TakeReason(args);
    const SetupChoices choices = ParseChoices(args);
    args.Finish();

    CLoggerSession session(device, context);
    if (!session.Read())
        return kExitFailure;
    CheckChoicesFitType(choices, session.Logger.Settings.TypeCode());
    session.Warn();
    const LoggerSettings before = session.Logger.Settings;
    const bool logging = before.IsLogging();
    if (!dryRun) {
        if (logging && !choices.Yes) {
            StopFirst(session, context, false, "--yes");
            return kExitFailure;
        }
        if (!logging && !choices.Yes && !NewLogKeepsReadings(before, context, "set it up anyway"))
            return kExitFailure;
    }

    // A simulated logger's clock knows no daylight saving; the computer's follows its time zone.
    const CSystemTimeZone systemZone;
    const CNoDaylightSaving simulatedZone;
    const LocalTimeZone& zone =
        device.Device == DeviceChoice::Kind::Simulated ? static_cast<const LocalTimeZone&>(simulatedZone) : systemZone;
    CSetupPrompter prompter(context.Err, choices.Yes);

    // The rehearsal: every page on a copy, with every message the real walk
    // would show; the real logger is touched only when all of them passed.
    CScratchLogger scratch(before, session.Now().Now());
    if (scratch.Driver() == nullptr) {
        context.Err << "vantrel: cannot make a working copy of the settings in the temporary folder.\n";
        return kExitFailure;
    }
    CUsbLink scratchLink(*scratch.Driver());
    CLogger copy = session.Logger;
    if (logging && !StopLogger(copy, scratchLink, prompter))
        return kExitFailure;
    CWizardSession rehearsal(copy, scratchLink, prompter, session.Now(), zone);
    const WalkEnd rehearsed = CSetupWalk(rehearsal, choices).Run();
    if (!rehearsed.Done)
        return Refused(rehearsed, prompter, context);

    if (dryRun) {
        if (logging)
            context.Out << "The logger is " << WaitingState(before) << "; the set-up stops it first (add --yes).\n";
        PrintChanges(before, copy.Settings, context.Out);
        context.Out << "Dry run: nothing was written to the logger.\n";
        return kExitOk;
    }

    if (logging && !StopFirstAndRecord(session, context, true, "--yes", reason))
        return kExitFailure;
    prompter.QuietRepeats();
    CWizardSession real(session.Logger, session.Link(), prompter, session.Now(), zone);
    // Whatever stops it now is the link or the logger, whose message is out.
    if (!CSetupWalk(real, choices).Run().Done) {
        context.Err << "vantrel: the settings were not written to the logger"
                    << (logging ? "; it was stopped first" : "") << ".\n";
        return kExitFailure;
    }
    RecordToolEvent(context, SetupArchiveEvent(ToolProgram(), before, session.Logger.Settings, reason));

    // The block in memory still counts the readings of the log before this
    // one; the logger begins the new log empty, and whether a humidity logger
    // is still waiting depends on that count.
    LoggerSettings s = session.Logger.Settings;
    s.SetReadingCount(0);
    if (s.IsPushButtonPending())
        context.Out << "Set up; the logger waits for its button.\n";
    else if (s.IsDelayedStartPending())
        context.Out << "Set up; logging begins at " << FormatTimeStamp(session.Logger.StartTime()) << ".\n";
    else
        context.Out << "Set up; the logger is logging.\n";
    return kExitOk;
}
