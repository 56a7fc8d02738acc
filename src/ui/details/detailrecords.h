#pragma once

#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"
#include "core/models/seriedetails.h"
#include "core/state/cataloguelistmodel.h"
#include "core/state/favoritescubit.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvane {

// A movie list record as one typed QML value: a grid or the favourites hand
// the whole record to the details screen
// (`required property channelMovie channelMovie`).
class ChannelMovieValue
{
    Q_GADGET
    QML_VALUE_TYPE(channelMovie)
    Q_PROPERTY(QString streamId READ streamId CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString streamIcon READ streamIcon CONSTANT)
public:
    ChannelMovieValue() = default;
    explicit ChannelMovieValue(ChannelMovie record) : m_record(std::move(record)) {}
    [[nodiscard]] const ChannelMovie &record() const { return m_record; }
    // The fields shown, "" when absent.
    [[nodiscard]] QString streamId() const { return m_record.streamId().value_or(QString()); }
    [[nodiscard]] QString name() const { return m_record.name().value_or(QString()); }
    [[nodiscard]] QString streamIcon() const { return m_record.streamIcon().value_or(QString()); }
    friend bool operator==(const ChannelMovieValue &a, const ChannelMovieValue &b) { return a.m_record == b.m_record; }

private:
    ChannelMovie m_record;
};

// The same for a series list record (`required property channelSerie channelSerie`).
class ChannelSerieValue
{
    Q_GADGET
    QML_VALUE_TYPE(channelSerie)
    Q_PROPERTY(QString seriesId READ seriesId CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString cover READ cover CONSTANT)
public:
    ChannelSerieValue() = default;
    explicit ChannelSerieValue(ChannelSerie record) : m_record(std::move(record)) {}
    [[nodiscard]] const ChannelSerie &record() const { return m_record; }
    [[nodiscard]] QString seriesId() const { return m_record.seriesId(); }
    [[nodiscard]] QString name() const { return m_record.name(); }
    [[nodiscard]] QString cover() const { return m_record.cover(); }
    friend bool operator==(const ChannelSerieValue &a, const ChannelSerieValue &b) { return a.m_record == b.m_record; }

private:
    ChannelSerie m_record;
};

// Picks the typed record shown at a row of a catalogue list (the holder's
// movieChannels / seriesChannels, after its own filter): the one conversion
// from a list row to a record. An empty record for a row out of range.
class DetailRecords : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static orvane::ChannelMovieValue movieAt(orvane::CatalogueListModel *list, int row);
    Q_INVOKABLE static orvane::ChannelSerieValue serieAt(orvane::CatalogueListModel *list, int row);
    // The stored record at a row of the favourite movies or series, exactly
    // as the favourites store holds it.
    Q_INVOKABLE static orvane::ChannelMovieValue favoriteMovieAt(orvane::FavoritesCubit *favorites, int row);
    Q_INVOKABLE static orvane::ChannelSerieValue favoriteSerieAt(orvane::FavoritesCubit *favorites, int row);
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
