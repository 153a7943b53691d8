# The Windows zip: the two programs, a README and the licences of what is
# linked into them, all text with CR LF line ends for Windows editors.
install(TARGETS endpointctl orvane RUNTIME DESTINATION .)

configure_file(windows/README.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

# The licence texts are taken from the build machine's Debian packages of
# the same libraries: PortAudio is built from Debian's portaudio19 source,
# the runtime comes with Debian's mingw-w64 compilers.
function(install_licence name package_hint)
  set(found)
  foreach(candidate IN LISTS ARGN)
    if(EXISTS /usr/share/doc/${candidate}/copyright)
      set(found /usr/share/doc/${candidate}/copyright)
      break()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "The licence of ${name} is missing: install ${package_hint}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${found})
  file(READ ${found} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE-${name}.txt "${text}")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE-${name}.txt DESTINATION .)
endfunction()
# Our own licence first, with CR LF line ends like the rest of the zip.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)
install_licence(PortAudio libportaudio2 libportaudio2 portaudio19-dev)
install_licence(mingw-w64 mingw-w64-x86-64-dev mingw-w64-x86-64-dev mingw-w64-common)
install_licence(GCC-runtime gcc-mingw-w64-x86-64-posix-runtime
  gcc-mingw-w64-x86-64-posix-runtime gcc-mingw-w64-base)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${ENDPOINTCTL_VERSION}-win64)
