#pragma once

#include <QObject>

namespace orvane {

// The kind of a content list. QML reads enum values only when they start with
// a capital letter, hence Live/Movies/Series for live/movies/series.
namespace TypeCategory {
Q_NAMESPACE
enum Value { Live, Movies, Series };
Q_ENUM_NS(Value)
} // namespace TypeCategory

} // namespace orvane
