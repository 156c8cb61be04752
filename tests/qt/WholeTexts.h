#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace vocatra {

// The text a control shows; null for controls without one, pictures included.
inline QString TextOf(const QWidget& widget) {
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        return group->title();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget);
        label != nullptr && label->pixmap().isNull()) {
        return label->text();
    }
    return {};
}

// Every text shown is there, fits its control as measured, and nothing else stands on it.
inline void ExpectEveryTextShownWhole(const QWidget& dialog) {
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        const QString text = TextOf(*widget);
        if (text.isNull() || !widget->isVisibleTo(&dialog)) {
            continue;
        }
        SCOPED_TRACE(widget->objectName().toStdString());
        EXPECT_FALSE(text.isEmpty());
        // A group's title is what its minimum size is made of.
        const QSize needed = qobject_cast<const QGroupBox*>(widget) != nullptr
                                 ? widget->minimumSizeHint()
                                 : widget->sizeHint();
        // A label that wraps its words needs the height of its lines at its width.
        const auto* label = qobject_cast<const QLabel*>(widget);
        if (label != nullptr && label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << text.toStdString();
        } else {
            EXPECT_LE(needed.width(), widget->width()) << text.toStdString();
            EXPECT_LE(needed.height(), widget->height()) << text.toStdString();
        }
        const QWidget& parent = *widget->parentWidget();
        EXPECT_TRUE(parent.rect().contains(widget->geometry()));
        for (const QWidget* other : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != widget && other->isVisibleTo(&dialog)) {
                EXPECT_FALSE(other->geometry().intersects(widget->geometry()))
                    << other->objectName().toStdString();
            }
        }
    }
}

}  // namespace vocatra
