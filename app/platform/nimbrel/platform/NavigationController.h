// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QShortcut>
#include <memory>
#include <vector>

#include "nimbrel/platform/NavigationBar.h"
#include "nimbrel/platform/ScreenController.h"

namespace nimbrel::platform {

// A stack of screens under a navigation bar. The top screen's view fills the content area; the
// bar shows the top screen's navigation item and a back button when there is a screen below.
// Back: the bar's back button, Alt+Left, or the mouse's back button.
class NavigationController : public ScreenController {
 public:
  NavigationController() = default;
  static std::shared_ptr<NavigationController> withRoot(std::shared_ptr<ScreenController> root);
  ~NavigationController() override;

  void pushViewController(const std::shared_ptr<ScreenController>& screen, bool animated);
  std::shared_ptr<ScreenController> popViewController(bool animated);
  void popToRootViewController(bool animated);
  void setViewControllers(std::vector<std::shared_ptr<ScreenController>> screens, bool animated);
  const std::vector<std::shared_ptr<ScreenController>>& viewControllers() const { return stack_; }
  std::shared_ptr<ScreenController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }

  NavigationBar* navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);

 protected:
  void loadView() override;
  std::vector<ScreenController*> visibleChildren() const override;

 private:
  class Content;
  void showTop(ScreenController* previous, bool animated, bool forward);
  void updateBar();

  std::vector<std::shared_ptr<ScreenController>> stack_;
  NavigationBar* bar_ = nullptr;
  Content* content_ = nullptr;
  // Alt+Left and the Back key: on in the whole window (the tab bar too) while a screen can go
  // back; off otherwise, so another stack of the window never competes for them.
  std::vector<QShortcut*> backShortcuts_;
  bool barHidden_ = false;
};

}  // namespace nimbrel::platform
