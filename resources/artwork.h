// The window's artwork: the background picture and the program icon.
#pragma once

#include "artwork_ids.h"

#include <QIcon>
#include <QImage>
#include <array>

namespace headwright::artwork {

// The background picture's size in logical pixels, whatever the display.
inline constexpr int BackgroundWidth = HEADWRIGHT_BACKGROUND_WIDTH;
inline constexpr int BackgroundHeight = HEADWRIGHT_BACKGROUND_HEIGHT;
// The icon's width and height in the Windows program's icon file's first
// image, the 16-colour one.
inline constexpr int IconSize = HEADWRIGHT_ICON_SIZE;
// The sizes the Linux window's icon carries, those of the icon theme:
// icons/headwright-N.png, of which 32 is the 16-colour image.
inline constexpr std::array<int, 8> IconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// The pixel ratio of the background picture drawn for `devicePixelRatio`: 2
// (the double-size picture) above 100 %, so that it stays sharp, 1 otherwise.
qreal BackgroundScale(qreal devicePixelRatio);

// The background to draw for `devicePixelRatio`, with its pixel ratio set to
// BackgroundScale(devicePixelRatio). At 100 % the picture was decoded when the program
// was built, so nothing is decoded at start; the double-size one is decoded
// from its JPEG when first asked for.
QImage Background(qreal devicePixelRatio);

// The program icon at every size of IconSizes, decoded when the program was
// built; nothing is decoded as it starts.
QIcon Icon();

// The embedded files themselves.
inline constexpr const char* BackgroundFile = ":/background.jpg";
inline constexpr const char* Background2xFile = ":/background@2x.jpg";
inline constexpr const char* IconFile = ":/headwright.ico";

// Pixels decoded at build time from BackgroundFile (RGB32, 540 x 324) and
// from the icon theme's images (ARGB32), one for each of IconSizes.
extern const unsigned char BackgroundPixels[];
extern const std::array<const unsigned char*, IconSizes.size()> IconPixels;

} // namespace headwright::artwork
