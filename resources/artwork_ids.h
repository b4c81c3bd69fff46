/* The artwork's sizes, and the ids under which the Windows program carries
   it, for the C++ code and the Windows resource script alike (so: #define
   lines only). */
#pragma once

/* The background picture's natural size in pixels at 100 % (96 dots per inch). */
#define HEADWRIGHT_BACKGROUND_WIDTH 540
#define HEADWRIGHT_BACKGROUND_HEIGHT 324
/* The icon's width and height. */
#define HEADWRIGHT_ICON_SIZE 32

/* Windows resources: the program's icon (in headwright.rc), and the
   background at 100 % as a bitmap and at 200 % as its JPEG. */
#define HEADWRIGHT_ICON 1
#define HEADWRIGHT_BACKGROUND_BITMAP 101
#define HEADWRIGHT_BACKGROUND_2X_JPEG 102
