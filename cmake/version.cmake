# The version `orbdream --version` prints: the project's version, plus the commit when the sources
# are a git checkout. Included from CMakeLists.txt (anywhere after project()), it adds a step to
# every build that writes <build>/generated/orbdream_version.h for the game library; the header is
# rewritten only when the commit changes, so a build on the same commit recompiles nothing. Run as
# a script (cmake -P, with SOURCE_DIR, VERSION and OUT) it is that step.
#
# The commit is read from the .git folder's files, not by running git: a build needs no git
# program and never touches the repository's index.

if(CMAKE_SCRIPT_MODE_FILE)
  # The commit HEAD names, or "" when there is none to read.
  function(orbdream_read_commit source_dir out)
    set(${out} "" PARENT_SCOPE)
    set(git_dir "${source_dir}/.git")
    if(EXISTS "${git_dir}" AND NOT IS_DIRECTORY "${git_dir}")
      # A linked worktree or a submodule: .git is a file naming the real folder.
      file(STRINGS "${git_dir}" line LIMIT_COUNT 1 REGEX "^gitdir: ")
      string(REGEX REPLACE "^gitdir: " "" git_dir "${line}")
      get_filename_component(git_dir "${git_dir}" ABSOLUTE BASE_DIR "${source_dir}")
    endif()
    if(NOT EXISTS "${git_dir}/HEAD")
      return()
    endif()
    # Branches live in the common folder, which a worktree's own folder names in "commondir".
    set(common_dir "${git_dir}")
    if(EXISTS "${git_dir}/commondir")
      file(STRINGS "${git_dir}/commondir" common LIMIT_COUNT 1)
      get_filename_component(common_dir "${common}" ABSOLUTE BASE_DIR "${git_dir}")
    endif()
    file(STRINGS "${git_dir}/HEAD" head LIMIT_COUNT 1)
    set(hash "${head}")  # a detached HEAD holds the commit itself
    if(head MATCHES "^ref: (.+)$")
      set(ref "${CMAKE_MATCH_1}")
      set(hash "")
      if(EXISTS "${common_dir}/${ref}")
        file(STRINGS "${common_dir}/${ref}" hash LIMIT_COUNT 1)
      elseif(EXISTS "${common_dir}/packed-refs")
        file(STRINGS "${common_dir}/packed-refs" packed REGEX " ${ref}$" LIMIT_COUNT 1)
        string(REGEX REPLACE " .*" "" hash "${packed}")
      endif()
    endif()
    if(hash MATCHES "^[0-9a-f]+$")
      string(SUBSTRING "${hash}" 0 7 short)
      set(${out} "${short}" PARENT_SCOPE)
    endif()
  endfunction()

  orbdream_read_commit("${SOURCE_DIR}" commit)
  file(CONFIGURE OUTPUT "${OUT}" @ONLY CONTENT [[
// The build's version and commit, written by cmake/version.cmake on every build: do not edit.
#pragma once

#define ORBDREAM_VERSION "@VERSION@"
#define ORBDREAM_COMMIT "@commit@"  // "" when the sources were not a git checkout
]])
  return()
endif()

# The version is project()'s VERSION; until project() names one, the one the game's options screen
# shows (m_versionString in assets/gameSettings.json). When both are there they must agree.
file(READ "${CMAKE_SOURCE_DIR}/assets/gameSettings.json" orbdream_settings)
string(JSON orbdream_settings_version ERROR_VARIABLE orbdream_json_error GET "${orbdream_settings}" m_versionString)
if(orbdream_json_error)
  set(orbdream_settings_version "")
endif()
set(ORBDREAM_VERSION "${PROJECT_VERSION}")
if(NOT ORBDREAM_VERSION)
  set(ORBDREAM_VERSION "${orbdream_settings_version}")
elseif(orbdream_settings_version AND NOT orbdream_settings_version STREQUAL ORBDREAM_VERSION)
  message(WARNING "project() says version ${ORBDREAM_VERSION} but assets/gameSettings.json says "
                  "${orbdream_settings_version}: --version and the options screen will disagree")
endif()

set(ORBDREAM_VERSION_DIR "${CMAKE_BINARY_DIR}/generated")
add_custom_target(orbdream_version
  COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}" "-DVERSION=${ORBDREAM_VERSION}"
          "-DOUT=${ORBDREAM_VERSION_DIR}/orbdream_version.h" -P "${CMAKE_CURRENT_LIST_FILE}"
  BYPRODUCTS "${ORBDREAM_VERSION_DIR}/orbdream_version.h"
  VERBATIM)
# Deferred to the end of the folder, so the include may come before or after the game library.
cmake_language(DEFER CALL target_include_directories orbdream_game PRIVATE "${ORBDREAM_VERSION_DIR}")
cmake_language(DEFER CALL add_dependencies orbdream_game orbdream_version)
