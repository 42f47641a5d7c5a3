// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvane::css {

// The 0xRRGGBB value of one of the 148 CSS colour names, given in lower case.
std::optional<std::uint32_t> namedColor(std::string_view lowerCaseName);

}  // namespace tolvane::css
