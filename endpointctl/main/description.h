// The description at the top of the help text. Each build links the one
// that names what it reads: the Windows text for Windows and the simulated
// machine, the audio server for the native build.
#pragma once

const char* ProgramDescription();
