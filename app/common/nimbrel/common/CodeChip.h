// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QAbstractButton>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nimbrel/common/Theme.h"
#include "nimbrel/platform/TableView.h"

namespace nimbrel {

// The verification code of a message as a small rounded chip. One click or tap puts the code on
// the clipboard and calls the copied handler, which shows the screen's copy notice. Hidden while
// it has no code.
class CodeChip : public QAbstractButton, public Themeable {
  Q_OBJECT

 public:
  explicit CodeChip(QWidget* parent = nullptr);

  // The code shown; an empty text hides the chip.
  void setCode(const QString& code);
  QString code() const { return text(); }

  // Called after the code went to the clipboard, with the chip.
  void setCopiedHandler(std::function<void(CodeChip&)> handler) { copied_ = std::move(handler); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  void apply(const Theme& theme) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void copyCode();

  std::function<void(CodeChip&)> copied_;
  Color background_;
  Color foreground_;
};

// The row action that copies a row's code as its chip does, then calls `copied`; none for a
// row without a code.
std::vector<platform::TableRowAction> copyCodeActions(const std::optional<std::string>& code,
                                                      std::function<void()> copied);
// "Code 123456" for a row's accessible name; empty without a code.
QString spokenCode(const std::optional<std::string>& code);

}  // namespace nimbrel
