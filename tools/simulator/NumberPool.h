// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

// The numbers the simulated sites list. Header-only, so that the tests of the number reading
// can check every one of them without the simulator's server parts.

#include <string>
#include <vector>

namespace nimbrel::sim {

// One number shown by a simulated site.
struct SimNumber {
  std::string digits;   // calling code first, no "+"
  std::string display;  // as shown in link texts
  int callingCode = 0;
  std::string countryName;
};

// A pool of plausible, valid numbers in several countries; sites take slices of it.
inline const std::vector<SimNumber>& numberPool() {
  static const std::vector<SimNumber> pool = {
      {"447400555001", "+44 7400 555001", 44, "United Kingdom"},
      {"14155550101", "+1 415-555-0101", 1, "United States"},
      {"46701234567", "+46 70 123 45 67", 46, "Sweden"},
      {"34612345678", "+34 612 34 56 78", 34, "Spain"},
      {"393123456789", "+39 312 345 6789", 39, "Italy"},
      {"4915771234567", "+49 1577 1234567", 49, "Germany"},
      {"48691234567", "+48 691 234 567", 48, "Poland"},
      {"79031112233", "+7 903 111-22-33", 7, "Russia"},
      {"33623456789", "+33 6 23 45 67 89", 33, "France"},
      {"31622334455", "+31 6 22334455", 31, "Netherlands"},
      {"12125550111", "+1 212-555-0111", 1, "United States"},
      {"447452123456", "+44 7452 123456", 44, "United Kingdom"},
      {"4915901234567", "+49 1590 1234567", 49, "Germany"},
      {"447451234567", "+44 7451 234567", 44, "United Kingdom"},
      {"12135550199", "+1 213-555-0199", 1, "United States"},
      {"380931234567", "+380 93 123 4567", 380, "Ukraine"},
      {"4369912345678", "+43 699 12345678", 43, "Austria"},
      {"46731234567", "+46 73 123 45 67", 46, "Sweden"},
      {"358401234567", "+358 40 1234567", 358, "Finland"},
      {"420601123456", "+420 601 123 456", 420, "Czechia"},
      {"79991234567", "+7 999 123-45-67", 7, "Russia"},
      {"61412345678", "+61 412 345 678", 61, "Australia"},
      {"79652345678", "+7 965 234-56-78", 7, "Russia"},
      {"79851112233", "+7 985 111-22-33", 7, "Russia"},
      {"4915222345678", "+49 1522 2345678", 49, "Germany"},
      {"447380123456", "+44 7380 123456", 44, "United Kingdom"},
      {"12065550111", "+1 206-555-0111", 1, "United States"},
      {"380961234567", "+380 96 123 4567", 380, "Ukraine"},
      {"77012345678", "+7 701 234 5678", 7, "Kazakhstan"},
  };
  return pool;
}

}  // namespace nimbrel::sim
