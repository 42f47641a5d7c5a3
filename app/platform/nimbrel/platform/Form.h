// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QWidget>

namespace nimbrel::platform {

// Widgets built by a compiled form get this call once every value of the form has been applied
// to the whole tree (children before their parents).
class AwakeFromLayout {
 public:
  virtual ~AwakeFromLayout() = default;
  virtual void awakeFromLayout() = 0;
};

// Tells every widget below root that asks for it (AwakeFromLayout) that its form is complete,
// children before their parents. The root itself is not told: its class finishes itself.
void awakeChildren(QWidget* root);

// Builds a compiled form (uic's Ui::X) on root and finishes its widgets. The form's members are
// the typed widgets of the layout: a widget renamed in the .ui file fails the build.
template <class Form>
void setUpForm(Form& form, QWidget* root) {
  form.setupUi(root);
  awakeChildren(root);
}

// A screen's root widget built from its form.
template <class Form>
QWidget* viewFromForm(Form& form) {
  auto* root = new QWidget();
  setUpForm(form, root);
  return root;
}

}  // namespace nimbrel::platform
