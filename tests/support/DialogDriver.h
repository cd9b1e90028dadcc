/*
 * Helpers that drive a shown dialog the way a user does. They find controls by the object names
 * button<id>, field<id> and spin<id>, and click them with QTest.
 */
#pragma once

#include "toolkit/SpinBar.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

// Finding a dialog's controls by their template ids, and using them as a user does.
inline void Press(QDialog& dialog, int id)
{
    auto* button = dialog.findChild<QPushButton*>(QString("button%1").arg(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

inline QString FieldText(QDialog& dialog, int id)
{
    const QString name = QString("field%1").arg(id);
    // A field may be an editable line or a read-only label. When neither exists, the returned text
    // names the id, so a failed comparison shows which field was not found.
    if (const auto* field = dialog.findChild<QLineEdit*>(name))
        return field->text();
    const auto* label = dialog.findChild<QLabel*>(name);
    return label ? label->text() : QString("(no field %1)").arg(id);
}

// Clicks a part of a spin bar: its up or down arrow.
inline void ClickSpin(QDialog& dialog, int id, QStyle::SubControl part)
{
    auto* bar = dialog.findChild<CSpinBar*>(QString("spin%1").arg(id));
    ASSERT_NE(bar, nullptr) << id;
    // The option copies the bar's orientation, range, value and steps, so subControlRect returns
    // the arrow where the style draws it. The click lands on the arrow's centre.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect rect = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, rect.center());
}

inline void SpinUp(QDialog& dialog, int id) { ClickSpin(dialog, id, QStyle::SC_ScrollBarSubLine); }
inline void SpinDown(QDialog& dialog, int id) { ClickSpin(dialog, id, QStyle::SC_ScrollBarAddLine); }
