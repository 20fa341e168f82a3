#include "cli/vantrel_tool.h"

#include <clocale>
#include <exception>
#include <iostream>
#include <new>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Dates and times in the user's locale; numbers never depend on it.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    ToolContext context{std::cout, std::cerr, ProcessEnvironment, ::isatty(STDERR_FILENO) == 1};
    context.In = &std::cin;
    // Whatever escapes a command ends it with a message, never an abort: a
    // file being written is written through a scratch file, so nothing is
    // left half made. A progress line may be open on a terminal.
    const char* const apart = context.ErrIsTerminal ? "\n" : "";
    try {
        return RunVantrel(std::vector<std::string>(argv + 1, argv + argc), context);
    } catch (const std::bad_alloc&) {
        std::cerr << apart << "vantrel: not enough memory; the command was stopped\n";
    } catch (const std::exception& ex) {
        std::cerr << apart << "vantrel: the command was stopped: " << ex.what() << '\n';
    } catch (...) {
        std::cerr << apart << "vantrel: the command was stopped by an unexpected error\n";
    }
    return kExitFailure;
}
