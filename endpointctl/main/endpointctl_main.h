// The whole run of endpointctl, from the wide command line to the exit code.
// The platform's entry point (wmain, or main converting from UTF-8) calls it.
#pragma once

int EndpointCtlMain(int argc, wchar_t** argv);
