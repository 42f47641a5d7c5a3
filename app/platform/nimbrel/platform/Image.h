// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

#include "nimbrel/platform/Color.h"

class QSvgRenderer;
class QPainter;

namespace nimbrel::platform {

// A named image, drawn crisply at any device pixel ratio. A template image uses only its shape:
// it is drawn in the tint colour of the view that shows it.
class Image {
 public:
  enum class RenderingMode { automatic, alwaysOriginal, alwaysTemplate };

  // The application's own images by name, then the flag of a two-letter region code ("US").
  // No value when there is no image of that name.
  static std::optional<Image> named(const QString& name);
  // An image from SVG or raster data; no value when the data is not an image.
  static std::optional<Image> fromData(const QByteArray& data);

  Image withRenderingMode(RenderingMode mode) const;
  RenderingMode renderingMode() const { return mode_; }
  bool isTemplate() const { return mode_ == RenderingMode::alwaysTemplate; }
  const QString& name() const { return name_; }
  QSizeF size() const;  // natural size in device-independent pixels

  // Draws the image fitted into `target` (aspect-fit, centred); a template image in `tint`.
  void draw(QPainter& painter, const QRectF& target, const QColor& tint) const;
  QPixmap pixmap(const QSize& size, qreal devicePixelRatio, const QColor& tint) const;

  struct Data;

 private:
  std::shared_ptr<const Data> data_;
  QString name_;
  RenderingMode mode_ = RenderingMode::automatic;
};

// Where region flags are looked up (the iso-flags-svg package).
QString flagDirectory();

}  // namespace nimbrel::platform
