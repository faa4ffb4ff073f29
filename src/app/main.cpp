/*
 * Program entry: passes the command line to RunDesktopProgram and returns its exit code.
 */
#include "app/AppRun.h"

int main(int argc, char** argv) {
    return lumo::RunDesktopProgram(argc, argv);
}
