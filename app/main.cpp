// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "tolvane/AddressSettings.h"
#include "tolvane/Configuration.h"
#include "nimbrel/common/RemoteAddresses.h"
#include "nimbrel/platform/Application.h"
#include "nimbrel/shell/AppDelegate.h"

namespace {

// --version and --help are answered before Qt starts, so they work without a display.
bool answeredFromCommandLine(int argc, char** argv, int& exitCode) {
  // Every argument is scanned, so --version or --help is found in any position, and the first one
  // met decides the answer.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("nimbrel %s\n", tolvane::config::kVersion);
      exitCode = 0;
      return true;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: nimbrel [--version] [--help] [Qt options]\n"
          "Disposable phone numbers with the SMS they received, and temporary mailboxes.\n");
      exitCode = 0;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  // A handled flag exits here with code 0, before the addresses are read or the application
  // starts.
  if (answeredFromCommandLine(argc, argv, exitCode)) return exitCode;
  try {
    // Compiled in, then $XDG_CONFIG_HOME/nimbrel/addresses.conf, then NIMBREL_*_URL.
    nimbrel::setRemoteAddresses(tolvane::AddressSettings::inForce().addresses);
  } catch (const std::invalid_argument& error) {
    // A setting that throws invalid_argument stops start-up with exit code 2 and prints its
    // message on standard error.
    std::fprintf(stderr, "nimbrel: %s\n", error.what());
    return 2;
  }
  // The delegate is passed as a factory, so run decides when it is made.
  return nimbrel::platform::Application::run(argc, argv, []() { return std::make_unique<nimbrel::AppDelegate>(); });
}
