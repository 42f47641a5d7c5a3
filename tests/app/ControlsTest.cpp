// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The shared controls: StateButton's colours per state and TapAndCopyLabel's copy menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include "AppTestSupport.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/platform/LongPressGestureRecognizer.h"
#include "nimbrel/platform/Pasteboard.h"
#include "nimbrel/common/StateButton.h"
#include "nimbrel/common/TapAndCopyLabel.h"
#include "ui_StateButtonProbe.h"

namespace nimbrel {
namespace {

using platform::Button;
using namespace std::chrono_literals;

// Resolving against the button itself turns an appearance-dependent Color into a concrete QColor
// for comparison.
QColor layer(const StateButton& b) { return b.layerBackgroundColor().resolved(&b); }
QColor border(const StateButton& b) { return b.layerBorderColor().resolved(&b); }

TEST(StateButton, InCodeKeepsThePlainLookUntilStyled) {
  StateButton button;
  // Before any style setter runs, the layer is fully transparent.
  EXPECT_EQ(layer(button).alpha(), 0);
  EXPECT_EQ(button.corner(), 6);
  button.setBorderWidth(2);  // any style field applies the whole style
  // The expected colours are taken for the light appearance.
  EXPECT_EQ(layer(button), Color::blue().resolved(platform::Appearance::light));
  EXPECT_EQ(button.layerCornerRadius(), 6);
  EXPECT_EQ(button.layerBorderWidth(), 2);
  EXPECT_EQ(button.titleColor(Button::State::normal), Color::white());
  EXPECT_EQ(button.titleColor(Button::State::disabled), Color::black());
  EXPECT_EQ(button.titleFont().pixelSize(), 17);
}

TEST(StateButton, EnabledStateChoosesTheColoursAndARestyleGoesBackToTheEnabledOnes) {
  StateButton button;
  button.setBorderEnableColor(Color(QColor(0, 200, 0)));
  button.setBorderDisableColor(Color(QColor(200, 0, 0)));
  // Disabling switches the layer to light gray, the border to the disable colour and the title to
  // black.
  button.setIsEnabled(false);
  EXPECT_FALSE(button.isEnabled());
  EXPECT_EQ(layer(button), Color::lightGray().resolved(platform::Appearance::light));
  EXPECT_EQ(border(button), QColor(200, 0, 0));
  EXPECT_EQ(button.currentTitleColor(), QColor(0, 0, 0));

  // Still disabled, but applyStyle always uses the enabled layer colours.
  button.setCorner(10);
  EXPECT_FALSE(button.isEnabled());
  EXPECT_EQ(layer(button), Color::blue().resolved(platform::Appearance::light));
  EXPECT_EQ(border(button), QColor(0, 200, 0));

  // Enabling again brings back the white title along with the enabled layer colour.
  button.setIsEnabled(true);
  EXPECT_EQ(layer(button), Color::blue().resolved(platform::Appearance::light));
  EXPECT_EQ(button.currentTitleColor(), QColor(255, 255, 255));
}

TEST(StateButton, FromAFormIsStyledWithTheFormsValues) {
  Ui::StateButtonProbe form;
  auto root = std::make_unique<QWidget>();
  // setUpForm builds the generated form's widgets under root, and the button takes its title,
  // radius and colours from the form. In grabWidget, the picture is only written out when the
  // screenshot folder variable is set.
  platform::setUpForm(form, root.get());
  StateButton* button = form.button;
  EXPECT_EQ(button->title(), QStringLiteral("Select"));
  EXPECT_EQ(button->layerCornerRadius(), 12);
  EXPECT_EQ(layer(*button), QColor(20, 37, 80));
  EXPECT_EQ(button->currentTitleColor(), QColor(247, 249, 252));
  test::grabWidget(root.get(), QStringLiteral("statebutton"));
}

TEST(TapAndCopyLabel, CopiesTheTextWithoutBlanksAndHyphens) {
  const struct {
    QString shown;
    // nullopt means the clipboard ends up empty. So copying an empty text clears it rather than
    // leaving "before" in place.
    std::optional<QString> copied;
  } cases[] = {
      {QStringLiteral("+1 234-567"), QStringLiteral("+1234567")},
      {QStringLiteral("box-one@mail.test"), QStringLiteral("boxone@mail.test")},
      {QString(), std::nullopt},
  };
  TapAndCopyLabel label;
  for (const auto& c : cases) {
    // The clipboard is reset to "before" in each case, so every check shows what copy wrote, not
    // what the previous case left behind.
    platform::Pasteboard::general().setString(QStringLiteral("before"));
    label.setText(c.shown);
    label.copy();
    EXPECT_EQ(platform::Pasteboard::general().string(), c.copied) << c.shown.toStdString();
  }
}

class LabelMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    // The label is laid out in a shown parent, which gives it a superview. awakeFromLayout adds
    // the long-press recognizer that recognizer finds as a child.
    holder.resize(300, 120);
    auto* layout = new QVBoxLayout(&holder);
    label = new TapAndCopyLabel(&holder);
    label->setText(QStringLiteral("+1 234-567"));
    layout->addWidget(label);
    label->awakeFromLayout();
    holder.show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The open menu is closed and its deferred deletion run before the holder and label are
    // destroyed.
    if (label->editMenu() != nullptr) label->editMenu()->close();
    test::runPostedWork();
  }
  platform::LongPressGestureRecognizer* recognizer() {
    return label->findChild<platform::LongPressGestureRecognizer*>();
  }
  QWidget holder;
  TapAndCopyLabel* label = nullptr;
};

