// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "ProbeCell.h"

#include "nimbrel/platform/Form.h"
#include "ui_ProbeCell.h"

ProbeCell::ProbeCell(QWidget* parent) : nimbrel::platform::TableViewCell(parent) {
  Ui::ProbeCell form;
  nimbrel::platform::setUpForm(form, this);
  // The form object is a local; the cell keeps only the label pointers it set up.
  numberLabel = form.numberLabel;
  messageLabel = form.messageLabel;
}
