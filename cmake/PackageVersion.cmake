# The version that builds and packages carry. The release is project()'s
# VERSION; a build from a git checkout adds how far it is from that release,
# so that each commit's package installs over the one before it:
#
#   HEAD tagged v<release> (or <release>)   <release>
#   later commits than that tag             <release>+git<commits since the tag>.g<hash>
#   no such tag (the release is ahead)      <release>~git<commits in all>.g<hash>
#
# "~" sorts before the release itself and "+" after it, in Debian's order and
# in most others, so the builds leading to a release come before it and those
# after it come after. Without git or a checkout the release stands alone.
#
# Also runs as a script, printing the version of the checkout at SOURCE_DIR:
#   cmake -DSOURCE_DIR=DIR -DRELEASE=0.1.0 -P cmake/PackageVersion.cmake

function(endpointctl_package_version source_dir release out)
  set(version ${release})
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-parse --short=12 HEAD
      OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_checkout ERROR_QUIET)
  else()
    set(no_checkout 1)
  endif()
  if(NOT no_checkout)
    set(tag)
    foreach(candidate v${release} ${release})
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-parse -q --verify "refs/tags/${candidate}^{commit}"
        OUTPUT_VARIABLE tagged OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE missing ERROR_QUIET)
      if(NOT missing)
        # Only a tag this checkout descends from counts.
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} merge-base --is-ancestor ${tagged} HEAD
          RESULT_VARIABLE not_ancestor ERROR_QUIET)
        if(NOT not_ancestor)
          set(tag ${candidate})
          break()
        endif()
      endif()
    endforeach()
    if(tag)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-list --count "${tag}..HEAD"
        OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(NOT count EQUAL 0)
        set(version "${release}+git${count}.g${hash}")
      endif()
    else()
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-list --count HEAD
        OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE)
      set(version "${release}~git${count}.g${hash}")
    endif()
  endif()
  set(${out} ${version} PARENT_SCOPE)
endfunction()

# A new commit or checkout moves HEAD, which git records in this log: the
# build configures itself again and takes the new version.
function(endpointctl_reconfigure_on_commit source_dir)
  find_package(Git QUIET)
  if(NOT GIT_FOUND)
    return()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-parse --path-format=absolute --git-path logs/HEAD
    OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND EXISTS ${head_log})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND SOURCE_DIR AND RELEASE)
  endpointctl_package_version(${SOURCE_DIR} ${RELEASE} version)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${version})
endif()
