// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>

#include "nimbrel/platform/ElidedLabel.h"
#include <string>

#include "tolvane/mail/EmailsData.h"
#include "nimbrel/platform/LayerView.h"
#include "nimbrel/platform/StyledTextDocument.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/common/CodeChip.h"
#include "nimbrel/common/Theme.h"

namespace nimbrel {

// One message of a mailbox: its sender and the start of its text.
class EmailDataCell : public platform::TableViewCell, public Themeable {
  Q_OBJECT

 public:
  // Built from its form.
  explicit EmailDataCell(QWidget* parent = nullptr);

  // The widgets of the form.
  platform::LayerView* coverView = nullptr;
  platform::ElidedLabel* senderLabel = nullptr;  // plain text, never markup; wraps anywhere
  platform::StyledTextLabel* messageLabel = nullptr;
  const int maxMessageCount = 300;

  CodeChip* codeChip = nullptr;  // the message's verification code
  QLabel* newMark = nullptr;     // "New" on a message that came in while the screen was open

  void configure(const tolvane::EmailsData::EmailData& message);
  // The message as a screen reader says it: sender, subject and code.
  static QString accessibleText(const tolvane::EmailsData::EmailData& message);
  void setNew(bool isNew);

  // The body's text as it reads (markup, styles and scripts left out, every character reference
  // decoded), from its first MailBodyImporter::kImmediateBytes bytes. The preview is made from it.
  static std::string plainTextOf(const std::string& body);
  // The preview of a text: whole up to `limit` user-perceived characters, else the first `limit`
  // followed by "...".
  static std::string previewText(const std::string& text, int limit);

  void apply(const Theme& theme) override;
};

}  // namespace nimbrel
