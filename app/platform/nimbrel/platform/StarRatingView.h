// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QWidget>
#include <functional>

#include "nimbrel/platform/Color.h"

namespace nimbrel::platform {

// A row of stars showing a rating. The user chooses a rating by touching or clicking a star
// (dragging across the row follows the finger) or with the arrow keys, Home and End and then
// Enter; the touch handler gets the chosen rating when the finger lifts or Enter is pressed.
// Screen readers see it as a slider from 0 to the number of stars.
class StarRatingView : public QWidget {
  Q_OBJECT

 public:
  explicit StarRatingView(QWidget* parent = nullptr);

  double rating() const { return rating_; }
  void setRating(double rating);
  int totalStars() const { return totalStars_; }
  void setTotalStars(int stars);
  void setStarSize(double size);
  void setStarMargin(double margin);
  void setFilledColor(const Color& color);
  void setEmptyBorderColor(const Color& color);
  void setDidTouchHandler(std::function<void(double)> handler) { didTouch_ = std::move(handler); }

  // The rating in words, as a screen reader reads it ("3 of 5 stars").
  QString ratingText() const;
  // Moves the rating by whole stars, never below one star or above all of them.
  void stepRating(int stars);
  // Chooses the rating shown (at least one star), as lifting the finger does.
  void chooseRating();

  // The rating a touch at this point chooses (whole stars, at least 1).
  double ratingAt(const QPoint& point) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void finishTouch();

  double rating_ = 0;
  int totalStars_ = 5;
  double starSize_ = 30;
  double starMargin_ = 6;
  Color filled_ = Color(QColor(255, 204, 0));
  Color emptyBorder_ = Color(QColor(255, 204, 0));
  std::function<void(double)> didTouch_;
  bool touching_ = false;
};

}  // namespace nimbrel::platform
