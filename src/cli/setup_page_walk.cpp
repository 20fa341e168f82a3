#include "cli/setup_page_walk.h"

#include "cli/command_line.h"
#include "logger/code_page.h"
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

#include <algorithm>
#include <array>
#include <span>

namespace {

namespace page = wizard_page;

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
        const double value = FiniteNumber(text).value_or(0.0);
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

} // namespace

WalkEnd WalkSetupPages(CWizardSession& session, const SetupChoices& choices)
{
    return CSetupWalk(session, choices).Run();
}
