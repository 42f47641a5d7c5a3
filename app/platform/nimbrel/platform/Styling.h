// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "nimbrel/platform/Color.h"

class QWidget;

namespace nimbrel::platform {

// Colours set on standard widgets through these functions follow the appearance: a dynamic
// colour is resolved now and again whenever the widget's window changes its appearance or the
// widget moves to another window.

// The widget's own background (for scroll areas, also their viewport).
void setBackgroundColor(QWidget* widget, const Color& color);
// The widget's text colour (labels, buttons, text views).
void setTextColor(QWidget* widget, const Color& color);
// The accent of standard controls (selection, highlighted parts).
void setTintColor(QWidget* widget, const Color& color);

// Re-resolves every colour set above on the widget and its descendants and repaints them; widgets
// that draw themselves resolve their colours while painting.
void refreshAppearance(QWidget* root);

// Whether a control draws its focus frame: only while it has the focus and the focus came by
// keyboard, never after a mouse click or touch.
bool showsFocusFrame(const QWidget* widget);

}  // namespace nimbrel::platform
