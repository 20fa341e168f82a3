#include "cli/cli_files.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/download_archiving.h"
#include "cli/download_all_command.h"
#include "cli/logger_session.h"
#include "cli/settings_listing.h"
#include "cli/setup_options.h"
#include "cli/tool_events.h"

#include "archive/logger_events.h"
#include "download_file/download_writer.h"
#include "io/atomic_file.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/messages.h"
#include "logger/reading_buffer.h"
#include "logger/system_clock.h"
#include "simulator/device_backends.h"
#include "simulator/sim_state.h"
#include "status_download/saved_log_record.h"
#include "status_download/status_texts.h"
#include "usb/attached_loggers.h"
#include "usb/logger_transactions.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

bool FileExists(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

int Save(const std::filesystem::path& path, std::string_view bytes, bool force, ToolContext& context)
{
    const SaveResult saved = SaveFileAtomically(path, bytes, force);
    if (!saved.Ok) {
        context.Err << "vantrel: " << SaveFailure(saved, path, force) << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

int RefuseExisting(const std::filesystem::path& path, ToolContext& context)
{
    context.Err << "vantrel: " << AlreadyExists(path) << '\n';
    return kExitFailure;
}

// The name the archive keeps for a download sent to standard output: what
// download --all would have called it.
std::filesystem::path StdoutDownloadName(const LoggerSettings& settings)
{
    LoggerSettings s = settings; // the name's getter terminates its slot
    return SafeFileNamePart(Utf8FromCp1252(s.GetLoggerName())) + "_" + SerialText(s.SerialNumber()) + ".txt";
}

// From here on the logger no longer marks its readings as not downloaded.
int ReadButNotSaved(ToolContext& context)
{
    context.Err << "vantrel: " << kReadingsReadButNotSaved << '\n';
    return kExitFailure;
}

} // namespace

int RunStatus(CCommandArguments& args, const DeviceChoice& device, ToolContext& context)
{
    args.Finish();
    CLoggerSession session(device, context);
    if (!session.Read())
        return kExitFailure;
    const StatusTexts t = BuildStatusTexts(session.Logger, session.Now(), session.Dates());
    const std::array<std::pair<std::string_view, const std::string*>, 11> rows{{
        {status_label::MeasurementMode, &t.MeasurementMode},
        {status_label::Status, &t.Status},
        {status_label::StartTime, &t.StartTime},
        {status_label::StartDate, &t.StartDate},
        {status_label::Readings, &t.Readings},
        {status_label::SampleRate, &t.SampleRate},
        {t.ScaleLabel, &t.Scale},
        {t.HighAlarmLabel, &t.HighAlarm},
        {t.LowAlarmLabel, &t.LowAlarm},
        {status_label::SerialNumber, &t.SerialNumber},
        {status_label::Firmware, &t.Firmware},
    }};
    context.Out << Utf8FromCp1252(t.Heading) << '\n';
    for (const auto& [label, value] : rows)
        if (!label.empty() || !value->empty())
            context.Out << Utf8FromCp1252(label) << ' ' << Utf8FromCp1252(*value) << '\n';
    return kExitOk;
}

int RunSettings(CCommandArguments& args, const DeviceChoice& device, ToolContext& context)
{
    const bool json = args.Flag("--json");
    const bool force = args.Flag("--force");
    const std::optional<std::string> raw = args.Value("--raw");
    args.Finish();
    if (force && !raw)
        throw CUsageError("--force goes with --raw FILE");
    if (raw && raw->empty())
        throw CUsageError("--raw needs a file name");
    if (raw && !force && FileExists(*raw))
        return RefuseExisting(*raw, context);
    CLoggerSession session(device, context);
    if (!session.Read())
        return kExitFailure;
    if (raw) {
        const auto bytes = session.Logger.Settings.Bytes();
        return Save(*raw, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), force, context);
    }
    const std::vector<SettingsField> fields = ListSettingsFields(session.Logger.Settings);
    if (json)
        WriteSettingsJson(context.Out, fields);
    else
        WriteSettingsText(context.Out, fields);
    return kExitOk;
}

int RunStop(CCommandArguments& args, const DeviceChoice& device, ToolContext& context)
{
    const bool yes = args.Flag("--yes");
    const std::string reason = TakeReason(args);
    args.Finish();
    CLoggerSession session(device, context);
    if (!session.Read())
        return kExitFailure;
    session.Warn();
    if (!session.Logger.Settings.IsLogging()) {
        context.Out << "The logger is not logging.\n";
        return kExitOk;
    }
    if (!StopFirstAndRecord(session, context, yes, "--yes", reason))
        return kExitFailure;
    context.Out << "Stopped; the logger holds " << Counted(StoredReadings(session.Logger), "reading", "readings") << ".\n";
    return kExitOk;
}

int RunStart(CCommandArguments& args, const DeviceChoice& device, ToolContext& context)
{
    const bool yes = args.Flag("--yes");
    const bool pushButton = args.Flag("--push-button");
    const bool overwrite = args.Flag("--overwrite");
    const bool stopWhenFull = args.Flag("--stop-when-full");
    const std::optional<std::string> intervalText = args.Value("--interval");
    const std::optional<std::string> atText = args.Value("--at");
    const std::optional<std::string> delayText = args.Value("--delay");
    const std::string reason = TakeReason(args);
    args.Finish();
    if (static_cast<int>(pushButton) + static_cast<int>(atText.has_value()) + static_cast<int>(delayText.has_value()) > 1)
        throw CUsageError("choose one of --at, --delay and --push-button");
    if (overwrite && stopWhenFull)
        throw CUsageError("choose one of --overwrite and --stop-when-full");
    std::optional<int> interval;
    if (intervalText) {
        interval = static_cast<int>(ParseNumber(*intervalText, "--interval", 1, 43200));
        // A rate no logger offers needs no logger to refuse; the logger's own
        // list is checked once its type is known.
        const std::vector<std::uint16_t> any = AnyOfferedIntervals();
        if (std::ranges::find(any, *interval) == any.end())
            throw CUsageError("--interval must be one of " + IntervalsText(any) + " seconds");
    }
    const std::optional<CalendarTime> at = atText ? std::optional(ParseDateTime(*atText, "--at")) : std::nullopt;
    const std::int64_t delayArgument = delayText ? ParseDuration(*delayText, "--delay") : 0;

    CLoggerSession session(device, context);
    if (!session.Read())
        return kExitFailure;
    LoggerSettings& s = session.Logger.Settings;
    const int type = s.TypeCode();
    // The rates the logger's set-up offers and no other: the firmware would
    // take any number, but a lite logger at 1 s fills in minutes.
    const std::vector<std::uint16_t> offered = OfferedIntervals(type);
    if (interval && std::ranges::find(offered, *interval) == offered.end())
        throw CUsageError("--interval must be one of " + OfferedIntervalsText(type) + " seconds for a " +
                          Utf8FromCp1252(ModelName(type)) + " logger, not " + std::to_string(*interval));
    session.Warn();
    if (pushButton && type != 12) {
        context.Err << "vantrel: only a " << ModelName(12) << " logger starts on its button.\n";
        return kExitFailure;
    }
    if ((overwrite || stopWhenFull) && type != 12 && type != 13) {
        context.Err << "vantrel: this logger always stops when its memory is full.\n";
        return kExitFailure;
    }
    // A time already past is refused before a running log is stopped for it.
    if (at && ToWallSeconds(*at) < ToWallSeconds(session.Now().Now()) - 1) {
        session.Messages().Show(msg::StartTimeInPast);
        return kExitFailure;
    }
    if (s.IsLogging()) {
        if (!StopFirstAndRecord(session, context, yes, "--yes", reason))
            return kExitFailure;
    } else if (!yes && !NewLogKeepsReadings(s, context, "start anyway")) {
        return kExitFailure;
    }
    // What the logger holds now, stopped: the start's record shows what it changed.
    const LoggerSettings before = s;

    if (interval)
        s.SetSampleInterval(static_cast<std::uint16_t>(*interval));
    if (overwrite || stopWhenFull)
        s.SetOverwriteWhenFull(overwrite);
    const CalendarTime now = session.Now().Now();
    CalendarTime start = now;
    if (at)
        start = *at;
    else if (delayText)
        start = AddSeconds(now, static_cast<std::uint64_t>(delayArgument));
    std::int64_t delay = ToWallSeconds(start) - ToWallSeconds(now);
    if (delay == -1)
        delay = 0; // the clock moved on while reading the logger
    if (delay < 0) {
        session.Messages().Show(msg::StartTimeInPast);
        return kExitFailure;
    }
    if (delay > 0xFFFFFFFFll) {
        context.Err << "vantrel: the start is too far ahead.\n";
        return kExitFailure;
    }
    if (!StartLogger(session.Logger, session.Link(), session.Messages(), start.Year, start.Month, start.Day, start.Hour,
                     start.Minute, start.Second, static_cast<std::uint32_t>(delay), pushButton))
        return kExitFailure;
    RecordToolEvent(context, SetupArchiveEvent(ToolProgram(), before, s, reason));
    context.Out << (pushButton ? "Started; the logger waits for its button.\n"
                               : delay > 0 ? "Started; logging begins at " + FormatTimeStamp(start) + ".\n"
                                           : std::string("Started; the logger is logging.\n"));
    return kExitOk;
}

int RunDownload(CCommandArguments& args, const DeviceChoice& device, ToolContext& context)
{
    if (args.Flag("--all"))
        return RunDownloadAll(args, device, context);
    const bool force = args.Flag("--force");
    const bool stop = args.Flag("--stop");
    const std::optional<std::string> output = args.Value("--output", "-o");
    args.Finish();
    if (!output || output->empty())
        throw CUsageError("download needs -o FILE");
    // "-": the file goes to standard output, for a pipe.
    const bool toStdout = *output == "-";
    if (toStdout && force)
        throw CUsageError("--force goes with -o FILE, not with standard output");
    const std::filesystem::path path(*output);
    if (!toStdout && !force && FileExists(path))
        return RefuseExisting(path, context);
    // Reading the readings takes the logger's "not downloaded" mark away, so
    // the file's place is made before anything is read.
    std::optional<CPendingFile> pending;
    if (!toStdout && !pending.emplace(path, force).Opened()) {
        context.Err << "vantrel: " << pending->Error() << "; nothing was read from the logger.\n";
        return kExitFailure;
    }
    CLoggerSession session(device, context);
    if (!session.Read())
        return kExitFailure;
    session.Warn();
    if (!StopFirstAndRecord(session, context, stop, "--stop"))
        return kExitFailure;
    const int readings = StoredReadings(session.Logger);
    if (readings <= 0) {
        context.Err << "vantrel: the logger holds no readings; nothing was written.\n";
        return kExitFailure;
    }

    auto buffer = std::make_unique<ReadingBuffer>();
    ReadingsProgress progress;
    if (context.ErrIsTerminal)
        progress = [&session](std::size_t done, std::size_t total) {
            session.Progress().Show(
                "Downloading readings: block " + std::to_string(done) + " of " + std::to_string(total), done == total);
        };
    if (!DownloadReadings(session.Logger, session.Link(), session.Messages(), *buffer, progress))
        return kExitFailure;

    std::ostringstream file;
    const DownloadWriteResult written = WriteDownloadFile(file, session.Logger, *buffer);
    if (!written.Ok) {
        context.Err << "vantrel: the readings do not make a download file: " << written.Error
                    << "; nothing was written.\n";
        return ReadButNotSaved(context);
    }
    if (toStdout) {
        context.Out << file.str() << std::flush;
        if (!context.Out) {
            context.Err << "vantrel: the download file could not be written to standard output\n";
            return ReadButNotSaved(context);
        }
    }
    const SaveResult saved = toStdout ? SaveResult{true, {}, StdoutDownloadName(session.Logger.Settings)}
                                      : pending->Commit(file.str());
    if (!saved.Ok) {
        context.Err << "vantrel: " << saved.Error << '\n';
        return ReadButNotSaved(context);
    }
    // A file that took the name meanwhile is kept, and so are the readings, beside it.
    const std::filesystem::path savedAs = saved.SavedAs.empty() ? path : saved.SavedAs;
    if (!saved.SavedAs.empty() && !toStdout)
        context.Err << "vantrel: warning: " << path.string() << " was made by something else meanwhile; the readings "
                    << "were saved to " << savedAs.string() << " instead.\n";
    if (const std::unique_ptr<SavedLogRecord> record = SavedLogs(context)) {
        std::string error;
        if (!record->Remember(SavedLogOf(session.Logger.Settings), error))
            context.Err << "vantrel: warning: the record of saved logs was not updated: " << error << '\n';
    }
    FileDownloadInToolArchive(context, savedAs, file.str(), session.Logger.Settings);
    if (!written.Warning.empty())
        context.Err << "vantrel: warning: " << written.Warning << '\n';
    if (!toStdout)
        context.Out << "Saved " << Counted(written.LinesWritten, "reading", "readings") << " to " << savedAs.string() << '\n';
    return kExitOk;
}
