#pragma once

#include <QObject>

namespace orvane {

// The kind of a content list. QML reads enum values only when they start with
// a capital letter, hence Live/Movies/Series for live/movies/series.
class TypeCategory
{
    Q_GADGET
public:
    enum Value { Live, Movies, Series };
    Q_ENUM(Value)
};

} // namespace orvane
