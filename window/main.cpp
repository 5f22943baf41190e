// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"
#include "mainwindow.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (const QString problem = vornik::choosePlatform(); !problem.isEmpty()) {
        std::fprintf(stderr, "vornik: %s\n", qPrintable(problem));
        return 1;
    }
    vornik::holdStartupMessages(argc > 0 ? argv[0] : "vornik");
    QApplication app(argc, argv);
    vornik::releaseStartupMessages();
    for (const QString& problem : vornik::setUpApplication(app)) {
        std::fprintf(stderr, "vornik: %s\n", qPrintable(problem));
    }
    vornik::MainWindow window;
    window.show();
    return QApplication::exec();
}
