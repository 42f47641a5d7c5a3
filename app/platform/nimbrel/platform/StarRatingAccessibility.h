// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

namespace nimbrel::platform {

// Screen readers see a star-rating view as a slider: its value is the number of stars chosen
// (from 0, none yet, to the number of stars), read as a text such as "3 of 5 stars", set with
// the arrow keys or by the reader itself, and "Press" chooses the rating shown. Installed once,
// before the first star-rating view is asked for its accessible interface.
void installStarRatingAccessibility();

}  // namespace nimbrel::platform
