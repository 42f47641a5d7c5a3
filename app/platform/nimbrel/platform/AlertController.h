// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "nimbrel/platform/ScreenController.h"

namespace nimbrel::platform {

struct AlertAction {
  enum class Style { defaultStyle = 0, cancel = 1, destructive = 2 };
  QString title;
  Style style = Style::defaultStyle;
  std::function<void()> handler;
};

// An alert (a card in the middle of the window) or an action sheet (a card at the bottom, tied to
// an anchor view). Present it from a screen; a button dismisses it and then runs its handler.
// Enter runs the first default action, Escape the cancel action.
class AlertController : public ScreenController {
 public:
  enum class Style { actionSheet = 0, alert = 1 };

  static std::shared_ptr<AlertController> make(std::optional<QString> title, std::optional<QString> message,
                                               Style style);
  AlertController(std::optional<QString> title, std::optional<QString> message, Style style);

  void addAction(AlertAction action);
  const std::vector<AlertAction>& actions() const { return actions_; }
  const std::optional<QString>& title() const { return title_; }
  const std::optional<QString>& message() const { return message_; }
  Style preferredStyle() const { return style_; }

  // The view an action sheet points at where sheets show as popovers.
  void setSourceView(QWidget* view) { sourceView_ = view; }
  QWidget* sourceView() const { return sourceView_; }

  // What pressing the button of the action does.
  void triggerAction(std::size_t index);

 protected:
  void loadView() override;
  PresentationLayout presentationLayout() const override;
  // Esc: the cancel action; an alert with one action (a notice and its OK) takes that one; an
  // alert without actions just closes. Return takes the default action, wherever the focus is
  // in the alert (a focused button takes Return itself).
  void dismissByKeyboard() override;

 private:
  std::optional<QString> title_;
  std::optional<QString> message_;
  Style style_;
  std::vector<AlertAction> actions_;
  QPointer<QWidget> sourceView_;
};

}  // namespace nimbrel::platform
