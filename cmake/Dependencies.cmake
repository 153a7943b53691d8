# Libraries from Debian. The Windows cross build takes the same
# headers through a folder of its own, and PortAudio for Windows from the
# set-up's cache.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsDependencies.cmake)
  return()
endif()
find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)

# The heap of the Linux programs: mimalloc, unless a sanitizer brings its own
# or the build asks for the C library's (ENDPOINTCTL_MIMALLOC=OFF).
option(ENDPOINTCTL_MIMALLOC "Link the Linux programs with mimalloc" ON)
if(ENDPOINTCTL_MIMALLOC AND NOT ENDPOINTCTL_SANITIZE AND NOT ENDPOINTCTL_FUZZ)
  find_package(mimalloc CONFIG REQUIRED)
  set(ENDPOINTCTL_HEAP mimalloc)
else()
  set(ENDPOINTCTL_HEAP glibc)
endif()
