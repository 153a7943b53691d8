/* Included before PortAudio's WASAPI source: the WASAPI declarations come
   from mingw-w64's own system headers, since the source includes them only
   for the Microsoft compiler and otherwise expects an old bundled copy. */
#ifndef PA_WASAPI_SYSTEM_HEADERS_H
#define PA_WASAPI_SYSTEM_HEADERS_H

#define COBJMACROS
#include <windows.h>
#include <mmreg.h>
#include <avrt.h>
/* The property keys and interface identifiers that the source uses are
   defined in its own object, as the Microsoft compiler's branch does. */
#include <initguid.h>
#include <audioclient.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <functiondiscoverykeys_devpkey.h>
#include <devicetopology.h>

#endif
