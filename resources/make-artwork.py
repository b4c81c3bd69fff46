#!/usr/bin/python3
"""Draws Headwright's artwork: the window background and the program icon.

Writes, next to this script:
  background.jpg       540 x 324, the window background at 100 %
  background@2x.jpg    1080 x 648, the same picture for 200 % displays
  headwright.ico       the window and program icon: first 32 x 32 in 16 colours,
                       then 16, 20, 24, 40, 48, 64 and 256 pixels in full colour
                       for the sizes Windows asks for at higher DPI
  icons/headwright-N.png   the icon for the desktop's icon theme and the Linux
                       window (N = 16, 22, 24, 32, 48, 64, 128, 256; 32 is the
                       16-colour image)
  icons/headwright.svg the same icon, scalable, for the icon theme

Only the background's top-left 312 x 213 shows in the window, under the
controls, so the branding sits in the gaps between them: the strip above the
first row of boxes, the strip between the two rows, and the space between the
two buttons.

The picture's darkest navy is the window's backdrop, read from its design,
window/form.h. Needs Debian's python3-pil and fonts-dejavu-core. Run it again
after changing anything here or the backdrop, and commit what it writes; the
build only embeds the files.
"""

import io
import os
import re
import struct

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONTS = "/usr/share/fonts/truetype/dejavu"
FORM = os.path.join(HERE, "..", "window", "form.h")


def design_colour(name):
    """A colour of the window's design, as window/form.h writes it: `Name{r, g, b}`."""
    with open(FORM, encoding="utf-8") as f:
        found = re.search(r"\b%s\{(\d+), (\d+), (\d+)\}" % name, f.read())
    if not found:
        raise SystemExit(f"{FORM} holds no colour {name}")
    return tuple(int(v) for v in found.groups())


NAVY_TOP = (18, 28, 50)
# The picture's bottom edge: the window's backdrop past the picture's edges.
NAVY_BOTTOM = design_colour("Backdrop")
AMBER = (240, 178, 70)
PALE = (226, 232, 244)
MUTED = (120, 140, 176)
FAINT = (32, 46, 76)

# The full-colour sizes in the icon beside its 32 x 32 16-colour image: the
# small and large icons Windows asks for at 100 %, 125 %, 150 % and 200 %,
# and the 256 pixels of Explorer's largest view.
ICO_SIZES = (16, 20, 24, 40, 48, 64, 256)
# The icon theme's sizes, from the panels' and menus' small ones to the
# software centre's largest; the Linux window carries them all too.
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def font(name, size):
    return ImageFont.truetype(os.path.join(FONTS, name), size)


def background(scale):
    """The background at `scale` times 540 x 324, drawn 4x larger and reduced."""
    ss = 4 * scale
    w, h = 540 * ss, 324 * ss
    img = Image.new("RGB", (w, h))
    draw = ImageDraw.Draw(img)

    # A dark vertical gradient.
    for y in range(h):
        t = y / (h - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(NAVY_TOP, NAVY_BOTTOM))
        draw.line([(0, y), (w, y)], fill=colour)

    # Faint diagonal hatching across the whole picture.
    step = 18 * ss
    for x in range(-h, w, step):
        draw.line([(x, h), (x + h, 0)], fill=FAINT, width=ss)

    def text(x, y, s, face, size, fill, spacing=0):
        f = font(face, size * ss)
        if not spacing:
            draw.text((x * ss, y * ss), s, font=f, fill=fill)
            return
        cx = x * ss
        for ch in s:
            draw.text((cx, y * ss), ch, font=f, fill=fill)
            cx += f.getlength(ch) + spacing * ss

    # Above the first row of boxes: the maker's name and a thin rule.
    text(16, 4, "QUORVEL", "DejaVuSans-Bold.ttf", 13, AMBER, spacing=3)
    draw.line([(118 * ss, 12 * ss), (305 * ss, 12 * ss)], fill=MUTED, width=ss)

    # Between the two rows of boxes: the product's name.
    text(16, 52, "Headwright", "DejaVuSans-Bold.ttf", 20, PALE)
    text(192, 58, "<head> maker", "DejaVuSansMono.ttf", 12, MUTED)

    # Between the two buttons: what it makes.
    text(107, 117, "meta tag generator", "DejaVuSans.ttf", 10, MUTED)

    # Outside the window's part of the picture: a large faint tag mark.
    text(340, 200, "</>", "DejaVuSansMono-Bold.ttf", 96, FAINT)

    return img.resize((540 * scale, 324 * scale), Image.LANCZOS)


