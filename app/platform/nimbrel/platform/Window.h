// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>

#include "nimbrel/platform/Color.h"

namespace nimbrel::platform {

class ScreenController;

// The application window: a phone-like portrait window (resizable) showing one root screen. It
// may force light or dark: every colour in it (dynamic colours, standard controls) follows.
class Window {
 public:
  // A window covering the main screen's bounds.
  Window();
  explicit Window(const QRect& frame);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The bounds a phone-like window takes on the primary screen: about 400 x 800, centred, and
  // never larger than the screen's available area.
  static QRect mainScreenBounds();

  QWidget* widget() const;

  void setRootViewController(std::shared_ptr<ScreenController> root);
  std::shared_ptr<ScreenController> rootViewController() const { return root_; }

  void makeKeyAndVisible();
  bool isVisible() const;

  void setOverrideUserInterfaceStyle(Appearance appearance);
  Appearance overrideUserInterfaceStyle() const { return override_; }

 private:
  class Widget;
  QPointer<Widget> widget_;
  std::shared_ptr<ScreenController> root_;
  Appearance override_ = Appearance::unspecified;
};

// The standard controls' colours for a light or a dark window.
QPalette basePalette(Appearance appearance);

}  // namespace nimbrel::platform
