# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
# The compiler keeps the application's layers apart (each layer has its own include root, seen
# only by the layers above it; tests/layers proves it). What include roots cannot stop is checked
# here, and the build fails on:
#   a Qt include in the data layer (core/);
#   an include of support/ in the data layer's platform/ (support builds on platform, not the
#   other way round), however it is spelt;
#   a relative include that climbs out of its folder ("../X.h") in the data layer or the
#   application: it could reach around the include roots.
# Run in script mode by the build: cmake -DSOURCE_DIR=... -DSTAMP=... -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
set(_errors "")
set(_include "^[ \t]*#[ \t]*include[ \t]*[<\"]")

file(GLOB_RECURSE _core_files ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/core/*.cpp)
foreach(_file IN LISTS _core_files)
  file(STRINGS ${_file} _lines REGEX "${_include}(Q[A-Za-z]*|qt[a-z]*/)")
  if(_lines)
    list(GET _lines 0 _line)
    string(APPEND _errors "  ${_file}: the data layer includes Qt: ${_line}\n")
  endif()
endforeach()

file(GLOB_RECURSE _core_platform_files ${SOURCE_DIR}/core/src/platform/* ${SOURCE_DIR}/core/include/tolvane/platform/*)
foreach(_file IN LISTS _core_platform_files)
  file(STRINGS ${_file} _lines REGEX "${_include}(\\.\\./)*(tolvane/)?support/")
  foreach(_line IN LISTS _lines)
    string(APPEND _errors "  ${_file}: platform may not include support: ${_line}\n")
  endforeach()
endforeach()

# Sources include headers; forms (.ui) name the headers of their widgets, which uic includes.
file(GLOB_RECURSE _app_files ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.ui)
foreach(_file IN LISTS _core_files _app_files)
  file(STRINGS ${_file} _lines REGEX "${_include}[^\">]*\\.\\./|<header>[^<]*\\.\\./")
  foreach(_line IN LISTS _lines)
    string(APPEND _errors "  ${_file}: a relative include out of its folder: ${_line}\n")
  endforeach()
endforeach()

if(_errors)
  message(FATAL_ERROR "Includes against the layers:\n${_errors}")
endif()
file(TOUCH ${STAMP})
