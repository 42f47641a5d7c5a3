// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>

class QWidget;

namespace nimbrel {

// Tells the desktop about a code that came in while the application's window was not the active
// one: "Code 482913", "From Acme to +49 151 ...". Nothing while the window is in front, where
// the new message shows with its mark.
// Returns whether a notification went out.
bool announceNewCode(const QWidget* screenView, const QString& code, const QString& from, const QString& to);

}  // namespace nimbrel
