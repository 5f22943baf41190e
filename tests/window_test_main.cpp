// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests of every theme in one program, as QTEST_MAIN would run
// one of them: CTest starts it once in each environment (scale factors,
// fonts, Wayland, a window manager, Windows' DPIs), which is where most of
// its time goes. Test functions named on the command line run in the theme
// that has them; the program fails if any theme fails or a name matches
// none.
#include "window_fixture.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QMetaObject>

#include <memory>
#include <vector>

namespace {

// A test function's name, as QtTest takes it: "name" or "name:data tag".
bool isFunctionName(const char* argument) {
    return argument[0] != '-' && argument[0] != '\0';
}

// QtTest's options that take the next argument as their value.
bool takesValue(const QByteArray& option) {
    for (const char* withValue : {"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay", "-seed"}) {
        if (option == withValue) {
            return true;
        }
    }
    return false;
}

bool hasFunction(const QObject& theme, const QByteArray& function) {
    const qsizetype colon = function.indexOf(':');
    const QByteArray name = colon < 0 ? function : function.left(colon);
    return theme.metaObject()->indexOfMethod(name + "()") >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);  // as QTEST_MAIN does for widgets

    std::vector<std::unique_ptr<QObject>> themes;
    themes.push_back(layoutTests());
    themes.push_back(typingTests());
    themes.push_back(messagesTests());
    themes.push_back(platformsTests());
    themes.push_back(copyTests());

    QList<QByteArray> options;
    QList<QByteArray> functions;
    for (int i = 1; i < argc; ++i) {
        if (isFunctionName(argv[i]) && (i == 1 || !takesValue(argv[i - 1]))) {
            functions << argv[i];
        } else {
            options << argv[i];
        }
    }

    int failed = 0;
    QList<QByteArray> unmatched = functions;
    for (const auto& theme : themes) {
        QList<QByteArray> own;
        for (const QByteArray& function : functions) {
            if (hasFunction(*theme, function)) {
                own << function;
                unmatched.removeAll(function);
            }
        }
        if (!functions.isEmpty() && own.isEmpty()) {
            continue;
        }
        QList<QByteArray> arguments{argv[0]};
        arguments << options << own;
        std::vector<char*> pointers;
        for (QByteArray& argument : arguments) {
            pointers.push_back(argument.data());
        }
        failed += QTest::qExec(theme.get(), static_cast<int>(pointers.size()), pointers.data());
    }
    for (const QByteArray& function : unmatched) {
        qWarning("window_test: no theme has the test function %s", function.constData());
        ++failed;
    }
    return failed == 0 ? 0 : 1;
}
