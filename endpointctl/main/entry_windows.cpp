// Windows entry: the command line arrives as UTF-16.
#include "main/endpointctl_main.h"

int wmain(int argc, wchar_t** argv) { return EndpointCtlMain(argc, argv); }
