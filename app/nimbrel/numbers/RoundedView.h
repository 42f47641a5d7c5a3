#pragma once

#include <QWidget>

#include "nimbrel/platform/Color.h"

namespace nimbrel {

// A plain view with a filled, rounded background (the layer corner radius of the cells).
class RoundedView : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
 public:
  explicit RoundedView(QWidget* parent = nullptr) : QWidget(parent) {}
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) {
    cornerRadius_ = radius;
    update();
  }
  const platform::Color& fillColor() const { return fill_; }
  void setFillColor(const platform::Color& color) {
    fill_ = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double cornerRadius_ = 0;
  platform::Color fill_ = platform::Color::clear();
};

}  // namespace nimbrel
