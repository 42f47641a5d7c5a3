# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
# Precompiled headers. Most of the compile time of the application and of the test programs goes
# into parsing the same headers of outside libraries (Qt Widgets, GoogleTest, the HTTP server,
# JSON) again for every file. Precompiled once per kind of program and configuration, each file
# starts from the parsed headers.
#
# nimbrel_precompile_headers(TARGET KIND HEADER...): TARGET's sources start with the HEADERs,
# precompiled. The first target of a KIND compiles them; every later target of that KIND reuses
# them (REUSE_FROM), which is valid only where the compiler sees the same options: the same
# compile options and position independence (executables -fPIE, libraries -fPIC, so a kind holds
# one of the two), and no definition that the headers look at set differently. Each kind is chosen
# so, and the compiler refuses a precompiled header that does not fit (GCC warns through
# -Winvalid-pch and parses the headers, clang fails).
#
# Only headers of outside libraries and of the standard library go into a kind: a header of the
# project that forgets an include must still fail to compile, and the layer probes
# (tests/app/layers) must still find the layers' headers out of reach.
#
# With ccache (the presets' compiler launcher), a file compiled with a precompiled header is cached
# only with sloppiness pch_defines,time_macros (scripts/ccache-env sets it). Clang writes the times
# of the headers it read into a precompiled header and refuses it when a header looks newer, as the
# generated cmake_pch.hxx does in every fresh build folder: clang compiles them without those times.
#
# On by default with clang only: clang reads from a precompiled header only what a file uses (a test
# file of the library compiled three times as fast with one), GCC loads the whole of it (170 to
# 190 MB for these kinds), which cost about what it saved (docs/ci.md has the figures).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(_nimbrel_pch_default ON)
  list(APPEND CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -fno-pch-timestamp)
else()
  set(_nimbrel_pch_default OFF)
endif()
option(NIMBREL_PRECOMPILED_HEADERS "Compile the application and the tests with precompiled headers"
       ${_nimbrel_pch_default})

# The kinds' headers: what most files of the application's layers include, and what most test
# programs include (the test programs of the application: both).
set(NIMBREL_APP_PRECOMPILED_HEADERS
  <algorithm> <functional> <memory> <optional> <string> <vector>
  <QApplication> <QKeyEvent> <QLabel> <QMouseEvent> <QPainter> <QPainterPath> <QPointer> <QScrollBar>
  <QString> <QTimer> <QVBoxLayout> <QWidget>)
set(NIMBREL_TEST_PRECOMPILED_HEADERS
  <algorithm> <atomic> <chrono> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional>
  <set> <sstream> <string> <thread> <vector>
  <gtest/gtest.h> <httplib.h> <nlohmann/json.hpp>)

function(nimbrel_precompile_headers target kind)
  if(NOT NIMBREL_PRECOMPILED_HEADERS)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(code executable)
  else()
    set(code library)
  endif()
  get_property(host GLOBAL PROPERTY NIMBREL_PCH_HOST_${kind})
  if(NOT host)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY NIMBREL_PCH_HOST_${kind} ${target})
    set_property(GLOBAL PROPERTY NIMBREL_PCH_CODE_${kind} ${code})
    return()
  endif()
  get_property(host_code GLOBAL PROPERTY NIMBREL_PCH_CODE_${kind})
  if(NOT code STREQUAL host_code)
    message(FATAL_ERROR "${target} (${code}) cannot reuse the precompiled headers of ${host} (${host_code})")
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()
