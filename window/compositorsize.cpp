// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "compositorsize.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vornik::compositor_size {

namespace {

bool onWayland() {
    static const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return wayland;
}

bool isEnlarged(const QWidget* window) {
    return (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

bool exceedsOwnLimits(const QWidget* window) {
    return window->width() > window->maximumWidth() || window->height() > window->maximumHeight();
}

}  // namespace

bool skipsOwnHandling(const QWidget* window, const QEvent* event) {
    return event->type() == QEvent::LayoutRequest && onWayland() && isEnlarged(window);
}

void afterOwnHandling(QWidget* window, const QEvent* event) {
    if (!onWayland()) {
        return;
    }
    // The widget hands its limits to the platform window whenever they are
    // set (a message box does so as it is shown): take the maximum back.
    if (QWindow* handle = window->windowHandle()) {
        const QSize unbounded(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (handle->maximumSize() != unbounded) {
            handle->setMaximumSize(unbounded);
        }
    }
    // Dragged larger, or left in a tiled state: the normal state has the
    // widget's own size. Checked again once the state change that may come
    // with the resize has been handled.
    if (event->type() == QEvent::Resize && !isEnlarged(window) && exceedsOwnLimits(window)) {
        QTimer::singleShot(0, window, [window = QPointer<QWidget>(window)] {
            if (window && !isEnlarged(window) && exceedsOwnLimits(window)) {
                window->resize(window->size().boundedTo(window->maximumSize()));
            }
        });
    }
}

}  // namespace vornik::compositor_size
