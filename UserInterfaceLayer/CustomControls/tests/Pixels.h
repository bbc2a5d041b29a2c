#pragma once
// Reading drawn pixels back: what a view draws by itself (on a transparent ground), and what
// its window shows.
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

inline QImage drawnAlone(QWidget& view, const QRect& part = QRect()) {
    const QRect area = part.isNull() ? view.rect() : part;
    QImage image(area.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(area), QWidget::RenderFlags());
    return image;
}

inline QImage shownOnScreen(QWidget& window) {
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

inline bool isBlue(QRgb c) { return qAlpha(c) > 200 && qBlue(c) > qRed(c) + 60; }
inline bool isGrey(QRgb c) { return qAlpha(c) > 200 && qAbs(qRed(c) - qBlue(c)) < 12 && qRed(c) > 100; }
inline bool isBlank(QRgb c) { return qAlpha(c) == 0; }
