// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>

#include "nimbrel/platform/ElidedLabel.h"
#include "nimbrel/platform/SelectableText.h"
#include <optional>
#include <string>

#include "tolvane/platform/PhoneNumbers.h"
#include "tolvane/sources/TelefonData.h"
#include "nimbrel/platform/LayerView.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/common/CodeChip.h"
#include "nimbrel/common/Theme.h"

namespace nimbrel {

// One received message: its sender (formatted when it is a phone number) and its text.
class SmsDataCell : public platform::TableViewCell, public Themeable {
  Q_OBJECT
 public:
  // Built from its form.
  explicit SmsDataCell(QWidget* parent = nullptr);

  // The widgets of the form.
  platform::LayerView* coverView = nullptr;
  static constexpr int kSenderLines = 3;
  platform::ElidedLabel* senderLabel = nullptr;      // wraps anywhere, up to a few lines
  platform::SelectableText* messageLabel = nullptr;  // the message as it is: selectable and copied as it is
  tolvane::platform::PhoneNumbers phoneNumberLibrary;

  CodeChip* codeChip = nullptr;  // the message's verification code
  QLabel* newMark = nullptr;     // "New" on a message that came in while the screen was open

  void configure(const std::string& sender, const std::string& text);
  void setCode(const std::optional<std::string>& code);
  void setNew(bool isNew);
  // The sender as the row shows it: a full phone number in international form, else as given.
  static QString senderText(const std::string& sender);
  // The message as a screen reader says it: sender, text and code.
  static QString accessibleText(const tolvane::SmsData& message);

  void apply(const Theme& theme) override;
};

}  // namespace nimbrel
