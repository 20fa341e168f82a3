#pragma once
// What the harnesses share: a prompter that only counts, and the stop that
// turns a broken promise of the code under test into a finding.

#include "logger/prompter.h"

#include <cstdio>
#include <cstdlib>

class CCountingPrompter final : public Prompter {
public:
    MessageAnswer Ask(std::string_view, MessageIcon, MessageButtons buttons) override
    {
        ++Shown;
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    int Shown = 0;
};

// libFuzzer records the input that reached this as a crash.
[[noreturn]] inline void FuzzFailure(const char* what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                                     \
    do {                                                                                                          \
        if (!(condition))                                                                                         \
            FuzzFailure(#condition);                                                                              \
    } while (false)
