// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>
#include <QPointer>

#include "nimbrel/platform/ElidedLabel.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/platform/LongPressGestureRecognizer.h"

#include <QMenu>
#include <optional>

namespace nimbrel {

// A label whose text the user can copy: a long press (or a right click, or Ctrl+C while it has
// focus) offers an edit menu with only Copy, which puts the text without blanks and hyphens on
// the clipboard. On one line it gives way to a narrow row (drawn smaller, or cut after a whole
// character); wrapping, it breaks a long word anywhere (ElidedLabel).
class TapAndCopyLabel : public platform::ElidedLabel, public platform::AwakeFromLayout {
  Q_OBJECT

 public:
  enum class EditAction { copy, cut, paste, selectAll };

  static constexpr int kMostLines = 12;
  explicit TapAndCopyLabel(QWidget* parent = nullptr);

  // Attaches the long press and makes the label interactive; done when created by a form, and
  // by code that creates the label itself.
  void awakeFromLayout() override;

  void handleLongPressGesture(platform::LongPressGestureRecognizer& recognizer);
  virtual bool canBecomeFirstResponder() const { return true; }
  bool becomeFirstResponder();
  bool canPerformAction(EditAction action) const { return action == EditAction::copy; }
  void copy();

  // The edit menu while it is open.
  QMenu* editMenu() const { return menu_; }

  // The text as it is copied.
  static QString copiedText(const QString& text);

  // What a copy puts on the clipboard when it is not the shown text (a label showing more than
  // the value itself); taken as it stands. Without one the shown text is copied through
  // copiedText().
  void setCopyText(std::optional<QString> text) { copyText_ = std::move(text); }
  const std::optional<QString>& copyText() const { return copyText_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showEditMenu(const QRect& targetInSuperview);

  platform::LongPressGestureRecognizer* longPress_ = nullptr;
  QPointer<QMenu> menu_;
  std::optional<QString> copyText_;
};

}  // namespace nimbrel
