/*
 * Runs the logger transactions over CUsbLink, always addressing device 0. ReadLogger replaces the
 * settings block and sets up its scaling. StartLogger and StopLogger change the block in memory,
 * check through IsSameLogger that the attached logger matches it, and then write it with
 * WriteBlock, which sends only the length that the logger's type takes. The action code is set
 * only for the span of one write, and DownloadReadings rejects a reply that holds fewer readings
 * than the block counts.
 */
#include "usb/logger_transactions.h"

#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/messages.h"

namespace {

constexpr std::uint32_t kDevice = 0;

// Reads the attached logger's block and checks that it is the logger in memory
// (same type code and serial number).
bool IsSameLogger(const LoggerSettings& inMemory, CUsbLink& link, Prompter& prompter)
{
    LoggerSettings attached;
    if (!link.ReadSettings(kDevice, attached, prompter))
        return false;
    // A read failure returns false without LoggerReplaced; that message appears only when the type
    // code or serial number differ.
    if (attached.TypeCode() != inMemory.TypeCode() || attached.SerialNumber() != inMemory.SerialNumber()) {
        prompter.Show(msg::LoggerReplaced);
        return false;
    }
    return true;
}

bool WriteBlock(const LoggerSettings& settings, CUsbLink& link, Prompter& prompter)
{
    // Only the first SettingsWriteLength bytes for this type are sent; the rest of the block is
    // never written.
    return link.WriteSettings(kDevice, settings.Bytes().first(SettingsWriteLength(settings.TypeCode())), prompter);
}

} // namespace

bool ReadLogger(CLogger& logger, CUsbLink& link, Prompter& prompter)
{
    if (!link.FindLogger(prompter) || !link.ReadSettings(kDevice, logger.Settings, prompter))
        return false;
    if (IsScaledType(logger.Settings.TypeCode())) {
        logger.RecomputeScaling();
    } else {
        // Unscaled types get a fixed identity scale: factor 1, offset 0, a 0.1 display step shown
        // with one decimal, increasing.
        logger.ScaleFactor = 1.0f;
        logger.ScaleOffset = 0.0f;
        logger.DisplayStep = 0.1f;
        logger.DisplayDecimals = 1;
        logger.ScaleIncreasing = true;
    }
    return true;
}

bool StartLogger(CLogger& logger, CUsbLink& link, Prompter& prompter, int year, int month, int day, int hour,
                 int minute, int second, std::uint32_t delaySeconds, bool pushButton)
{
    LoggerSettings& s = logger.Settings;
    // A push-button start stores a delay of 0, whatever delaySeconds holds.
    s.SetStartDelay(pushButton ? 0 : delaySeconds);
    s.SetStartDay(static_cast<std::uint8_t>(day));
    s.SetStartMinute(static_cast<std::uint8_t>(minute));
    // Only the last two digits of the year are stored.
    s.SetStartYear(static_cast<std::uint8_t>(year % 100));
    s.SetStartMonth(static_cast<std::uint8_t>(month));
    s.SetStartHour(static_cast<std::uint8_t>(hour));
    s.SetStartSecond(static_cast<std::uint8_t>(second));
    s.SetPushButtonStart(pushButton);
    s.SetLogging(true);

    if (!IsSameLoggerAttached(logger, link, prompter))
        return false;
    // Cleared just before writing, so an action code left in memory is not sent with the start.
    s.SetActionCode(0);
    return WriteBlock(s, link, prompter);
}

bool IsSameLoggerAttached(const CLogger& logger, CUsbLink& link, Prompter& prompter)
{
    return link.FindLogger(prompter) && IsSameLogger(logger.Settings, link, prompter);
}

bool StopLogger(CLogger& logger, CUsbLink& link, Prompter& prompter)
{
    LoggerSettings& s = logger.Settings;
    if (!IsSameLogger(s, link, prompter))
        return false;
    s.SetLogging(false);
    // A push-button logger keeps the seconds until its button was pressed: its
    // readings are timed from them.
    if (!(s.TypeCode() == 12 && s.HasMode(mode_flag::PushButtonStart)))
        s.SetStartDelay(0);
    if (!WriteBlock(s, link, prompter))
        return false;
    // The read-back replaces the whole block with the logger's copy, so whatever the logger holds
    // after stopping is what stays in memory.
    return ReadLogger(logger, link, prompter);
}

bool WriteSettingsWithAction(CLogger& logger, CUsbLink& link, Prompter& prompter, std::uint8_t actionCode)
{
    logger.Settings.SetActionCode(actionCode);
    const bool ok = WriteBlock(logger.Settings, link, prompter);
    // Reset even when the write fails, so the block in memory never keeps the action code.
    logger.Settings.SetActionCode(0);
    return ok;
}

bool WriteSettingsFrom(CLogger& logger, CUsbLink& link, Prompter& prompter, std::span<const std::uint8_t, 256> record)
{
    // The record is written as given, but its length comes from the type code of the block in
    // memory, not from the record.
    return link.WriteSettings(kDevice, record.first(SettingsWriteLength(logger.Settings.TypeCode())), prompter);
}

bool DownloadReadings(CLogger& logger, CUsbLink& link, Prompter& prompter, ReadingBuffer& readings,
                      const ReadingsProgress& progress)
{
    std::size_t entriesRead = 0;
    if (!link.ReadReadings(kDevice, logger.Settings, readings, entriesRead, prompter, progress))
        return false;
    // Fewer readings than the settings block counts would leave entries of an
    // earlier download (or zeros) to be written as this logger's readings.
    if (entriesRead < logger.Settings.StoredEntries()) {
        prompter.Show(msg::CommunicationError);
        return false;
    }
    return true;
}
