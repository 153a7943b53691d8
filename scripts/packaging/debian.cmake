# The Linux installation: programs, manual pages, bash completion and the
# demo machine, and the Debian package made from them.
include(GNUInstallDirs)

install(TARGETS endpointctl endpointctl-sim orvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages are installed compressed, without a time stamp, so that the
# same sources give the same package.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(manual_pages)
foreach(page endpointctl.1 orvane.1)
  configure_file(man/${page}.in ${page} @ONLY)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${GZIP_PROGRAM}
            ${CMAKE_CURRENT_BINARY_DIR}/${page} ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${page}
    VERBATIM)
  list(APPEND manual_pages ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})
# endpointctl-sim shares the page of endpointctl.
file(CREATE_LINK endpointctl.1.gz ${CMAKE_CURRENT_BINARY_DIR}/endpointctl-sim.1.gz SYMBOLIC)
install(FILES ${manual_pages} ${CMAKE_CURRENT_BINARY_DIR}/endpointctl-sim.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# bash-completion loads a command's completion from a file of that name.
install(FILES bash-completion/endpointctl DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
file(CREATE_LINK endpointctl ${CMAKE_CURRENT_BINARY_DIR}/endpointctl-sim.bash-completion SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/endpointctl-sim.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME endpointctl-sim)

install(FILES ${PROJECT_SOURCE_DIR}/scripts/demo-machine.json DESTINATION ${CMAKE_INSTALL_DATADIR}/endpointctl)

# Debian wants the copyright and a changelog beside every package.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(debian/changelog.in changelog @ONLY)
add_custom_command(
  OUTPUT changelog.gz
  COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${GZIP_PROGRAM}
          ${CMAKE_CURRENT_BINARY_DIR}/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs need are read from the programs themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion, pulseaudio | pipewire-pulse")
