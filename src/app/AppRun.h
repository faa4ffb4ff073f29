#pragma once

namespace lumo {

// The program's entry: settles the single-instance question, sets up the program-wide
// services, creates the windows and runs the event loop. Returns the exit code.
int RunDesktopProgram(int argc, char** argv);

} // namespace lumo
