// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QWidget>
#include <optional>

#include "nimbrel/platform/Color.h"

class QHBoxLayout;

namespace nimbrel::platform {

class Button;

enum class BarStyle { defaultStyle = 0, black = 1 };

// How navigation bars look. The global appearance applies to every bar created or restyled
// after it was set; a bar's own style, tint and bar tint take precedence where they are set.
struct NavigationBarAppearance {
  bool opaqueBackground = true;
  std::optional<Color> backgroundColor;
  std::optional<Color> titleColor;
  std::optional<Color> buttonTitleColor;      // bar buttons
  std::optional<Color> backButtonTitleColor;  // the back button

  static NavigationBarAppearance& standard();
  static NavigationBarAppearance& scrollEdge();
};

// The bar at the top of a navigation stack: the back button, the title (or a title view) and an
// optional button at the right.
class NavigationBar : public QWidget {
  Q_OBJECT

 public:
  explicit NavigationBar(QWidget* parent = nullptr);

  void setBarStyle(BarStyle style);
  BarStyle barStyle() const { return barStyle_; }
  void setTintColor(std::optional<Color> color);
  const std::optional<Color>& tintColor() const { return tint_; }
  void setBarTintColor(std::optional<Color> color);
  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setPrefersLargeTitles(bool large) { prefersLargeTitles_ = large; }
  bool prefersLargeTitles() const { return prefersLargeTitles_; }

  // Picks up the global appearance as it is now.
  void restyle();

  // The content, set by the navigation controller.
  void setContent(const QString& title, QWidget* titleView, bool showsBack, const QString& backTitle,
                  std::optional<Color> backTint, QWidget* rightView);
  Button* backButton() const { return backButton_; }
  QWidget* titleView() const { return titleView_; }
  const QString& title() const { return title_; }

  QColor resolvedBackground() const;
  // The bar's own colour under a translucent bar tint: light or dark grey.
  QColor plainBackground() const;
  QColor resolvedTitleColor() const;

  QSize sizeHint() const override { return QSize(320, 48); }

 signals:
  void backRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutContent();
  QColor resolvedButtonColor(bool back) const;

  BarStyle barStyle_ = BarStyle::defaultStyle;
  std::optional<Color> tint_;
  std::optional<Color> barTint_;
  NavigationBarAppearance appearance_;
  bool prefersLargeTitles_ = false;
  Button* backButton_ = nullptr;
  QString title_;
  QWidget* titleView_ = nullptr;
  QWidget* rightView_ = nullptr;
  std::optional<Color> backTint_;
};

}  // namespace nimbrel::platform
