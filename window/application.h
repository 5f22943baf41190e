// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program sets up around its window: a display it can open (or one
// line saying why not), Qt's own texts in Simplified Chinese whatever the
// user's locale, a caption font with Chinese glyphs at the desktop's size,
// and its icon.
#pragma once

#include <QtContainerFwd>  // QStringList

class QApplication;
class QString;

namespace vornik {

// Until releaseStartupMessages, Qt's messages are held back. Should Qt fail
// to open a display, it would print a page and abort; instead the program
// prints one line naming the display and ends with exit code 1. Held messages
// are passed on at release. Call before the application object is made.
// Qt may log from any thread meanwhile.
void holdStartupMessages(const char* program);
void releaseStartupMessages();

// Picks Wayland where there is a Wayland display and no X display, so that a
// failure to open the window names the display there is. Call before the
// application object is made.
void choosePlatform();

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
