/*
 * Turns each attached logger into a tab-separated line or a one-line JSON object, and writes a
 * whole list in either form. Both forms show the index. A usable logger adds its serial, name,
 * model and state, with the name converted from code page 1252 to UTF-8. An unusable one shows its
 * location and problem instead.
 */
#include "cli/attached_listing.h"

#include "cli/cli_text.h"

std::string AttachedLoggerLine(const AttachedLogger& logger)
{
    // A name or a path is shown, never obeyed: a tab or a line end in it would
    // make fields or loggers of its own, an escape sequence would reach the terminal.
    std::string line = std::to_string(logger.Index) + '\t';
    // An unusable logger keeps the same five-field shape: a dash fills serial, name and model, and
    // the state field carries the problem and location, so a script cutting on tabs still finds
    // four tabs.
    if (!logger.Usable)
        return line + "-\t-\t-\tUnusable: " + TerminalText(logger.Problem) + " (" + TerminalText(logger.Location) +
               ")";
    return line + SerialText(logger.SerialNumber()) + '\t' + TerminalText(Utf8FromCp1252(logger.Name())) + '\t' +
           std::string(logger.Model()) + '\t' + std::string(logger.State());
}

void WriteAttachedLoggers(std::ostream& out, const std::vector<AttachedLogger>& loggers)
{
    for (const AttachedLogger& logger : loggers)
        out << AttachedLoggerLine(logger) << '\n';
}

std::string AttachedLoggerJson(const AttachedLogger& logger)
{
    std::string text = "{\"index\": " + std::to_string(logger.Index) +
                       ", \"location\": " + JsonString(logger.Location) +
                       ", \"usable\": " + (logger.Usable ? "true" : "false");
    // Location is written for every logger, but the four logger fields only for a usable one; an
    // unusable one gets problem in their place.
    if (logger.Usable)
        text += ", \"serial\": " + JsonString(SerialText(logger.SerialNumber())) +
                ", \"name\": " + JsonString(Utf8FromCp1252(logger.Name())) +
                ", \"model\": " + JsonString(std::string(logger.Model())) +
                ", \"state\": " + JsonString(std::string(logger.State()));
    else
        text += ", \"problem\": " + JsonString(logger.Problem);
    return text + "}";
}

void WriteAttachedLoggersJson(std::ostream& out, const std::vector<AttachedLogger>& loggers)
{
    out << "[";
    // The separator goes before each object except the first, so two loggers come out as "[\n
    // {...},\n  {...}\n]".
    for (std::size_t i = 0; i < loggers.size(); ++i)
        out << (i == 0 ? "\n  " : ",\n  ") << AttachedLoggerJson(loggers[i]);
    // An empty list closes on the same line and reads "[]".
    out << (loggers.empty() ? "]\n" : "\n]\n");
}
