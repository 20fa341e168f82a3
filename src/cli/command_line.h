#pragma once
// Taking a command's words apart: options anywhere among them, then the
// positional words in order. Every mistake becomes a one-line usage error.

#include "logger/calendar.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class CUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CCommandArguments {
public:
    explicit CCommandArguments(std::vector<std::string> words) : words_(std::move(words)) {}

    // --name present (and removed).
    bool Flag(std::string_view name);
    // The value of --name V or --name=V (a short alias such as -o too, as -o V
    // or -oV); given twice is an error.
    std::optional<std::string> Value(std::string_view name, std::string_view alias = {});
    // The next positional word; what names it in the error when it is missing.
    std::string Positional(std::string_view what);
    // Fails on whatever is left.
    void Finish() const;

private:
    std::vector<std::string> words_;
};

// "text": a word of the command line in quotes, for a usage error.
std::string Quoted(std::string_view text);

// A whole number within [min, max]; what names it in the error.
std::uint64_t ParseNumber(std::string_view text, std::string_view what, std::uint64_t min, std::uint64_t max);
// Seconds from "90", "90s", "15m", "3h", "2d" or combinations such as "1h30m".
std::int64_t ParseDuration(std::string_view text, std::string_view what);
// "YYYY-MM-DD HH:MM[:SS]" (or with T between date and time).
CalendarTime ParseDateTime(std::string_view text, std::string_view what);
