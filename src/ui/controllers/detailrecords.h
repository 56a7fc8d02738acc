#pragma once

#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"
#include "core/models/seriedetails.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvane {

// The catalogue records as typed QML values: a grid or the favourites hand
// the whole record to a details screen (`required property channelMovie channelMovie`).
struct ChannelMovieValueType
{
    Q_GADGET
    QML_FOREIGN(orvane::ChannelMovie)
    QML_VALUE_TYPE(channelMovie)
};

struct ChannelSerieValueType
{
    Q_GADGET
    QML_FOREIGN(orvane::ChannelSerie)
    QML_VALUE_TYPE(channelSerie)
};

// A loaded series' details, handed as one value from the series screen to
// the seasons screen. Shared and read-only: copying it copies a pointer.
class SerieDetailsValue
{
    Q_GADGET
    QML_VALUE_TYPE(serieDetails)
    Q_PROPERTY(bool valid READ isValid CONSTANT)
public:
    SerieDetailsValue() = default;
    explicit SerieDetailsValue(SerieDetails details)
        : m_details(std::make_shared<const SerieDetails>(std::move(details)))
    {
    }

    [[nodiscard]] bool isValid() const { return bool(m_details); }
    // Empty details (no seasons, no info) when not valid.
    [[nodiscard]] const SerieDetails &details() const
    {
        static const SerieDetails none;
        return m_details ? *m_details : none;
    }

    friend bool operator==(const SerieDetailsValue &a, const SerieDetailsValue &b)
    {
        return a.m_details == b.m_details;
    }

private:
    std::shared_ptr<const SerieDetails> m_details;
};

} // namespace orvane
