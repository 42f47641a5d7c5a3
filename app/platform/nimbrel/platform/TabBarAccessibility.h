// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

namespace nimbrel::platform {

// Screen readers see the tab bar as a list of tabs: one accessible child per item (a page tab
// with the item's title as its name, selected when it is the current one, pressed to choose
// it). Installed once, before the first tab bar is asked for its accessible interface.
void installTabBarAccessibility();

}  // namespace nimbrel::platform
