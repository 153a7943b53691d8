# Dependencies of the Windows cross build.
#
# CLI11 and nlohmann_json are header-only, so the build machine's Debian
# packages serve; but their package files name /usr/include, which must not
# reach the mingw-w64 include path (the host's C library headers would shadow
# the toolchain's). Only their own header folders are linked into a folder of
# the build tree, and that folder becomes the include directory.
set(_host_headers "${CMAKE_BINARY_DIR}/host-header-libraries")
file(MAKE_DIRECTORY "${_host_headers}")

function(_endpointctl_host_header_library target header folder)
  find_path(_found_${folder} NAMES "${folder}/${header}" PATHS /usr/include /usr/local/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT _found_${folder})
    message(FATAL_ERROR "${folder}/${header} not found on the build machine (install its Debian -dev package)")
  endif()
  file(CREATE_LINK "${_found_${folder}}/${folder}" "${_host_headers}/${folder}" SYMBOLIC)
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_host_headers}")
  endif()
endfunction()

_endpointctl_host_header_library(CLI11::CLI11 CLI.hpp CLI)
_endpointctl_host_header_library(nlohmann_json::nlohmann_json json.hpp nlohmann)

include(${CMAKE_CURRENT_LIST_DIR}/PortAudioWindows.cmake)
