// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QMessageLogContext>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTranslator>

#if VORNIK_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace vornik {

namespace {

// Messages Qt gave before the application object existed.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
const char* programName = "vornik";
// Qt logs from its own threads too: the X11 event thread starts inside the
// application object's constructor.
std::mutex heldMessagesMutex;
std::vector<HeldMessage> heldMessages;

// The one line the program says when Qt cannot open a display.
QString displayFailure(const QString& fatal) {
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
#ifndef Q_OS_WIN
    if (display.isEmpty() && wayland.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return QStringLiteral("no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                              "without a desktop, run it under a virtual one: xvfb-run -a %1")
            .arg(QString::fromLocal8Bit(programName));
    }
#endif
    // Qt's own reason is usually the last warning before the fatal message
    // ("could not connect to display :5"); the fatal one is a page of advice.
    QString reason = fatal;
    const std::lock_guard lock(heldMessagesMutex);
    for (auto it = heldMessages.rbegin(); it != heldMessages.rend(); ++it) {
        if (it->type != QtDebugMsg && it->type != QtInfoMsg) {
            reason = it->text;
            break;
        }
    }
    const auto orUnset = [](const QString& value) { return value.isEmpty() ? QStringLiteral("unset") : value; };
    return QStringLiteral("cannot open the window (DISPLAY=%1, WAYLAND_DISPLAY=%2): %3")
        .arg(orUnset(display), orUnset(wayland), reason.section(QLatin1Char('\n'), 0, 0));
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "vornik: %s\n", qPrintable(displayFailure(text)));
        std::fflush(stderr);
        std::_Exit(1);
    }
    const std::lock_guard lock(heldMessagesMutex);
    heldMessages.push_back({type, context.file, context.function, context.category, context.line, text});
}

void loadQtTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    // Built into the program where Qt is (Windows), else Qt's own.
    const QString name = QStringLiteral("qtbase_zh_CN");
    if (translator->load(name, QStringLiteral(":/i18n")) ||
        translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

}  // namespace

void holdStartupMessages(const char* program) {
    programName = program;
    previousHandler = qInstallMessageHandler(holdMessage);
}

void releaseStartupMessages() {
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(heldMessagesMutex);
        held.swap(heldMessages);
    }
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

PlatformChoice choosePlatform(const Session& session, Platforms platforms) {
    if (platforms == Platforms::Any) {
        // Without an X display Qt would still try X11 first and report an
        // X11 failure for an empty display name.
        if (session.requested.isEmpty() && !session.x11 && session.wayland) {
            return {"wayland", {}};
        }
        return {};
    }
    // QT_QPA_PLATFORM is a list of platforms to try in turn, each with its
    // options after a colon.
    bool asksForX11 = session.requested.isEmpty();
    for (const QByteArray& entry : session.requested.split(';')) {
        asksForX11 = asksForX11 || entry.split(':').value(0).trimmed() == "xcb";
    }
    if (session.x11) {
        return {asksForX11 ? QByteArray() : QByteArray("xcb"), {}};
    }
    const QString noX11 = QStringLiteral("this build draws through X11 alone, and DISPLAY is unset "
                                         "(start it in an X11 session, or where XWayland serves one)");
    if (!asksForX11) {
        return {{}, QStringLiteral("QT_QPA_PLATFORM=%1 asks for a platform this build lacks; ")
                        .arg(QString::fromLocal8Bit(session.requested)) + noX11};
    }
    if (session.wayland) {
        return {{}, QStringLiteral("WAYLAND_DISPLAY is set, but ") + noX11};
    }
    // Neither display: the start says so as on any build.
    return {};
}

