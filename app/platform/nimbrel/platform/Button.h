// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QAbstractButton>
#include <QFont>
#include <optional>

#include "nimbrel/platform/Color.h"
#include "nimbrel/platform/Image.h"

namespace nimbrel::platform {

// A push button that draws itself: a layer (background, border, corner radius), an image (a
// template image takes the tint colour) and a title with a colour per state. Usable by touch,
// mouse and keyboard (Space or Enter when focused).
class Button : public QAbstractButton {
  Q_OBJECT
  Q_PROPERTY(QString title READ title WRITE setTitle)

 public:
  enum class State { normal, highlighted, disabled };

  explicit Button(QWidget* parent = nullptr);

  QString title() const { return text(); }
  void setTitle(const QString& title);
  void setTitleColor(const Color& color, State state);
  Color titleColor(State state) const;
  void setTitleFont(const QFont& font);
  QFont titleFont() const { return font(); }

  void setImage(std::optional<Image> image);
  const std::optional<Image>& image() const { return image_; }
  void setTintColor(const Color& color);
  const Color& tintColor() const { return tint_; }

  // The layer.
  void setLayerBackgroundColor(const Color& color);
  const Color& layerBackgroundColor() const { return background_; }
  void setLayerBorderColor(const Color& color);
  const Color& layerBorderColor() const { return borderColor_; }
  void setLayerBorderWidth(double width);
  double layerBorderWidth() const { return borderWidth_; }
  void setLayerCornerRadius(double radius);
  double layerCornerRadius() const { return cornerRadius_; }

  // The colour of the focus frame where the style's selection colour would not stand out from
  // what lies behind the button (a coloured bar); none: the selection colour.
  void setFocusFrameColor(std::optional<Color> color);

  // The state whose title colour is drawn now.
  State currentState() const;
  // The title colour drawn now, resolved in this button's appearance.
  QColor currentTitleColor() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::optional<Color> titleColors_[3];
  std::optional<Image> image_;
  Color tint_ = Color::blue();
  Color background_ = Color::clear();
  Color borderColor_ = Color::clear();
  std::optional<Color> focusFrame_;
  double borderWidth_ = 0;
  double cornerRadius_ = 0;
};

}  // namespace nimbrel::platform
