# Header-only libraries from Debian. The Windows cross build takes the same
# headers through a folder of its own, and PortAudio for Windows from the
# set-up's cache.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsDependencies.cmake)
  return()
endif()
find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