TEST_F(LabelMenuTest, ALongPressOffersOnlyCopy) {
  ASSERT_TRUE(recognizer());
  // Setting the recognizer's state directly stands in for a real gesture, so no mouse or timing is
  // involved.
  recognizer()->setStateAndNotify(platform::LongPressGestureRecognizer::State::began);
  QMenu* menu = label->editMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_TRUE(label->canPerformAction(TapAndCopyLabel::EditAction::copy));
  EXPECT_FALSE(label->canPerformAction(TapAndCopyLabel::EditAction::paste));
  // The clipboard is emptied first, so the expected string can only come from the menu's action.
  platform::Pasteboard::general().setString(std::nullopt);
  menu->actions().first()->trigger();
  EXPECT_EQ(platform::Pasteboard::general().string(), QStringLiteral("+1234567"));
}

TEST_F(LabelMenuTest, HoldingTheMouseButtonIsALongPress) {
  QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
  // A real press held down has to reach the recognizer's own long-press threshold, so the wait is
  // up to 15 seconds. The button is released afterwards.
  ASSERT_TRUE(test::processEventsUntil([&] { return label->editMenu() != nullptr; }, 15s));
  QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(LabelMenuTest, OnlyTheBeganStateShowsTheMenu) {
  // A state other than began, here ended, leaves no menu.
  recognizer()->setStateAndNotify(platform::LongPressGestureRecognizer::State::ended);
  EXPECT_EQ(label->editMenu(), nullptr);
}

TEST(TapAndCopyLabelAlone, NoMenuWithoutASuperviewOrWhenItCannotBecomeFirstResponder) {
  // Without a parent widget the label has no superview, so began opens no menu.
  TapAndCopyLabel alone;
  alone.setText(QStringLiteral("x"));
  alone.awakeFromLayout();
  alone.findChild<platform::LongPressGestureRecognizer*>()->setStateAndNotify(
      platform::LongPressGestureRecognizer::State::began);
  EXPECT_EQ(alone.editMenu(), nullptr);

  struct Refusing : TapAndCopyLabel {
    using TapAndCopyLabel::TapAndCopyLabel;
    bool canBecomeFirstResponder() const override { return false; }
  };
  // Here the label has a parent, so only its refusal to become first responder keeps the menu
  // away.
  QWidget holder;
  auto* refusing = new Refusing(&holder);
  refusing->awakeFromLayout();
  refusing->findChild<platform::LongPressGestureRecognizer*>()->setStateAndNotify(
      platform::LongPressGestureRecognizer::State::began);
  EXPECT_EQ(refusing->editMenu(), nullptr);
}

}  // namespace
}  // namespace nimbrel
