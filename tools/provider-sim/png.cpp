/*
 * Builds a PNG by hand from raw RGB rows, using only qCompress for the zlib stream. makePng picks
 * two colours from the seed, blends them along the diagonal, and wraps header, pixels and end mark
 * with appendChunk, which adds the length and checksum that PNG asks of each chunk.
 */
#include "png.h"

#include <QtEndian>

#include <array>

namespace orvane::sim {

namespace {

// The table is built on the first call and then shared; each byte of the data costs one lookup.
quint32 crc32(const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data)
        c = table[(c ^ static_cast<quint8>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBe32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// The length counts the payload alone, while the checksum covers the type and the payload. An
// empty payload, as for IEND, still gets both.
void appendChunk(QByteArray &out, const char *type, const QByteArray &payload)
{
    appendBe32(out, static_cast<quint32>(payload.size()));
    const QByteArray typed = QByteArray(type, 4) + payload;
    out.append(typed);
    appendBe32(out, crc32(typed));
}

struct Rgb { int r, g, b; };

// In each sector one channel stays at 230, one at 60 and the third moves between them. For h = 90
// the sector is 1 and f = 30 * 255 / 60 = 127, so red is 230 - 84 = 146 and the colour is {146,
// 230, 60}.
Rgb hue(quint32 h)
{
    // Six-sector hue wheel, saturated but not garish.
    const int sector = static_cast<int>(h % 360) / 60;
    const int f = static_cast<int>(h % 60) * 255 / 60;
    switch (sector) {
    case 0: return {230, 60 + f * 170 / 255, 60};
    case 1: return {230 - f * 170 / 255, 230, 60};
    case 2: return {60, 230, 60 + f * 170 / 255};
    case 3: return {60, 230 - f * 170 / 255, 230};
    case 4: return {60 + f * 170 / 255, 60, 230};
    default: return {230, 60, 230 - f * 170 / 255};
    }
}

} // namespace

QByteArray makePng(int width, int height, quint32 seed)
{
    // The lower bound keeps span above zero for the division below; the upper one holds the raw
    // data to 50,335,744 bytes, which fits an int.
    width = qBound(1, width, 4096);
    height = qBound(1, height, 4096);
    // The product wraps at 32 bits, which sets neighbouring seeds apart. Seed 0 gives hues 0 and
    // 120, a gradient from red to green.
    const quint32 mixed = seed * 2654435761u;
    const Rgb a = hue(mixed % 360);
    const Rgb b = hue((mixed / 360 + 120) % 360);

    QByteArray raw;
    raw.reserve((width * 3 + 1) * height);
    const int span = width + height;
    for (int y = 0; y < height; ++y) {
        raw.append('\0'); // filter: none
        for (int x = 0; x < width; ++x) {
            // The weights t and 255 - t add up to 255, so each channel stays between its two end
            // colours. At 200 x 300 the last pixel has t = 498 * 255 / 500 = 253.
            const int t = (x + y) * 255 / span;
            raw.append(static_cast<char>((a.r * (255 - t) + b.r * t) / 255));
            raw.append(static_cast<char>((a.g * (255 - t) + b.g * t) / 255));
            raw.append(static_cast<char>((a.b * (255 - t) + b.b * t) / 255));
        }
    }

    QByteArray ihdr;
    appendBe32(ihdr, static_cast<quint32>(width));
    appendBe32(ihdr, static_cast<quint32>(height));
    ihdr.append(char(8)); // bit depth
    ihdr.append(char(2)); // colour type RGB
    ihdr.append(3, '\0'); // compression, filter, interlace

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", ihdr);
    // qCompress writes a 4-byte length before the zlib stream that PNG wants.
    appendChunk(png, "IDAT", qCompress(raw, 6).mid(4));
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace orvane::sim
