// Where the embedded artwork lives, and which background suits a display.
#pragma once

#include <QString>

namespace headwright::artwork {

// The background picture's size in logical pixels, whatever the display.
inline constexpr int BackgroundWidth = 540;
inline constexpr int BackgroundHeight = 324;

// The 32 x 32, 16-colour program icon.
QString IconPath();

// The background drawn for `devicePixelRatio`: the double-size picture above
// 100 %, so that it stays sharp, and the natural one otherwise. `scale` is set
// to the picture's own pixel ratio (1 or 2).
QString BackgroundPath(qreal devicePixelRatio, qreal* scale);

} // namespace headwright::artwork
