#pragma once
// What a desktop program's pages and views use to meet the user and the rest
// of the computer: messages and questions, file dialogs, other programs of the
// suite, the clock and the locale's date texts. The programs pass the Qt
// implementations; tests pass their own.

class Clock;
class DateFormatter;
class FileDialogs;
class ProcessLauncher;
class Prompter;

struct CDesktopServices {
    Prompter& Prompt;
    FileDialogs& Files;
    ProcessLauncher& Launcher;
    const Clock& Time;
    const DateFormatter& Dates;
};
