// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tolvane/ServiceAddresses.h"

namespace tolvane {

// One service address in force and where it came from.
struct TOLVANE_EXPORT AddressSetting {
  std::string key;       // its name in the settings file ("mail")
  std::string variable;  // the environment variable that sets it ("NIMBREL_MAIL_URL")
  std::string value;
  std::string origin;  // "compiled in", "FILE line N" or "environment VARIABLE"
};

// A setting that cannot be used; the message names the key and where it was set ("FILE line 3:
// mail is not ...", "NIMBREL_MAIL_URL (mail) is not ...").
class TOLVANE_EXPORT AddressSettingError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The service addresses in force: `defaults` (the compiled-in values), overridden by `file` when
// it exists (lines "key = value"; blank lines and lines starting with '#' are skipped), overridden
// by the environment. Throws AddressSettingError for an unknown key, a malformed line, an
// unreadable file (a link to nothing included) or a value that is not a usable base URL.
TOLVANE_EXPORT std::vector<AddressSetting> resolveAddressSettings(
    std::vector<AddressSetting> defaults, const std::filesystem::path& file,
    const std::function<std::optional<std::string>(const std::string& variable)>& environment);

// The service addresses in force, and where each came from.
struct TOLVANE_EXPORT AddressSettings {
  ServiceAddresses addresses;
  std::vector<AddressSetting> settings;  // one per ServiceAddresses::fields(), in that order
  std::filesystem::path file;            // the settings file looked at (it may not exist)

  // The compiled-in addresses, overridden by `file` (keys: the names of ServiceAddresses::fields()),
  // overridden by the environment (their variables). Throws AddressSettingError.
  static AddressSettings resolve(
      const std::filesystem::path& file,
      const std::function<std::optional<std::string>(const std::string& variable)>& environment);
  // From addressSettingsFile() and this process's environment: what the application and the
  // command-line tool use.
  static AddressSettings inForce();
};

// A variable of this process's environment.
TOLVANE_EXPORT std::optional<std::string> processEnvironment(const std::string& variable);

// $XDG_CONFIG_HOME/nimbrel/addresses.conf (~/.config/nimbrel/ when unset); empty without a home.
TOLVANE_EXPORT std::filesystem::path addressSettingsFile();

// An http or https URL with an ASCII host (and a port from 1 to 65535, if any), ending in "/",
// without spaces, query or fragment, of at most 2 KiB.
TOLVANE_EXPORT bool isUsableBaseUrl(std::string_view url);
// Empty for a usable base URL; otherwise what it is not ("an http or https URL ending in /",
// "a usable address (...)").
TOLVANE_EXPORT std::string baseUrlProblem(std::string_view url);

// The URL with the password of its user information, if any, written as "***": what is shown
// or logged of an address.
TOLVANE_EXPORT std::string maskedUrl(std::string_view url);

}  // namespace tolvane
