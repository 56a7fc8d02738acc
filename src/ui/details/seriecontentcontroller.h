#pragma once

#include "ui/details/detailrecords.h"
#include "ui/details/detailscontroller.h"

#include "core/models/channelserie.h"
#include "core/models/seriedetails.h"

namespace orvane {

// The series details screen: the details of one series, handed whole to the
// seasons screen.
class SerieContentController : public orvane::DetailsController
{
    Q_OBJECT
    QML_ELEMENT
    // The series' series_id and the list record.
    Q_PROPERTY(QString seriesId READ seriesId WRITE setSeriesId NOTIFY inputsChanged)
    Q_PROPERTY(orvane::ChannelSerieValue channelSerie READ channelSerie WRITE setChannelSerie NOTIFY inputsChanged)
    // The loaded details as they came (not valid until they did).
    Q_PROPERTY(orvane::SerieDetailsValue details READ details NOTIFY statusChanged)
public:
    using DetailsController::DetailsController;

    [[nodiscard]] QString seriesId() const { return m_seriesId; }
    void setSeriesId(const QString &id);
    [[nodiscard]] ChannelSerieValue channelSerie() const { return ChannelSerieValue(m_record); }
    void setChannelSerie(const ChannelSerieValue &record);
    [[nodiscard]] SerieDetailsValue details() const { return m_details; }

    [[nodiscard]] static Texts textsOf(const SerieDetails &details);

protected:
    void request() override;
    [[nodiscard]] bool heldAsFavorite(const FavoritesCubit &favorites) const override;
    void markFavorite(FavoritesCubit &favorites, bool add) override;

private:
    QString m_seriesId;
    ChannelSerie m_record;
    SerieDetailsValue m_details;
};

} // namespace orvane
