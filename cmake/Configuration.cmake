# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
# Service addresses and identifiers are compiled in. The defaults point at nimbrel-sim on
# loopback, so a fresh build works offline; a packager sets the real ones at configure time:
#   cmake -DNIMBREL_SIM7_URL=https://... --preset dev
set(NIMBREL_SIM7_URL "http://127.0.0.1:47801/" CACHE STRING "Base URL of the link-list receive-SMS site (ends in /)")
set(NIMBREL_SIM7_SITE_ADDRESS "http://127.0.0.1:47801/" CACHE STRING "Site address inside that site's number links")
set(NIMBREL_ONLINESIM_URL "http://127.0.0.1:47802/api/" CACHE STRING "Base URL of the number service API (path api/)")
set(NIMBREL_SMSONLINE_URL "http://127.0.0.1:47803/receive-free-sms/" CACHE STRING "Listing URL of the numbers-navigation site")
set(NIMBREL_RECEIVESMS_URL "http://127.0.0.1:47804/" CACHE STRING "Base URL of the fixed-list receive-SMS site (ends in /)")
set(NIMBREL_MAIL_URL "http://127.0.0.1:47805/api/v1/" CACHE STRING "Base URL of the temporary-mail API (path api/v1/)")
set(NIMBREL_STORE_LINK_PREFIX "http://127.0.0.1:47800/app/" CACHE STRING "Application store link prefix, followed by the store id")
set(NIMBREL_STORE_APP_ID "1000000001" CACHE STRING "Application's numeric id in the store (ten digits)")
set(NIMBREL_AD_APP_ID "5f2b8c0d9e1a4b7c3d6e8f01" CACHE STRING "Advertising SDK application id (24 hex digits)")

foreach(var NIMBREL_SIM7_URL NIMBREL_ONLINESIM_URL NIMBREL_SMSONLINE_URL NIMBREL_RECEIVESMS_URL NIMBREL_MAIL_URL)
  if(NOT "${${var}}" MATCHES "/$")
    message(FATAL_ERROR "${var} must end in /")
  endif()
endforeach()
if(NOT NIMBREL_AD_APP_ID MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "NIMBREL_AD_APP_ID must be hexadecimal")
endif()
string(LENGTH "${NIMBREL_AD_APP_ID}" _ad_len)
if(NOT _ad_len EQUAL 24)
  message(FATAL_ERROR "NIMBREL_AD_APP_ID must have 24 hexadecimal digits")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/Configuration.h.in ${CMAKE_BINARY_DIR}/generated/tolvane/Configuration.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/AppConfiguration.h.in ${CMAKE_BINARY_DIR}/generated/nimbrel/AppConfiguration.h @ONLY)
