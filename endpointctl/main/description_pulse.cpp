/*
 * Gives the help text's description for the native build, naming the PulseAudio or PipeWire server
 * it reads.
 */
#include "main/description.h"

const char* ProgramDescription() {
    return "A tool for getting information on the audio endpoints of the PulseAudio or PipeWire server and "
           "setting default audio device.\n"
           "Requires a PulseAudio server, or PipeWire with pipewire-pulse.\n";
}