def icon_shapes(n):
    """The icon's shapes on an n x n canvas: the tile (box, radius, border),
    the two brackets' and the H's strokes (lists of points), and the strokes'
    width. The pixel images and the scalable one are drawn from the same."""
    pad = n // 16
    tile = ([pad, pad, n - pad - 1, n - pad - 1], n // 6, max(8, n // 32))
    stroke = max(8, n // 11)
    mid = n // 2
    arm = n // 7
    # < on the left and > on the right
    left, right = n * 5 // 32, n - n * 5 // 32
    brackets = [[(left + arm, mid - arm), (left, mid), (left + arm, mid + arm)],
                [(right - arm, mid - arm), (right, mid), (right - arm, mid + arm)]]
    # H in the middle
    hx0, hx1 = n * 12 // 32, n * 20 // 32
    hy0, hy1 = n * 9 // 32, n * 23 // 32
    letter = [[(hx0, hy0), (hx0, hy1)], [(hx1, hy0), (hx1, hy1)], [(hx0, mid), (hx1, mid)]]
    return tile, brackets, letter, stroke


def icon_rgba(size):
    """The icon at `size` pixels: a navy tile with amber tag brackets round an H."""
    ss = 8
    n = size * ss
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    (box, radius, border), brackets, letter, stroke = icon_shapes(n)
    draw.rounded_rectangle(box, radius=radius, fill=NAVY_TOP + (255,), outline=MUTED + (255,),
                           width=border)
    for line in brackets:
        draw.line(line, fill=AMBER + (255,), width=stroke, joint="curve")
    for line in letter:
        draw.line(line, fill=PALE + (255,), width=stroke)
    return img.resize((size, size), Image.LANCZOS)


def icon_svg():
    """The same icon as a scalable picture, on a 256 x 256 canvas."""
    n = 256 * 8
    (box, radius, border), brackets, letter, stroke = icon_shapes(n)

    def colour(rgb):
        return "#%02x%02x%02x" % rgb

    def points(line):
        return " ".join(f"{x / 8:g},{y / 8:g}" for x, y in line)

    x0, y0, x1, y1 = (v / 8 for v in box)
    half = border / 16  # the outline lies inside the tile, as in the images
    lines = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
        'viewBox="0 0 256 256">',
        f'  <rect x="{x0 + half:g}" y="{y0 + half:g}" width="{x1 - x0 - 2 * half:g}" '
        f'height="{y1 - y0 - 2 * half:g}" rx="{radius / 8 - half:g}" '
        f'fill="{colour(NAVY_TOP)}" stroke="{colour(MUTED)}" stroke-width="{border / 8:g}"/>',
    ]
    for line in brackets:
        lines.append(f'  <polyline points="{points(line)}" fill="none" '
                     f'stroke="{colour(AMBER)}" stroke-width="{stroke / 8:g}" '
                     'stroke-linejoin="round"/>')
    for line in letter:
        lines.append(f'  <polyline points="{points(line)}" fill="none" '
                     f'stroke="{colour(PALE)}" stroke-width="{stroke / 8:g}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def ico16_image(rgba):
    """The 32 x 32, 4-bit (16-colour) icon image with a transparency mask, and
    the same picture as an RGBA image for the icon theme."""
    assert rgba.size == (32, 32)
    opaque = [a >= 128 for (_, _, _, a) in rgba.getdata()]
    rgb = Image.new("RGB", rgba.size, NAVY_BOTTOM)
    rgb.paste(rgba, mask=rgba.split()[3])
    pal_img = rgb.quantize(colors=16, method=Image.MEDIANCUT, dither=Image.NONE)
    palette = pal_img.getpalette()[: 16 * 3]
    palette += [0] * (16 * 3 - len(palette))
    indices = list(pal_img.getdata())

    xor_rows, and_rows = [], []
    for y in range(31, -1, -1):  # bottom-up
        row = indices[y * 32:(y + 1) * 32]
        xor_rows.append(bytes((row[i] << 4) | row[i + 1] for i in range(0, 32, 2)))
        bits = 0
        for x in range(32):
            bits = (bits << 1) | (0 if opaque[y * 32 + x] else 1)
        and_rows.append(struct.pack(">I", bits))
    pal_bytes = b"".join(bytes((palette[i * 3 + 2], palette[i * 3 + 1], palette[i * 3], 0))
                         for i in range(16))
    xor = b"".join(xor_rows)
    mask = b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + pal_bytes + xor + mask

    shown = pal_img.convert("RGBA")
    shown.putalpha(Image.frombytes("L", (32, 32), bytes(255 if o else 0 for o in opaque)))
    return image, shown


def full_colour_image(rgba):
    """An icon image in full colour: 32-bit BGRA rows with their alpha, and the
    1-bit mask that older readers use; at 256 pixels a PNG, as Windows expects."""
    size = rgba.size[0]
    if size >= 256:
        out = io.BytesIO()
        rgba.save(out, format="PNG", optimize=True)
        return out.getvalue()
    pixels = list(rgba.getdata())
    stride = (size + 31) // 32 * 4
    xor_rows, and_rows = [], []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = pixels[y * size:(y + 1) * size]
        xor_rows.append(b"".join(bytes((b, g, r, a)) for (r, g, b, a) in row))
        bits = 0
        for (_, _, _, a) in row:
            bits = (bits << 1) | (0 if a >= 128 else 1)
        bits <<= stride * 8 - size
        and_rows.append(bits.to_bytes(stride, "big"))
    xor = b"".join(xor_rows)
    mask = b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    return header + xor + mask


def write_ico(images, path):
    """Writes an icon file of (size, bits per pixel, colour count, image bytes)."""
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, bits, colours, image in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
        data += image
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + entries + data)


def main():
    background(1).save(os.path.join(HERE, "background.jpg"), quality=90, optimize=True)
    background(2).save(os.path.join(HERE, "background@2x.jpg"), quality=90, optimize=True)

    icons = os.path.join(HERE, "icons")
    os.makedirs(icons, exist_ok=True)
    # The 32 x 32, 16-colour image comes first: it is the window's icon at
    # 100 % and the one a reader that takes only one image shows.
    ico16, small = ico16_image(icon_rgba(32))
    images = [(32, 4, 16, ico16)]
    images += [(size, 32, 0, full_colour_image(icon_rgba(size))) for size in ICO_SIZES]
    write_ico(images, os.path.join(HERE, "headwright.ico"))
    small.save(os.path.join(icons, "headwright-32.png"), optimize=True)
    for size in THEME_SIZES:
        if size != 32:
            icon_rgba(size).save(os.path.join(icons, f"headwright-{size}.png"), optimize=True)
    with open(os.path.join(icons, "headwright.svg"), "w", encoding="utf-8") as f:
        f.write(icon_svg())


if __name__ == "__main__":
    main()
