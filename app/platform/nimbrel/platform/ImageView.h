// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QWidget>
#include <optional>

#include "nimbrel/platform/Color.h"
#include "nimbrel/platform/Image.h"

namespace nimbrel::platform {

// Shows one image, aspect-fitted and centred; template images take the tint colour.
class ImageView : public QWidget {
  Q_OBJECT

 public:
  explicit ImageView(QWidget* parent = nullptr);

  void setImage(std::optional<Image> image);
  const std::optional<Image>& image() const { return image_; }
  void setTintColor(const Color& color);
  const Color& tintColor() const { return tint_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<Image> image_;
  Color tint_ = Color::blue();
};

}  // namespace nimbrel::platform
