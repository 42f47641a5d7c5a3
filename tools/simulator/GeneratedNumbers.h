// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SimContext.h"

namespace nimbrel::sim {

// `count` numbers in the countries of `countries` (in turn, in their order), each one valid for
// the phone-number library as a number of its country: mobile numbers built from the country's
// example number with its last digits counted up from a start that depends on `salt`, so two
// sites with different salts list different numbers. The same arguments give the same list.
// Fewer when the countries run out of valid numbers.
std::vector<SimNumber> generatedNumbers(const std::vector<SimNumber>& countries, std::size_t count, std::uint64_t salt);

}  // namespace nimbrel::sim
