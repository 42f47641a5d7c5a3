# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
# The flags of a Debian package build (NIMBREL_DEBIAN_BUILDFLAGS, set by the `deb` preset): what
# dpkg-buildflags gives with every hardening feature on (DEB_BUILD_MAINT_OPTIONS=hardening=+all):
# the stack protector, _FORTIFY_SOURCE, format checks, read-only relocations and immediate binding,
# with file names in the debug information relative to the checkout. Stack-clash and control-flow
# protection, which newer dpkg versions give by default, are added where dpkg-buildflags lacks
# them and the compiler has them. The preprocessor flags go to both compilers, as debhelper does.
include(CheckCXXCompilerFlag)

function(_nimbrel_dpkg_buildflags name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get ${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${name} failed: the Debian build flags need dpkg-dev")
  endif()
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

_nimbrel_dpkg_buildflags(CPPFLAGS _nimbrel_cppflags)
_nimbrel_dpkg_buildflags(CFLAGS _nimbrel_cflags)
_nimbrel_dpkg_buildflags(CXXFLAGS _nimbrel_cxxflags)
_nimbrel_dpkg_buildflags(LDFLAGS _nimbrel_ldflags)

set(_nimbrel_added "")
foreach(_nimbrel_flag -fstack-clash-protection -fcf-protection)
  string(FIND " ${_nimbrel_cxxflags} " " ${_nimbrel_flag}" _nimbrel_at)
  if(_nimbrel_at EQUAL -1)
    string(MAKE_C_IDENTIFIER "NIMBREL_HAS${_nimbrel_flag}" _nimbrel_has)
    check_cxx_compiler_flag(${_nimbrel_flag} ${_nimbrel_has})
    if(${_nimbrel_has})
      string(APPEND _nimbrel_added " ${_nimbrel_flag}")
    endif()
  endif()
endforeach()

string(PREPEND CMAKE_C_FLAGS "${_nimbrel_cppflags} ${_nimbrel_cflags}${_nimbrel_added} ")
string(PREPEND CMAKE_CXX_FLAGS "${_nimbrel_cppflags} ${_nimbrel_cxxflags}${_nimbrel_added} ")
foreach(_nimbrel_kind EXE SHARED MODULE)
  string(PREPEND CMAKE_${_nimbrel_kind}_LINKER_FLAGS "${_nimbrel_ldflags} ")
endforeach()
message(STATUS "Debian build flags: ${CMAKE_CXX_FLAGS} | ${CMAKE_SHARED_LINKER_FLAGS}")