QString choosePlatform() {
#ifdef Q_OS_WIN
    return {};
#else
    const PlatformChoice choice = choosePlatform(
        {qgetenv("QT_QPA_PLATFORM"), !qEnvironmentVariableIsEmpty("DISPLAY"),
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")},
        kThesePlatforms);
    if (!choice.platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", choice.platform);
    }
    return choice.problem;
#endif
}

QStringList preferredCaptionFamilies(FontPlatform platform) {
    // The interface font of Chinese Windows since Vista (the UI cut has the
    // tighter line spacing), then the one every version has.
    const QStringList windows{QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Microsoft YaHei"),
                              QStringLiteral("SimSun")};
    // GNOME's and KDE's Chinese font, then the one Debian installs for it.
    const QStringList unix{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                           QStringLiteral("Source Han Sans SC")};
    // Each platform's own first, then the other's: a font collection such as
    // Noto CJK also brings its Japanese and Korean families, which cover
    // Simplified Chinese too but draw some characters the Japanese way.
    return platform == FontPlatform::Windows ? windows + unix : unix + windows;
}

QString chooseCaptionFamily(const QStringList& preferred, const QStringList& installed) {
    for (const QString& family : preferred) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            return family;
        }
    }
    // Windows lists each Chinese family a second time with an '@', for
    // vertical writing: its glyphs lie on their side.
    for (const QString& family : installed) {
        if (!family.startsWith(QLatin1Char('@'))) {
            return family;
        }
    }
    return {};
}

// The installed family the font is drawn with, found without loading the
// font (QFontInfo would load it: 0.3 MB for a font the program may not
// use). A desktop font is often an alias such as "Sans Serif", which on
// Linux fontconfig resolves, as Qt itself does; Windows names real families.
QString drawnFamily(const QFont& font) {
    const QString requested = font.families().value(0, font.family());
    const QStringList installed = QFontDatabase::families();
#if VORNIK_FONTCONFIG
    // Qt lists the aliases among the families too, so fontconfig decides
    // every name: a real family comes back first, an alias as the family
    // the desktop's configuration prefers for it.
    QString resolved;
    if (FcPattern* pattern = FcPatternCreate()) {
        const QByteArray name = requested.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcChar8* family = nullptr;
        for (int i = 0; resolved.isEmpty() && FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
            const QString candidate = QString::fromUtf8(reinterpret_cast<const char*>(family));
            if (installed.contains(candidate, Qt::CaseInsensitive)) {
                resolved = candidate;
            }
        }
        FcPatternDestroy(pattern);
    }
    return resolved;
#else
    return installed.contains(requested, Qt::CaseInsensitive) ? requested : QFontInfo(font).family();
#endif
}

bool useCaptionFont() {
    // A desktop font that draws Chinese itself is the user's choice: keep it.
    if (QFontDatabase::writingSystems(drawnFamily(QApplication::font())).contains(QFontDatabase::SimplifiedChinese)) {
        return true;
    }
    const QString family = chooseCaptionFamily(preferredCaptionFamilies(kThisFontPlatform),
                                               QFontDatabase::families(QFontDatabase::SimplifiedChinese));
    if (family.isEmpty()) {
        return false;
    }
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
    return true;
}

QStringList setUpApplication(QApplication& app) {
#ifndef Q_OS_WIN
    // On Windows the icon comes from the program's icon resource. Elsewhere
    // from PNGs of each size, which need no SVG engine; set once the event
    // loop runs, it does not delay the window.
    QTimer::singleShot(0, &app, [] {
        const QDir sizes(QStringLiteral(":/icons"));
        QIcon icon;
        for (const QString& png : sizes.entryList(QDir::Files)) {
            // Read as PNG outright: asking the image format plugins first
            // would load every one of them, the SVG one among them.
            QImageReader reader(sizes.filePath(png), "png");
            reader.setAutoDetectImageFormat(false);
            icon.addPixmap(QPixmap::fromImage(reader.read()));
        }
        QApplication::setWindowIcon(icon);
    });
#endif
    // Let the desktop match the window to its menu entry: the Wayland app id,
    // and on X11 the window's class (StartupWMClass in the entry), which
    // would otherwise follow the name the program was started by.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vornik.Vornik"));
    QCoreApplication::setApplicationName(QStringLiteral("vornik"));
    loadQtTranslations(app);
    QStringList problems;
    if (!useCaptionFont()) {
        problems << QStringLiteral(
            "no font with Simplified Chinese glyphs is installed, so the captions show as boxes; "
            "install one, on Debian and Ubuntu: sudo apt install fonts-noto-cjk");
    }
    return problems;
}

}  // namespace vornik
