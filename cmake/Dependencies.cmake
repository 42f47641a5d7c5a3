# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
# Every outside library comes from Debian's packages (scripts/setup installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(ICU 72 REQUIRED COMPONENTS uc i18n)
find_package(SQLite3 REQUIRED)
# The command-line tool's argument parser (header-only).
find_package(CLI11 2.1 REQUIRED)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)

# libphonenumber ships no CMake or pkg-config file on Debian. Its headers declare protobuf
# messages, so whoever compiles against them links protobuf too.
pkg_check_modules(PROTOBUF REQUIRED IMPORTED_TARGET protobuf)
find_path(PHONENUMBER_INCLUDE_DIR phonenumbers/phonenumberutil.h REQUIRED)
find_library(PHONENUMBER_LIBRARY phonenumber REQUIRED)
add_library(phonenumber::phonenumber UNKNOWN IMPORTED)
set_target_properties(phonenumber::phonenumber PROPERTIES
  IMPORTED_LOCATION "${PHONENUMBER_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${PHONENUMBER_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES PkgConfig::PROTOBUF)

if(NIMBREL_BUILD_TESTS OR NIMBREL_BUILD_BENCH)
  find_package(GTest REQUIRED)
  # cpp-httplib is a compiled library on Debian; its pkg-config file carries the defines.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(NOT NIMBREL_BUILD_TESTS AND NOT NIMBREL_BUILD_BENCH)
  pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
endif()
