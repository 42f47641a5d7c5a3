// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/StateButton.h"

namespace nimbrel {

StateButton::StateButton(QWidget* parent) : platform::Button(parent) {
  // Starts from the widget's own font at 17 px. No style is applied here, so this font takes
  // effect only with the first applyStyle.
  titleFont_ = font();
  titleFont_.setPixelSize(17);
}

// Each setter stores its value and restyles the whole button, so a form setting five fields
// restyles it five times.
void StateButton::setCorner(double value) {
  corner_ = value;
  applyStyle();
}
void StateButton::setDisableBackgroundColor(const Color& value) {
  disableBackgroundColor_ = value;
  applyStyle();
}
void StateButton::setEnableBackgroundColor(const Color& value) {
  enableBackgroundColor_ = value;
  applyStyle();
}
void StateButton::setDisableTitleColor(const Color& value) {
  disableTitleColor_ = value;
  applyStyle();
}
void StateButton::setEnableTitleColor(const Color& value) {
  enableTitleColor_ = value;
  applyStyle();
}
void StateButton::setTitleFont(const QFont& value) {
  titleFont_ = value;
  applyStyle();
}
void StateButton::setBorderWidth(double value) {
  borderWidth_ = value;
  applyStyle();
}
void StateButton::setBorderEnableColor(const Color& value) {
  borderEnableColor_ = value;
  applyStyle();
}
void StateButton::setBorderDisableColor(const Color& value) {
  borderDisableColor_ = value;
  applyStyle();
}

void StateButton::setIsEnabled(bool enabled) {
  // QWidget::setEnabled is named explicitly because this class's setEnabled forwards here and
  // would call itself. Title colours need no change here; applyStyle already set one for each
  // state.
  QWidget::setEnabled(enabled);
  setLayerBackgroundColor(enabled ? enableBackgroundColor_ : disableBackgroundColor_);
  setLayerBorderColor(enabled ? borderEnableColor_ : borderDisableColor_);
}

void StateButton::applyStyle() {
  // The layer always takes the enabled colours here; only setIsEnabled picks the disabled ones.
  setLayerBackgroundColor(enableBackgroundColor_);
  setTitleColor(enableTitleColor_, State::normal);
  setTitleColor(disableTitleColor_, State::disabled);
  setLayerCornerRadius(corner_);
  setLayerBorderColor(borderEnableColor_);
  setLayerBorderWidth(borderWidth_);
  // Calls the base class's setTitleFont. The own setTitleFont would store the font and call
  // applyStyle again, without end.
  platform::Button::setTitleFont(titleFont_);
  // The font and the border width can change the size hint, so the layout is told before
  // repainting.
  updateGeometry();
  update();
}

}  // namespace nimbrel
