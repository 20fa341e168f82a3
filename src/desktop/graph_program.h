#pragma once
// Opening a download file in the graph program, which is installed beside the
// configuration program.

#include <QString>

class ProcessLauncher;
class Prompter;

// The graph program's file name on this platform.
inline constexpr char kGraphProgramName[] = "VantrelGraph";

// Starts the graph program on the file (its path is the one argument) and does
// not wait. Shows the "cannot locate the graph program" message and returns
// false when it cannot be started.
bool StartGraphProgram(const QString& path, ProcessLauncher& launcher, Prompter& prompter);
