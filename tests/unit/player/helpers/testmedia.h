#pragma once

#include <QString>

namespace orvane::test {

// Small clips made by ffmpeg once into the build tree and reused by later runs.
// Each getter generates its file on first use; empty on failure (the test then
// fails with ffmpeg's message in the log).
struct TestMedia
{
    // 6 s, 320x180 at 25 fps, two audio tracks ("eng" "English", "fra"
    // "French"), one text subtitle ("eng"), Matroska.
    static QString movie();
    // 3 s, 320x180: upper half pure red, lower half pure blue, one subtitle
    // line shown during the whole clip, no audio.
    static QString colours();
    // A still grey picture of the given length (long films for time texts and
    // resume positions), 64x36 at 10 fps, no audio, Matroska.
    static QString film(int seconds);
    static QString directory();
};

} // namespace orvane::test
