#include "cli/setup_command.h"

#include "cli/cli_text.h"
#include "cli/logger_session.h"
#include "cli/settings_listing.h"
#include "cli/setup_options.h"
#include "cli/setup_page_walk.h"
#include "cli/setup_rehearsal.h"
#include "cli/tool_events.h"

#include "archive/logger_events.h"
#include "logger/logger.h"
#include "logger/number_format.h"
#include "setup_wizard/co_texts.h"
#include "setup_wizard/start_pages.h"
#include "setup_wizard/wizard_routes.h"
#include "setup_wizard/wizard_session.h"
#include "usb/logger_transactions.h"

#include <string>
#include <vector>

namespace {

namespace page = wizard_page;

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
    const SetupChoices choices = ParseSetupChoices(args);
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
    const WalkEnd rehearsed = WalkSetupPages(rehearsal, choices);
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
    if (!WalkSetupPages(real, choices).Done) {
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

