#pragma once
// A window's look: no two controls overlap, every control lies inside the window, every
// label's and button's text fits its width; the picture is kept for a look by eye when
// SKL_GRAB_DIR names a folder.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>

#include "PushButton.h"
#include "StaticText.h"
#include "Window.h"
#include "WindowGrab.h"

inline void expectReadable(rb::Window& window, const QString& pictureName) {
    QApplication::processEvents();
    const auto& controls = window.Controls();
    const QRect inside(0, 0, window.Width(), window.Height());
    for (size_t i = 0; i < controls.size(); ++i) {
        const rb::Control& c = *controls[i];
        if (!c.Visible()) continue;
        EXPECT_TRUE(inside.contains(c.Bounds())) << c.Name().toStdString();
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (controls[j]->Visible())
                EXPECT_FALSE(c.Bounds().intersects(controls[j]->Bounds()))
                    << c.Name().toStdString() << " " << controls[j]->Name().toStdString();
        const QFontMetrics metrics(c.Widget().font());
        if (const auto* label = dynamic_cast<const rb::StaticText*>(&c))
            EXPECT_LE(metrics.horizontalAdvance(label->Text()), c.Width()) << c.Name().toStdString();
        if (const auto* button = dynamic_cast<const rb::PushButton*>(&c))
            EXPECT_LE(metrics.horizontalAdvance(button->Caption()), c.Width()) << c.Name().toStdString();
    }
    EXPECT_GT(rb::CountNonBackgroundPixels(rb::GrabWidget(window)), 2000);
    if (const QByteArray dir = qgetenv("SKL_GRAB_DIR"); !dir.isEmpty())
        rb::GrabToPng(window, QString::fromLocal8Bit(dir) + QLatin1Char('/') + pictureName);
}
