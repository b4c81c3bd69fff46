// The window's artwork: the background picture and the program icon.
#pragma once

#include "artwork_ids.h"

#include <QIcon>
#include <QImage>

namespace headwright::artwork {

// The background picture's size in logical pixels, whatever the display.
inline constexpr int BackgroundWidth = HEADWRIGHT_BACKGROUND_WIDTH;
inline constexpr int BackgroundHeight = HEADWRIGHT_BACKGROUND_HEIGHT;
// The icon's width and height.
inline constexpr int IconSize = HEADWRIGHT_ICON_SIZE;

// The pixel ratio of the background picture drawn for `devicePixelRatio`: 2
// (the double-size picture) above 100 %, so that it stays sharp, 1 otherwise.
qreal BackgroundScale(qreal devicePixelRatio);

// The background to draw for `devicePixelRatio`, with its pixel ratio set to
// BackgroundScale(devicePixelRatio). At 100 % the picture was decoded when the program
// was built, so nothing is decoded at start; the double-size one is decoded
// from its JPEG when first asked for.
QImage Background(qreal devicePixelRatio);

// The 32 x 32, 16-colour program icon, also decoded when the program was built.
QIcon Icon();

// The embedded files themselves.
inline constexpr const char* BackgroundFile = ":/background.jpg";
inline constexpr const char* Background2xFile = ":/background@2x.jpg";
inline constexpr const char* IconFile = ":/headwright.ico";

// Pixels decoded at build time from BackgroundFile (RGB32, 540 x 324) and
// IconFile (ARGB32, 32 x 32).
extern const unsigned char BackgroundPixels[];
extern const unsigned char IconPixels[];

} // namespace headwright::artwork
