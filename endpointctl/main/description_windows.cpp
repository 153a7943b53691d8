/*
 * Gives the help text's description for the Windows and simulated-machine builds.
 */
#include "main/description.h"

const char* ProgramDescription() {
    return "A tool for getting Windows CoreAudio devices information and setting default audio device.\n"
           "Requires Windows Vista or higher.\n";
}
