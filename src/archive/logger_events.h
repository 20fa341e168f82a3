#pragma once
// The events the write paths file about a logger, made from its settings
// block: who the logger is (serial number, type), and for a set-up the blocks
// before and after with what changed in words. Every program that writes to a
// logger (the tool, the configuration program, the factory dialog) makes its
// events here, so that the same command leaves the same record whoever gave it.

#include "archive/archive_event.h"
#include "logger/logger_settings.h"
#include "logger/number_format.h"
#include "logger/settings_changes.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

// The 256 bytes of a block as the event keeps them.
inline std::string ArchiveBlockBytes(std::span<const std::uint8_t, LoggerSettings::Size> bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// An event of kind about the logger whose block this is, done now.
inline ArchiveEvent LoggerArchiveEvent(std::string kind, std::string program, const LoggerSettings& settings,
                                       std::string reason = {})
{
    ArchiveEvent event = NewArchiveEvent(std::move(kind), std::move(program));
    event.SerialNumber = FormatZeroPadded(settings.SerialNumber(), 9);
    event.TypeCode = settings.TypeCode();
    event.Reason = std::move(reason);
    return event;
}

// A set-up the logger accepted: before is the block the logger held when the
// set-up began, after the block written to it.
inline ArchiveEvent SetupArchiveEvent(std::string program, const LoggerSettings& before, const LoggerSettings& after,
                                      std::string reason = {})
{
    ArchiveEvent event = LoggerArchiveEvent("setup", std::move(program), after, std::move(reason));
    event.SettingsBefore = ArchiveBlockBytes(before.Bytes());
    event.SettingsAfter = ArchiveBlockBytes(after.Bytes());
    event.Changes = DescribeSettingsChanges(before, after);
    return event;
}

// A factory record the logger accepted: before is the block it held, record
// the factory record written (serial number and type are the record's, as a
// calibration may give the logger both).
inline ArchiveEvent CalibrationArchiveEvent(std::string program, const LoggerSettings& before,
                                            std::span<const std::uint8_t, LoggerSettings::Size> record)
{
    LoggerSettings written;
    std::copy(record.begin(), record.end(), written.Bytes().begin());
    ArchiveEvent event = LoggerArchiveEvent("calibration", std::move(program), written);
    event.SettingsBefore = ArchiveBlockBytes(before.Bytes());
    event.SettingsAfter = ArchiveBlockBytes(record);
    return event;
}
