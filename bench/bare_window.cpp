// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline for the start-up benchmark: a plain Qt window with the same
// twenty controls at the same places and nothing else (no translations, no
// font choice, no calculation).
#include "controls.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    const double scale = vornik::fontScale(window.font());
    window.setFixedSize(vornik::clientSize(scale));
    vornik::createControls(&window, scale);
    window.show();
    return QApplication::exec();
}
