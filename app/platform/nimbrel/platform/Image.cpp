// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/Image.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace nimbrel::platform {

struct Image::Data {
  std::unique_ptr<QSvgRenderer> svg;
  QImage raster;
  QSizeF size;
  // The image rendered at the sizes (and tints) it was drawn at: rendering an SVG each time a
  // row paints was a good part of a scroll step. Kept as images (pixmaps must not outlive the
  // application object, and named images live as long as the process); used on the main thread
  // only, as pixmap() is. A few sizes per image are kept.
  mutable QHash<QString, QImage> rendered;
};

namespace {

constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;

std::shared_ptr<const Image::Data> load(const QByteArray& bytes) {
  if (bytes.isEmpty() || bytes.size() > kMaxImageBytes) return nullptr;
  auto data = std::make_shared<Image::Data>();
  const QByteArray head = bytes.left(512).trimmed();
  if (head.startsWith("<?xml") || head.startsWith("<svg") || head.contains("<svg")) {
    auto renderer = std::make_unique<QSvgRenderer>(bytes);
    if (!renderer->isValid()) return nullptr;
    data->size = renderer->defaultSize();
    if (data->size.isEmpty()) data->size = renderer->viewBoxF().size();
    data->svg = std::move(renderer);
  } else {
    QImage image;
    if (!image.loadFromData(bytes)) return nullptr;
    data->size = image.size();
    data->raster = std::move(image);
  }
  return data;
}

std::optional<QByteArray> readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  if (file.size() > kMaxImageBytes) return std::nullopt;
  return file.readAll();
}

}  // namespace

QString flagDirectory() { return QStringLiteral("/usr/share/iso-flags-svg/country-4x3"); }

std::optional<Image> Image::named(const QString& name) {
  // Names come from the application and from data (region codes): anything that could leave the
  // image folders is not a name.
  static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
  if (!valid.match(name).hasMatch()) return std::nullopt;

  // Loaded images are kept for the life of the process; the set of names is small.
  static QHash<QString, std::shared_ptr<const Data>> cache;
  if (auto it = cache.constFind(name); it != cache.constEnd()) {
    if (!it.value()) return std::nullopt;
    Image image;
    image.data_ = it.value();
    image.name_ = name;
    return image;
  }

  std::shared_ptr<const Data> data;
  for (const QString& path :
       {QStringLiteral(":/images/%1.svg").arg(name), QStringLiteral(":/images/%1.png").arg(name)}) {
    if (auto bytes = readFile(path)) {
      data = load(*bytes);
      if (data) break;
    }
  }
  static const QRegularExpression region(QStringLiteral("^[A-Z]{2}$"));
  if (!data && region.match(name).hasMatch()) {
    if (auto bytes = readFile(flagDirectory() + QLatin1Char('/') + name.toLower() + QStringLiteral(".svg")))
      data = load(*bytes);
  }
  cache.insert(name, data);
  if (!data) return std::nullopt;
  Image image;
  image.data_ = data;
  image.name_ = name;
  return image;
}

std::optional<Image> Image::fromData(const QByteArray& bytes) {
  auto data = load(bytes);
  if (!data) return std::nullopt;
  Image image;
  image.data_ = std::move(data);
  return image;
}

Image Image::withRenderingMode(RenderingMode mode) const {
  Image copy = *this;
  copy.mode_ = mode;
  return copy;
}

QSizeF Image::size() const { return data_ ? data_->size : QSizeF(); }

void Image::draw(QPainter& painter, const QRectF& target, const QColor& tint) const {
  if (!data_ || target.isEmpty()) return;
  const qreal dpr = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  QSizeF fitted = data_->size.isEmpty() ? target.size() : data_->size.scaled(target.size(), Qt::KeepAspectRatio);
  const QRectF rect(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
  const QSize pixels = (rect.size() * dpr).toSize().expandedTo(QSize(1, 1));
  painter.drawPixmap(rect, pixmap(pixels, 1.0, tint), QRectF(QPointF(0, 0), QSizeF(pixels)));
}

QPixmap Image::pixmap(const QSize& size, qreal devicePixelRatio, const QColor& tint) const {
  const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize().expandedTo(QSize(1, 1));
  constexpr int kRenderedSizes = 8;
  const QString key = QStringLiteral("%1x%2@%3/%4")
                          .arg(pixels.width())
                          .arg(pixels.height())
                          .arg(devicePixelRatio)
                          .arg(isTemplate() ? tint.rgba() : 0u);
  if (data_) {
    if (auto it = data_->rendered.constFind(key); it != data_->rendered.constEnd()) {
      QPixmap cached = QPixmap::fromImage(it.value());
      cached.setDevicePixelRatio(devicePixelRatio);
      return cached;
    }
  }
  QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  if (data_) {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (data_->svg) {
      data_->svg->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    } else {
      p.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), data_->raster);
    }
    if (isTemplate()) {
      p.setCompositionMode(QPainter::CompositionMode_SourceIn);
      p.fillRect(canvas.rect(), tint);
    }
  }
  if (data_) {
    if (data_->rendered.size() >= kRenderedSizes) data_->rendered.clear();
    data_->rendered.insert(key, canvas);
  }
  QPixmap result = QPixmap::fromImage(std::move(canvas));
  result.setDevicePixelRatio(devicePixelRatio);
  return result;
}

}  // namespace nimbrel::platform
