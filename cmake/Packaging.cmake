# Installed layout and the Debian package.
#
# Installed programs find libtolvane through a relative RUNPATH when the library directory is
# not one the system linker searches anyway (/usr/local, /opt, a home folder); installed under
# /usr (the package), they need none.
list(FIND CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES "${CMAKE_INSTALL_FULL_LIBDIR}" _nimbrel_system_libdir)
if(_nimbrel_system_libdir EQUAL -1)
  file(RELATIVE_PATH _nimbrel_bin_to_lib "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(CMAKE_INSTALL_RPATH "$ORIGIN/${_nimbrel_bin_to_lib}")
endif()

# `cpack -G DEB` in a build tree configured with -DCMAKE_INSTALL_PREFIX=/usr (the `deb` preset)
# builds the package. The development-only simulator is not in it.
set(CPACK_PACKAGE_NAME "nimbrel")
set(CPACK_PACKAGE_VENDOR "The Nimbrel developers")
set(CPACK_PACKAGE_CONTACT "The Nimbrel developers <packaging@nimbrel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disposable phone numbers and mailboxes")
set(CPACK_PACKAGE_DESCRIPTION
"Nimbrel hands its user disposable contact points for sign-ups and
confirmations: free public phone numbers with the SMS they received, and
temporary mailboxes with their mail.

The package holds the desktop application (nimbrel), its data layer
(libtolvane) and that layer's command-line front end (tolvane).")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Shared libraries come from dpkg-shlibdeps; what is only loaded at run time is listed here:
# the flag images, and Qt's platform plugins (only recommended by Qt's own packages).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "iso-flags-svg, qt6-qpa-plugins")
# Without a Secret Service nothing secret is kept; Qt's own texts come in other languages with
# the translations package.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "org.freedesktop.secrets, qt6-translations-l10n, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The top-level CMakeLists.txt includes CPack after every install rule.
