// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program sets up around its window: a display it can open (or one
// line saying why not), Qt's own texts in Simplified Chinese whatever the
// user's locale, a caption font with Chinese glyphs at the desktop's size,
// and its icon.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtContainerFwd>  // QStringList

class QApplication;

namespace vornik {

// Until releaseStartupMessages, Qt's messages are held back. Should Qt fail
// to open a display, it would print a page and abort; instead the program
// prints one line naming the display and ends with exit code 1. Held messages
// are passed on at release. Call before the application object is made.
// Qt may log from any thread meanwhile.
void holdStartupMessages(const char* program);
void releaseStartupMessages();

// The platforms the program's Qt has: all of Debian's, or X11 alone (the
// portable Linux build, whose Qt is linked in).
enum class Platforms { Any, X11Only };
#if VORNIK_X11_ONLY
inline constexpr Platforms kThesePlatforms = Platforms::X11Only;
#else
inline constexpr Platforms kThesePlatforms = Platforms::Any;
#endif

// What the session asks for and offers: QT_QPA_PLATFORM, and whether
// DISPLAY and WAYLAND_DISPLAY are set.
struct Session {
    QByteArray requested;
    bool x11 = false;
    bool wayland = false;
};

// The QT_QPA_PLATFORM to start Qt with (empty: leave it as it is), or the
// one line to end with when the window cannot be shown.
struct PlatformChoice {
    QByteArray platform;
    QString problem;
};

// Wayland where there is a Wayland display and no X display, so that a
// failure to open the window names the display there is. With X11 alone, a
// request for a platform Qt lacks ("wayland", or "dwayland" on some UOS
// laptops) is served through X11, XWayland on a Wayland desktop.
PlatformChoice choosePlatform(const Session& session, Platforms platforms);

// The same for this process: sets QT_QPA_PLATFORM as chosen and returns the
// problem, if any. Call before the application object is made.
QString choosePlatform();

enum class FontPlatform { Windows, Unix };
#ifdef Q_OS_WIN
inline constexpr FontPlatform kThisFontPlatform = FontPlatform::Windows;
#else
inline constexpr FontPlatform kThisFontPlatform = FontPlatform::Unix;
#endif

// The caption families for a platform, best first.
QStringList preferredCaptionFamilies(FontPlatform platform);

// The first preferred family that is installed, else the first installed
// one; installed lists the families with Simplified Chinese glyphs. Empty
// when none is installed.
QString chooseCaptionFamily(const QStringList& preferred, const QStringList& installed);

// Keeps the application font where the family it draws with has Simplified
// Chinese glyphs; otherwise gives it the caption family, keeping the
// desktop's size and style. Returns false when no family with Simplified
// Chinese glyphs is installed; the font then stays as it was.
bool useCaptionFont();

// Everything above but the start-up messages, before the window is made.
// Returns what the user should be told, one line per problem; empty when
// all is well.
QStringList setUpApplication(QApplication& app);

}  // namespace vornik
