#include "cli/setup_options.h"

#include "cli/cli_text.h"
#include "logger/logger_types.h"
#include "setup_wizard/name_pages.h"
#include "setup_wizard/pressure_page.h"
#include "setup_wizard/rate_lists.h"
#include "setup_wizard/wizard_routes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <utility>

namespace {

namespace page = wizard_page;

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

std::optional<LevelChoice> Level(CCommandArguments& args, std::string_view option)
{
    const std::optional<std::string> text = args.Value(option);
    if (!text)
        return std::nullopt;
    if (*text == "off")
        return LevelChoice{};
    if (!FiniteNumber(*text))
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

SetupChoices ParseSetupChoices(CCommandArguments& args)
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

std::optional<double> FiniteNumber(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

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
