# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
# Fails when a file includes against the direction of the layers:
#   the data layer (core/) includes no Qt;
#   nimbrel/platform <- common <- numbers, mail, settings <- shell, and no feature module
#   includes another.
# Run in script mode by the build: cmake -DSOURCE_DIR=... -DSTAMP=... -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
set(_allowed_platform platform)
set(_allowed_common platform common)
set(_allowed_numbers platform common numbers)
set(_allowed_mail platform common mail)
set(_allowed_settings platform common settings)
set(_allowed_shell platform common numbers mail settings shell)

set(_errors "")
file(GLOB_RECURSE _core_files ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/core/*.cpp)
foreach(_file IN LISTS _core_files)
  file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]*|qt[a-z]*/)")
  if(_lines)
    list(GET _lines 0 _line)
    string(APPEND _errors "  ${_file}: the data layer includes Qt: ${_line}\n")
  endif()
endforeach()

foreach(_layer platform common numbers mail settings shell)
  # Sources include headers; forms (.ui) name the headers of their widgets, which uic includes.
  file(GLOB_RECURSE _files ${SOURCE_DIR}/app/${_layer}/*.h ${SOURCE_DIR}/app/${_layer}/*.cpp
    ${SOURCE_DIR}/app/${_layer}/*.ui)
  foreach(_file IN LISTS _files)
    file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"nimbrel/[a-z]+/|<header>nimbrel/[a-z]+/")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE ".*[\">]nimbrel/([a-z]+)/.*" "\\1" _target "${_line}")
      if(NOT _target IN_LIST _allowed_${_layer})
        string(APPEND _errors "  ${_file}: the ${_layer} layer may not include ${_target}: ${_line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_errors)
  message(FATAL_ERROR "Includes against the layers:\n${_errors}")
endif()
file(TOUCH ${STAMP})
