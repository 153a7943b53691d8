# PortAudio for Windows (MME, WASAPI, WDM-KS), as built by
# scripts/setup-windows.sh into the cache folder. Gives the imported target
# PortAudio::PortAudio.
set(_portaudio_cache "$ENV{ENDPOINTCTL_CACHE}")
if(NOT _portaudio_cache)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(_portaudio_cache "$ENV{XDG_CACHE_HOME}/endpointctl")
  else()
    set(_portaudio_cache "$ENV{HOME}/.cache/endpointctl")
  endif()
endif()
set(PORTAUDIO_WINDOWS_ROOT "${_portaudio_cache}/portaudio-windows/current" CACHE PATH
    "Installed PortAudio for Windows (lib/libportaudio.a, include/portaudio.h)")

if(NOT EXISTS "${PORTAUDIO_WINDOWS_ROOT}/lib/libportaudio.a" OR
   NOT EXISTS "${PORTAUDIO_WINDOWS_ROOT}/include/portaudio.h")
  message(FATAL_ERROR "PortAudio for Windows is not in '${PORTAUDIO_WINDOWS_ROOT}': run scripts/setup-windows.sh")
endif()

if(NOT TARGET PortAudio::PortAudio)
  add_library(PortAudio::PortAudio STATIC IMPORTED GLOBAL)
  set_target_properties(PortAudio::PortAudio PROPERTIES
    IMPORTED_LOCATION "${PORTAUDIO_WINDOWS_ROOT}/lib/libportaudio.a"
    INTERFACE_INCLUDE_DIRECTORIES "${PORTAUDIO_WINDOWS_ROOT}/include"
    # The system libraries the three host APIs call into.
    INTERFACE_LINK_LIBRARIES "winmm;ole32;uuid;setupapi;ksuser")
endif()
