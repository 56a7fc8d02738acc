/*
 * Builds a catalogue of sparse and broken provider answers, parsed anew on each call: blocks
 * missing or null, "null" as a text, and a series answer that is itself JSON inside a string.
 */
#include "oddcatalogue.h"

#include <QJsonDocument>
#include <QString>

QJsonObject oddCatalogue()
{
    // The "no movie block" row of movieAnswers_data expects exactly these 250 letters back.
    const QString longPlot = QString(u'p').repeated(250);
    return QJsonDocument::fromJson(QStringLiteral(R"({
      "vod_categories": [{"category_id": "1", "category_name": "Odd"}],
      "vod_streams": [{"num": 1, "name": "No Info", "stream_id": 7, "stream_icon": "NULL",
                       "category_id": "1", "container_extension": "mp4"}],
      "vod_info": {
        "7": {"movie_data": {"stream_id": 7, "name": "No Info", "container_extension": "mp4"}},
        "8": {"info": {"rating": "abc", "plot": "%1", "youtube_trailer": "null", "backdrop_path": null}},
        "9": {"info": null, "movie_data": null}
      },
      "series_info": {
        "50": "{\"episodes\":{\"0\":[{\"title\":\"\",\"info\":{\"rating\":\"-1\",\"duration\":\"0\"}}],\"2\":[],\"5\":[{\"id\":\"55\",\"container_extension\":\"mkv\",\"title\":\"Five\"}]}}"
      }
    })").arg(longPlot).toUtf8()).object();
}

