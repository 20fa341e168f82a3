#pragma once
// The check every name page applies to a logger name before it stores it.

#include <string>
#include <string_view>

class LoggerSettings;
class Prompter;
struct Message;

enum class NameCheckOutcome { Accepted, Empty, TooLong, UnsupportedCharacter };

struct NameCheckResult {
    NameCheckOutcome Outcome = NameCheckOutcome::Accepted;
    std::string Name; // the text without its leading blanks
};

// Leading blanks removed, then: empty, 16 characters or more, one of
// " % & * , . / : < > ? \ | ( ) -- in this order.
NameCheckResult CheckLoggerName(std::string_view text);

// The message of a refused name; nullptr for an accepted one.
const Message* NameCheckMessage(NameCheckOutcome outcome);

// Checks text; an accepted name goes into LoggerName, a refused one is
// reported and nothing is written.
bool StoreCheckedName(std::string_view text, LoggerSettings& settings, Prompter& prompter);
