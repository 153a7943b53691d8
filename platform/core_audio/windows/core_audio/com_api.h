// The Windows build takes COM and Core Audio from the system headers, so the
// endpoint layer compiles against the same names it uses with the stand-in.
#pragma once

// Keep windows.h from defining min and max as macros over std::min/std::max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>

#include <objbase.h>
#include <ole2.h>
#include <propidl.h>
#include <propkeydef.h>
#include <propsys.h>

#include <mmdeviceapi.h>
