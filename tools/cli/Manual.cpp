// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "Manual.h"

#include <string_view>

#include "tolvane/ServiceAddresses.h"

namespace tolvane::cli {

namespace {

// Two keys get their own wording; any other field name is taken as a source name, so "onlineSim"
// reads "the address of the onlineSim source".
std::string addressMeaning(std::string_view key) {
  if (key == "sim7Site") return "the site address inside the number links of sim7's pages";
  if (key == "mail") return "the address of the temporary-mail service";
  return "the address of the " + std::string(key) + " source";
}

}  // namespace

// The timed-out status is written from kTimedOut (124), so the manual cannot drift from the status
// a wait returns.
std::vector<ManualEntry> exitStatuses() {
  return {
      {"0", "the command did what it was asked; an empty list is a result too"},
      {"1",
       "it failed: a service did not answer in time, refused, or sent what cannot be read; what could be read is "
       "still printed, and each failure is named on standard error"},
      {"2",
       "wrong usage, unreadable input, or a settings file or variable that cannot be used; nothing is printed on "
       "standard output"},
      {std::to_string(kTimedOut), "wait: no new message came before its --timeout"},
  };
}

std::vector<ManualEntry> environmentVariables() {
  std::vector<ManualEntry> out;
  // One entry per address field, in the order ServiceAddresses::fields() yields them, each naming
  // its variable and the settings-file key it overrides.
  for (const auto& field : ServiceAddresses::fields()) {
    out.push_back({field.variable, addressMeaning(field.name) +
                                       " (an http or https URL ending in /); overrides the "
                                       "key " +
                                       std::string(field.name) + " of the settings file"});
  }
  // The XDG folders come after all the address variables, so they close the list.
  out.push_back({"XDG_CONFIG_HOME",
                 "the folder of the settings file, the source status and the history's switch and limits (default "
                 "~/.config)"});
  out.push_back({"XDG_DATA_HOME", "the folder of the history (default ~/.local/share)"});
  return out;
}

std::vector<ManualEntry> files() {
  std::string keys;
  // The separator goes only before the second and later names: fields "a" and "b" give "a, b", and
  // no fields give an empty list of keys.
  for (const auto& field : ServiceAddresses::fields()) keys += (keys.empty() ? "" : ", ") + std::string(field.name);
  return {
      {"$XDG_CONFIG_HOME/nimbrel/addresses.conf",
       "the settings file: lines \"key = value\" with the keys " + keys +
           "; blank lines and lines starting with # are skipped. 'tolvane config' prints the addresses in force "
           "under the same keys"},
      {"$XDG_CONFIG_HOME/nimbrel/sources.sqlite3",
       "how every source fared at its last loads, shared with the application; 'tolvane status --recorded' "
       "prints it"},
      {"$XDG_DATA_HOME/nimbrel/history.sqlite3",
       "the history: every SMS and mail that numbers, messages, wait and mail loaded, shared with the "
       "application, which switches it off and clears it; 'tolvane history' reads it"},
  };
}

}  // namespace tolvane::cli
