// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/Form.h"

namespace nimbrel::platform {

namespace {
void awaken(QWidget* widget) {
  // Descends before the cast, so every widget below is awakened before this one, for example a
  // label inside a frame before the frame.
  awakeChildren(widget);
  if (auto* awake = dynamic_cast<AwakeFromLayout*>(widget)) awake->awakeFromLayout();
}
}  // namespace

void awakeChildren(QWidget* root) {
  for (QObject* child : root->children()) {
    // Non-widget children are skipped along with everything they own.
    if (auto* w = qobject_cast<QWidget*>(child)) awaken(w);
  }
}

}  // namespace nimbrel::platform
