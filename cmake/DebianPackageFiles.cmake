# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
# Run by CPack around the Debian packages (cmake/Packaging.cmake), to make of them what debhelper
# would:
#   before packaging (CPACK_PRE_BUILD_SCRIPTS): the programs and libraries lose the .comment and
#     .note sections, which nothing reads (dh_strip removes them too); CPack then splits off
#     their debug information and strips them;
#   after packaging (CPACK_POST_BUILD_SCRIPTS; CPack names the packages in CPACK_PACKAGE_FILES): each -dbgsym package (.ddeb) gets an md5sums
#     file that names its files by their installed paths (CPack's names their paths in the build
#     folder) and usr/share/doc/<package>-dbgsym as a link to the documentation of the package it
#     belongs to, which holds the copyright and the changelog; its debug files are data (0644).
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED CPACK_PACKAGE_FILES)
  if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
    message(FATAL_ERROR "no staging folder: CPACK_TEMPORARY_DIRECTORY is '${CPACK_TEMPORARY_DIRECTORY}'")
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
  foreach(file IN LISTS files)
    if(IS_SYMLINK "${file}")
      continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")  # ELF
      execute_process(COMMAND objcopy --remove-section=.comment --remove-section=.note "${file}"
                      RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "objcopy failed on ${file}")
      endif()
    endif()
  endforeach()
  return()
endif()

set(ddebs "")
foreach(package_file IN LISTS CPACK_PACKAGE_FILES)
  if(package_file MATCHES "-dbgsym_[^/]*\\.ddeb$")
    list(APPEND ddebs "${package_file}")
  endif()
endforeach()
foreach(ddeb IN LISTS ddebs)
  set(work "${ddeb}.contents")
  file(REMOVE_RECURSE "${work}")
  execute_process(COMMAND dpkg-deb -R "${ddeb}" "${work}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -R ${ddeb} failed")
  endif()
  file(STRINGS "${work}/DEBIAN/control" package REGEX "^Package: ")
  string(REGEX REPLACE "^Package: (.*)-dbgsym$" "\\1" package "${package}")
  file(MAKE_DIRECTORY "${work}/usr/share/doc")
  file(CREATE_LINK "${package}" "${work}/usr/share/doc/${package}-dbgsym" SYMBOLIC)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${work}" "${work}/usr/*")
  list(SORT files)
  set(md5sums "")
  foreach(file IN LISTS files)
    if(IS_SYMLINK "${work}/${file}")
      continue()
    endif()
    file(CHMOD "${work}/${file}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 "${work}/${file}" sum)
    string(APPEND md5sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE "${work}/DEBIAN/md5sums" "${md5sums}")
  file(CHMOD "${work}/DEBIAN/md5sums" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  execute_process(COMMAND dpkg-deb --root-owner-group --build "${work}" "${ddeb}" OUTPUT_QUIET RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --build ${ddeb} failed")
  endif()
  file(REMOVE_RECURSE "${work}")
endforeach()
