// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "nimbrel/platform/Color.h"
#include "nimbrel/platform/Image.h"
#include "nimbrel/platform/ScreenController.h"

namespace nimbrel::platform {

class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  // The user selected a tab.
  virtual void tabBarControllerDidSelect(TabBarController& controller, ScreenController& selected) = 0;
};

// The bar at the bottom of a tab bar controller: one item per tab, an icon over a title. Items
// are chosen by touch, click, Left/Right while the bar has focus, or Ctrl+1 to Ctrl+9.
class TabBar : public QWidget {
  Q_OBJECT

 public:
  explicit TabBar(QWidget* parent = nullptr);

  void setItems(std::vector<std::optional<TabBarItem>> items);
  int count() const { return static_cast<int>(items_.size()); }
  const std::optional<TabBarItem>& item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  void setSelectedIndex(int index);
  int selectedIndex() const { return selected_; }
  QRect itemRect(int index) const;

  // Selected item (tint) and the others (unselected tint); template icons take these colours.
  void setTintColor(const Color& color);
  const Color& tintColor() const { return tint_; }
  void setUnselectedItemTintColor(const Color& color);
  const Color& unselectedItemTintColor() const { return unselectedTint_; }
  void setBarTintColor(const Color& color);
  const Color& barTintColor() const { return barTint_; }
  void setBackgroundColor(const Color& color);
  const Color& backgroundColor() const { return background_; }
  void setTranslucent(bool translucent);
  bool isTranslucent() const { return translucent_; }
  // No value: the platform's hairline above the bar; an empty image: none.
  void setShadowImage(std::optional<Image> image);
  const std::optional<Image>& shadowImage() const { return shadowImage_; }
  void setBackgroundImage(std::optional<Image> image);
  const std::optional<Image>& backgroundImage() const { return backgroundImage_; }
  void setBorderWidth(double width);
  double borderWidth() const { return borderWidth_; }
  void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
  bool clipsToBounds() const { return clipsToBounds_; }

  // The colour an item is drawn in now.
  QColor itemColor(int index) const;

  QSize sizeHint() const override { return QSize(320, 58); }

 signals:
  void itemActivated(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool keyboardFocus_ = false;  // the focus ring shows only for focus that came from the keyboard
  std::vector<std::optional<TabBarItem>> items_;
  int selected_ = -1;
  Color tint_ = Color::blue();
  Color unselectedTint_ = Color::gray();
  Color barTint_ = Color::dynamic(Color(QColor(248, 248, 248)), Color(QColor(24, 24, 26)));
  Color background_ = Color::clear();
  bool translucent_ = true;
  std::optional<Image> shadowImage_;
  std::optional<Image> backgroundImage_;
  double borderWidth_ = 0;
  bool clipsToBounds_ = false;
};

// Screens side by side behind a tab bar; the selected one fills the area above the bar.
class TabBarController : public ScreenController {
 public:
  explicit TabBarController(std::string className = {});
  ~TabBarController() override;

  void setViewControllers(std::vector<std::shared_ptr<ScreenController>> screens, bool animated);
  const std::vector<std::shared_ptr<ScreenController>>& viewControllers() const { return tabs_; }
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index);
  std::shared_ptr<ScreenController> selectedViewController() const;

  TabBar* tabBar();
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }

  // A child changed its tab bar item.
  void tabBarItemsChanged();

 protected:
  void loadView() override;
  std::vector<ScreenController*> visibleChildren() const override;

 private:
  class Content;
  void select(int index, bool byUser);
  void showSelected(ScreenController* previous);

  std::vector<std::shared_ptr<ScreenController>> tabs_;
  int selected_ = -1;
  TabBar* bar_ = nullptr;
  Content* content_ = nullptr;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace nimbrel::platform
