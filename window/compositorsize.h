// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Windows of fixed size that a Wayland compositor maximises anyway.
#pragma once

#include <QEvent>
#include <QWidget>

namespace vornik {

// On Wayland the compositor may maximise any window, and Qt's own title bar
// offers the button even on a window of fixed size. A maximised window must
// then take exactly the size the compositor gives it, but Qt keeps a window
// within its maximum size, so the compositor would end the connection and
// the program die with everything typed. These two steps around a window's
// own event handling leave the platform window free to take the size of a
// maximised or full-screen state, while the widget keeps its own limits and
// returns to them in the normal state. Elsewhere the window manager respects
// a fixed size and they do nothing.
namespace compositor_size {
// True when the window's own handling must be skipped: a message box fixes
// its size again on a layout request, which must not happen maximised.
bool skipsOwnHandling(const QWidget* window, const QEvent* event);
void afterOwnHandling(QWidget* window, const QEvent* event);
}  // namespace compositor_size

template <typename Window>
class FollowsCompositorSize : public Window {
public:
    using Window::Window;

protected:
    bool event(QEvent* event) override {
        if (compositor_size::skipsOwnHandling(this, event)) {
            return QWidget::event(event);
        }
        // Handling a DeferredDelete deletes the window: nothing of it may be
        // touched after that.
        const bool deleted = event->type() == QEvent::DeferredDelete;
        const bool handled = Window::event(event);
        if (!deleted) {
            compositor_size::afterOwnHandling(this, event);
        }
        return handled;
    }
};

}  // namespace vornik
