// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>

class QWidget;

namespace nimbrel {

// The setting that puts every new code on the clipboard as it arrives (off unless the user
// turns it on in Settings).
class NewCodeCopying {
 public:
  static constexpr const char* kAutomaticKey = "copy_new_codes_automatically";
  static bool automatic();
  static void setAutomatic(bool on);
};

// The key of the notification's "Copy code" action.
inline constexpr const char* kCopyCodeActionKey = "copy-code";

// A code came in with a new message. With automatic copying on, the code goes to the clipboard.
// While the application's window is not the active one, the desktop hears about it: "Code
// 482913", "From Acme to +49 151 ...", with a "Copy code" action that puts the code on the
// clipboard, or "Code 482913 copied" when it is there already. Nothing is announced while the
// window is in front, where the new message shows with its mark.
// Returns whether a notification went out.
bool announceNewCode(const QWidget* screenView, const QString& code, const QString& from, const QString& to);

}  // namespace nimbrel
