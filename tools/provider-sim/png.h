#pragma once

#include <QByteArray>

namespace orvane::sim {

// A small PNG (RGB, 8 bit) of the given size: a diagonal two-colour gradient whose hues come
// from SEED, so each poster, logo or backdrop looks different without QtGui.
QByteArray makePng(int width, int height, quint32 seed);

} // namespace orvane::sim
