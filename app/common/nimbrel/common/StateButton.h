// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QColor>
#include <QString>

#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/Form.h"

namespace nimbrel {

using platform::Color;

// A button that draws its background, border, corner radius, title colours and font from its
// style fields, with separate colours for the enabled and the disabled state. Created in code it
// keeps the plain button look until a style field is set or setIsEnabled is called; created by
// a form it is styled once the form's values are applied.
class StateButton : public platform::Button, public platform::AwakeFromLayout {
  Q_OBJECT
  // The fields a form may set.
  Q_PROPERTY(double corner READ corner WRITE setCorner)
  Q_PROPERTY(QColor disableBackgroundColor READ disableBackgroundQColor WRITE setDisableBackgroundQColor)
  Q_PROPERTY(QColor enableBackgroundColor READ enableBackgroundQColor WRITE setEnableBackgroundQColor)
  Q_PROPERTY(QColor disableTitleColor READ disableTitleQColor WRITE setDisableTitleQColor)
  Q_PROPERTY(QColor enableTitleColor READ enableTitleQColor WRITE setEnableTitleQColor)

 public:
  explicit StateButton(QWidget* parent = nullptr);

  double corner() const { return corner_; }
  void setCorner(double value);
  const Color& disableBackgroundColor() const { return disableBackgroundColor_; }
  void setDisableBackgroundColor(const Color& value);
  const Color& enableBackgroundColor() const { return enableBackgroundColor_; }
  void setEnableBackgroundColor(const Color& value);
  const Color& disableTitleColor() const { return disableTitleColor_; }
  void setDisableTitleColor(const Color& value);
  const Color& enableTitleColor() const { return enableTitleColor_; }
  void setEnableTitleColor(const Color& value);
  const QFont& titleFont() const { return titleFont_; }
  void setTitleFont(const QFont& value);
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double value);
  const Color& borderEnableColor() const { return borderEnableColor_; }
  void setBorderEnableColor(const Color& value);
  const Color& borderDisableColor() const { return borderDisableColor_; }
  void setBorderDisableColor(const Color& value);

  // Carried without behaviour.
  QString oldTitle;
  bool animated = false;

  // The enabled state with the layer colours of that state.
  bool isEnabled() const { return QWidget::isEnabled(); }
  void setIsEnabled(bool enabled);
  void setEnabled(bool enabled) { setIsEnabled(enabled); }

  void applyStyle();
  void awakeFromLayout() override { applyStyle(); }

 private:
  QColor disableBackgroundQColor() const { return disableBackgroundColor_.resolved(this); }
  void setDisableBackgroundQColor(const QColor& c) { setDisableBackgroundColor(Color(c)); }
  QColor enableBackgroundQColor() const { return enableBackgroundColor_.resolved(this); }
  void setEnableBackgroundQColor(const QColor& c) { setEnableBackgroundColor(Color(c)); }
  QColor disableTitleQColor() const { return disableTitleColor_.resolved(this); }
  void setDisableTitleQColor(const QColor& c) { setDisableTitleColor(Color(c)); }
  QColor enableTitleQColor() const { return enableTitleColor_.resolved(this); }
  void setEnableTitleQColor(const QColor& c) { setEnableTitleColor(Color(c)); }

  double corner_ = 6;
  Color disableBackgroundColor_ = Color::lightGray();
  Color enableBackgroundColor_ = Color::blue();
  Color disableTitleColor_ = Color::black();
  Color enableTitleColor_ = Color::white();
  QFont titleFont_;
  double borderWidth_ = 0;
  Color borderEnableColor_ = Color::clear();
  Color borderDisableColor_ = Color::clear();
};

}  // namespace nimbrel
