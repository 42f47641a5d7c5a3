# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
# Installed layout and the Debian packages.
#
# Installed programs find libtolvane through a relative RUNPATH when the library directory is
# not one the system linker searches anyway (/usr/local, /opt, a home folder); installed under
# /usr (the packages), they need none. The platform's list of those directories lacks the
# multiarch one (/usr/lib/x86_64-linux-gnu), which the compiler's list holds.
if(NOT "${CMAKE_INSTALL_FULL_LIBDIR}" IN_LIST CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES
   AND NOT "${CMAKE_INSTALL_FULL_LIBDIR}" IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
  file(RELATIVE_PATH _nimbrel_bin_to_lib "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(CMAKE_INSTALL_RPATH "$ORIGIN/${_nimbrel_bin_to_lib}")
endif()

# Install components, one Debian package each: `library` (libtolvane0), `cli` (tolvane) and
# `app` (nimbrel). The simulator is a developers' component outside every package.
set(NIMBREL_PACKAGE_library libtolvane0)
set(NIMBREL_PACKAGE_cli tolvane)
set(NIMBREL_PACKAGE_app nimbrel)
set(NIMBREL_DEBIAN_REVISION 1)

# The copyright file names the notices of the header-only libraries compiled into the programs
# as the Debian packages that provide those headers state them.
function(_nimbrel_upstream_copyright package out)
  set(file "/usr/share/doc/${package}/copyright")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: scripts/setup installs ${package}")
  endif()
  file(READ "${file}" text)
  if(NOT text MATCHES "\nFiles: \\*\nCopyright: ([^\n]*)\n")
    message(FATAL_ERROR "no 'Files: *' copyright line in ${file}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
_nimbrel_upstream_copyright(nlohmann-json3-dev NIMBREL_JSON_COPYRIGHT)
_nimbrel_upstream_copyright(libcli11-dev NIMBREL_CLI11_COPYRIGHT)
configure_file(${PROJECT_SOURCE_DIR}/dist/debian/copyright.in ${PROJECT_BINARY_DIR}/dist/copyright @ONLY)

# The changelog's latest entry must be this version, so a version change cannot ship an old one.
file(STRINGS ${PROJECT_SOURCE_DIR}/dist/debian/changelog _nimbrel_changelog_top LIMIT_COUNT 1)
if(NOT _nimbrel_changelog_top MATCHES "^nimbrel \\(${PROJECT_VERSION}-${NIMBREL_DEBIAN_REVISION}\\) ")
  message(FATAL_ERROR "dist/debian/changelog does not start with version ${PROJECT_VERSION}-${NIMBREL_DEBIAN_REVISION}: "
                      "add an entry for it")
endif()
# Its date is the release date (YYYY-MM-DD) of the application's AppStream file.
file(STRINGS ${PROJECT_SOURCE_DIR}/dist/debian/changelog _nimbrel_changelog_dates REGEX "^ -- .*  ")
list(GET _nimbrel_changelog_dates 0 _nimbrel_release_line)
if(NOT _nimbrel_release_line MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "no date in the latest changelog entry: ${_nimbrel_release_line}")
endif()
set(_nimbrel_day "${CMAKE_MATCH_1}")
set(_nimbrel_year "${CMAKE_MATCH_3}")
set(_nimbrel_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _nimbrel_months "${CMAKE_MATCH_2}" _nimbrel_month)
math(EXPR _nimbrel_month "${_nimbrel_month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" _nimbrel_month "${_nimbrel_month}")
string(REGEX REPLACE "^([0-9])$" "0\\1" _nimbrel_day "${_nimbrel_day}")
set(NIMBREL_RELEASE_DATE "${_nimbrel_year}-${_nimbrel_month}-${_nimbrel_day}")

# Compressed the way Debian wants it: gzip -9, without the name and time stamp of the input.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/dist/changelog.Debian.gz
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/dist/debian/changelog > ${PROJECT_BINARY_DIR}/dist/changelog.Debian.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/debian/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/dist/changelog.Debian.gz)

foreach(component library cli app)
  install(FILES ${PROJECT_BINARY_DIR}/dist/copyright ${PROJECT_BINARY_DIR}/dist/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${NIMBREL_PACKAGE_${component}} COMPONENT ${component})
endforeach()

# Manual pages are compressed like the changelog; `nimbrel_add_manual(TARGET PAGE COMPONENT)`
# installs the built page PAGE (e.g. tolvane.1) that TARGET produces.
function(nimbrel_add_manual target page component)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz
    COMMAND gzip -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/${page} > ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${page}
    COMMENT "Compressing ${page}")
  add_custom_target(${target} ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
  string(REGEX MATCH "[0-9]$" section "${page}")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
    COMPONENT ${component})
endfunction()

# `cpack` in a build tree configured with -DCMAKE_INSTALL_PREFIX=/usr (the `deb` preset) builds
# the three packages.
set(CPACK_PACKAGE_NAME "nimbrel")
set(CPACK_PACKAGE_VENDOR "The Nimbrel developers")
set(CPACK_PACKAGE_CONTACT "The Nimbrel developers <packaging@nimbrel.org>")
# Each package's description starts with its own summary line (CPACK_DEBIAN_<COMPONENT>_DESCRIPTION);
# a package-wide summary would be put in front of each, so there is none.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
# The programs and the library are stripped, their debug information shipped apart: one -dbgsym
# package (.ddeb) beside each package, the files under /usr/lib/debug/.build-id/. CPack strips
# what it splits (installed stripped, there would be nothing left to split).
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianPackageFiles.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianPackageFiles.cmake)
set(CPACK_GENERATOR "DEB")
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_COMPONENTS_ALL library cli app)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${NIMBREL_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE "nimbrel")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds libtolvane for the programs in the build tree; the dependency on its
# package comes from the components' dependencies below (exact version).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${PROJECT_BINARY_DIR}/core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${NIMBREL_PACKAGE_library})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION "libs")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION
"data layer of Nimbrel: disposable phone numbers and mailboxes
Tolvane reads free public phone numbers with the SMS they received from
several sources, and runs temporary mailboxes with their mail.
.
This package holds the shared library, used by the nimbrel application and
the tolvane command-line tool.")
# libcurl and libsecret (with GLib) are opened when first used, not linked (core/CMakeLists.txt),
# so dpkg-shlibdeps does not see them: they are named here, with the oldest versions that have
# what the library calls (libcurl: CURLOPT_PROTOCOLS_STR, which keeps requests to HTTP and HTTPS).
# dpkg-shlibdeps adds the linked ones.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), libsecret-1-0 (>= 0.7), libglib2.0-0 (>= 2.28.0)")
# The library's shlibs file makes the programs depend on it; the library package registers the
# linker cache update through dpkg's ldconfig trigger, so it needs no maintainer scripts.
# CPack would also write a postinst and a postrm that call ldconfig by hand; naming those two in
# the control extras stops that, and as no such files exist, none is packaged.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/dist/debian/triggers
  ${PROJECT_SOURCE_DIR}/dist/debian/no-maintainer-scripts/postinst
  ${PROJECT_SOURCE_DIR}/dist/debian/no-maintainer-scripts/postrm)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME ${NIMBREL_PACKAGE_cli})
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_CLI_DESCRIPTION
"disposable phone numbers and mailboxes from the shell
tolvane reads the same sources and mailboxes as the Nimbrel application and
prints JSON: the free public numbers of each source with their messages, a
saved page of a source, new temporary mailboxes and their mail.
.
Manual page and completions for bash, zsh and fish are included.")

set(CPACK_DEBIAN_APP_PACKAGE_NAME ${NIMBREL_PACKAGE_app})
set(CPACK_DEBIAN_APP_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_APP_DESCRIPTION
"disposable phone numbers and mailboxes
Nimbrel hands its user disposable contact points for sign-ups and
confirmations: free public phone numbers with the SMS they received, and
temporary mailboxes with their mail.")
# Loaded only at run time: the flag images, Qt's platform plugins (only recommended by Qt's own
# packages), and the fonts for scripts and for colour emoji, which messages carry. Without a Secret Service nothing secret is kept; Qt's own texts come in other
# languages with the translations package.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "iso-flags-svg, qt6-qpa-plugins, fonts-droid-fallback, fonts-noto-color-emoji")
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "org.freedesktop.secrets, qt6-translations-l10n, fonts-dejavu-core")

# The top-level CMakeLists.txt includes CPack after every install rule and declares the
# components' dependencies there.
