#include "cli/download_all_command.h"

#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/logger_session.h"
#include "logger/clock.h"
#include "logger/code_page.h"
#include "logger/number_format.h"
#include "simulator/device_backends.h"

#include <algorithm>
#include <ostream>
#include <streambuf>
#include <unistd.h>

namespace {

constexpr std::string_view kUnsafe = "\"%&*,./:<>?\\|()'`$;!";

std::string Stamp(const CalendarTime& t)
{
    return FormatZeroPadded(static_cast<std::uint64_t>(t.Year), 4) + FormatZeroPadded(t.Month, 2) +
           FormatZeroPadded(t.Day, 2) + '-' + FormatZeroPadded(t.Hour, 2) + FormatZeroPadded(t.Minute, 2) +
           FormatZeroPadded(t.Second, 2);
}

std::string Who(const AttachedLogger& logger)
{
    if (!logger.Usable)
        return logger.Location;
    return LoggerWho(logger.SerialNumber(), logger.Name());
}

bool FolderWritable(const std::filesystem::path& folder, ToolContext& context)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        context.Err << "vantrel: " << folder.string() << " is not a folder; nothing was downloaded.\n";
        return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        context.Err << "vantrel: cannot write in " << folder.string() << "; nothing was downloaded.\n";
        return false;
    }
    return true;
}

// What one logger's download says goes on to stderr with the logger named
// in every message ("vantrel: SERIAL (NAME): ..."), and the last message that
// is no warning is kept as the reason it failed. Anything else (the progress
// line) passes at once.
class CLoggerMessages final : public std::streambuf {
public:
    CLoggerMessages(std::ostream& to, std::string who) : to_(to), who_(std::move(who)) {}
    ~CLoggerMessages() override { Emit(); }
    const std::string& Reason() const { return reason_; }

protected:
    int overflow(int c) override
    {
        if (c != traits_type::eof())
            Put(static_cast<char>(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        for (std::streamsize i = 0; i < n; ++i)
            Put(s[i]);
        return n;
    }
    int sync() override
    {
        to_.flush();
        return 0;
    }

private:
    static constexpr std::string_view kTool = "vantrel: ";

    void Put(char c)
    {
        const bool message = line_.size() < kTool.size() ? kTool.starts_with(line_ + c) : line_.starts_with(kTool);
        if (!message) {
            to_ << line_ << c;
            line_.clear();
            return;
        }
        line_ += c;
        if (c == '\n')
            Emit();
    }

    void Emit()
    {
        if (line_.empty())
            return;
        std::string text = line_.substr(std::min(kTool.size(), line_.size()));
        line_.clear();
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.starts_with(who_ + ": "))
            text = who_ + ": " + text;
        to_ << kTool << text << '\n';
        const std::string said = text.substr(who_.size() + 2);
        if (!said.starts_with("warning:"))
            reason_ = said;
    }

    std::ostream& to_;
    std::string who_;
    std::string line_;
    std::string reason_;
};

} // namespace

std::string SafeFileNamePart(std::string_view utf8Name)
{
    std::string safe;
    for (const char c : utf8Name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool bad = byte < 0x20 || byte == 0x7F || c == ' ' || kUnsafe.find(c) != std::string_view::npos;
        if (bad) {
            if (!safe.empty() && safe.back() != '_')
                safe += '_';
        } else {
            safe += c;
        }
    }
    while (!safe.empty() && safe.back() == '_')
        safe.pop_back();
    // A leading dash would read as an option, a leading dot hide the file.
    while (!safe.empty() && (safe.front() == '-' || safe.front() == '_'))
        safe.erase(safe.begin());
    return safe.empty() ? "logger" : safe;
}

std::filesystem::path DownloadAllFileName(const std::filesystem::path& folder, const AttachedLogger& logger,
                                          const CalendarTime& when, bool replaceExisting,
                                          std::set<std::filesystem::path>& taken)
{
    const std::string base =
        SafeFileNamePart(Utf8FromCp1252(logger.Name())) + '_' + SerialText(logger.SerialNumber()) + '_' + Stamp(when);
    for (int n = 1;; ++n) {
        const std::filesystem::path path = folder / (base + (n == 1 ? "" : "_" + std::to_string(n)) + ".txt");
        std::error_code ec;
        const bool onDisk = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
        if (taken.contains(path) || (onDisk && !replaceExisting))
            continue;
        taken.insert(path);
        return path;
    }
}

int RunDownloadAll(CCommandArguments& args, const DeviceChoice& device, ToolContext& context)
{
    const bool force = args.Flag("--force");
    const bool stop = args.Flag("--stop");
    const std::optional<std::string> output = args.Value("--output", "-o");
    args.Finish();
    if (!output || output->empty())
        throw CUsageError("download --all needs -o DIR");
    if (device.Selector.Given())
        throw CUsageError("download --all takes every attached logger; leave out --serial and --index");
    const std::filesystem::path folder(*output);
    if (!FolderWritable(folder, context) || !SimulatedLoggerPresent(device, context))
        return kExitFailure;

    const std::unique_ptr<LoggerBus> bus = MakeLoggerBus(device);
    std::vector<AttachedLogger> loggers;
    std::string error;
    if (!ListAttachedLoggers(*bus, loggers, error)) {
        context.Err << "vantrel: " << error << '\n';
        return kExitFailure;
    }
    if (loggers.empty()) {
        context.Err << "vantrel: no logger attached; nothing was downloaded.\n";
        return kExitFailure;
    }

    std::vector<std::string> failed;
    std::set<std::filesystem::path> taken;
    for (const AttachedLogger& logger : loggers) {
        if (context.ErrIsTerminal)
            context.Err << "Logger " << logger.Index + 1 << " of " << loggers.size() << ": " << Who(logger) << '\n';
        if (!logger.Usable) {
            context.Err << "vantrel: " << logger.Location << ": " << logger.Problem << '\n';
            failed.push_back(Who(logger) + ": " + logger.Problem);
            continue;
        }
        // The single download, aimed at this logger by where it is attached: an
        // index could name another logger if one is unplugged meanwhile.
        DeviceChoice one = device;
        one.Selector = {};
        one.Selector.Location = logger.Location;
        const CalendarTime now = MakeDeviceClock(device, logger.Location)->Now();
        const std::filesystem::path path = DownloadAllFileName(folder, logger, now, force, taken);
        std::vector<std::string> words{"-o", path.string()};
        if (stop)
            words.emplace_back("--stop");
        if (force)
            words.emplace_back("--force");
        CCommandArguments single(words);
        CLoggerMessages messages(context.Err, Who(logger));
        std::ostream err(&messages);
        ToolContext oneContext{context.Out,          err, context.Environment, context.ErrIsTerminal,
                               context.ArchiveOption, context.In};
        if (RunDownload(single, one, oneContext) != kExitOk) {
            err.flush();
            failed.push_back(Who(logger) + ": " + (messages.Reason().empty() ? "failed" : messages.Reason()));
        }
    }

    const std::size_t done = loggers.size() - failed.size();
    context.Out << "Downloaded " << done << " of " << loggers.size() << (loggers.size() == 1 ? " logger" : " loggers")
                << " into " << folder.string() << '\n';
    if (failed.empty())
        return kExitOk;
    context.Out << "Failed:\n";
    for (const std::string& f : failed)
        context.Out << "  " << f << '\n';
    return kExitFailure;
}
