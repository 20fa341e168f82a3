#include "cli/vantrel_tool.h"

#include <clocale>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Dates and times in the user's locale; numbers never depend on it.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    ToolContext context{std::cout, std::cerr, ProcessEnvironment, ::isatty(STDERR_FILENO) == 1};
    return RunVantrel(std::vector<std::string>(argv + 1, argv + argc), context);
}
