#include "guide.h"

#include <QDateTime>

#include <zlib.h>

#include <array>

namespace orvane::sim {

namespace {

// Minutes each programme lasts, in turn: about 57 minutes on average, so a channel
// has about 25 programmes a day.
constexpr std::array<int, 10> kLengths{30, 60, 45, 90, 25, 55, 120, 35, 50, 60};

const char *const kTitles[] = {
    "Le Journal de l'Été", "Café du matin — édition spéciale", "Forêts du Nord", "Über den Wolken",
    "Niños del mar", "Questions &amp; réponses", "Cuisine à la française", "Les Énigmes de Noël",
    "Sport : le résumé", "Documentaire — Océans", "Météo", "Cinéma de minuit", "Ça bouge !",
    "Jeunesse : Les Aventures de Zoé", "Débat &lt;en direct&gt;", "Musique classique à Vienne",
    "Reportage : la vie à Québec", "Séries du soir", "Grünes Land", "Journal télévisé",
};
constexpr int kTitleCount = int(std::size(kTitles));

const char *const kCategories[] = {
    "Actualités", "Documentaire", "Sport", "Cinéma", "Série", "Jeunesse", "Musique", "Météo",
};

const char *const kSentences[] = {
    "Une plongée au cœur des régions où l'été dure à peine six semaines.",
    "Les invités débattent des sujets qui font l'actualité de la journée.",
    "Reportages, entretiens et images inédites tournées près du cercle polaire.",
    "À la découverte des marchés de Provence, des fromages et des vins du pays.",
    "Les meilleurs moments de la semaine, commentés par nos journalistes.",
    "Une enquête menée pendant deux ans auprès des pêcheurs de l'Atlantique.",
    "Zoé et ses amis partent à la recherche d'un trésor perdu dans la forêt.",
    "Un orchestre de quatre-vingts musiciens joue Brahms et Dvořák.",
};
constexpr int kSentenceCount = int(std::size(kSentences));

const char *offsetOf(int channel)
{
    if (channel % 50 == 49)
        return "";
    switch (channel % 3) {
    case 0: return " +0000";
    case 1: return " +0100";
    default: return " -0500";
    }
}

int offsetSeconds(int channel)
{
    if (channel % 50 == 49)
        return 0;
    switch (channel % 3) {
    case 0: return 0;
    case 1: return 3600;
    default: return -5 * 3600;
    }
}

void appendTime(QByteArray &out, qint64 utc, int channel)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(utc + offsetSeconds(channel), Qt::UTC);
    const QDate d = local.date();
    const QTime t = local.time();
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d%s", d.year(), d.month(), d.day(),
                                t.hour(), t.minute(), t.second(), offsetOf(channel));
    out.append(buf, n);
}

} // namespace

QStringList generatedGuideChannelIds(int channels)
{
    QStringList ids;
    ids.reserve(channels);
    for (int k = 0; k < channels; ++k) {
        const QString id = QStringLiteral("gen.%1").arg(3000000 + k + 1);
        if (k % 20 == 19)
            ids.append(QStringLiteral("elsewhere.%1").arg(k + 1));
        else if (k % 7 == 6)
            ids.append(QStringLiteral("  ") + id.toUpper() + QStringLiteral(" "));
        else
            ids.append(id);
    }
    return ids;
}

qint64 guideStartUtc()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return now - now % 86400 - 86400;
}

QByteArray xmltvGuide(const GuidePlan &plan)
{
    QByteArray out;
    const int days = std::max(0, plan.days);
    out.reserve(qsizetype(plan.channelIds.size()) * days * 25 * 380 + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
           "<tv generator-info-name=\"orvane-provider-sim\">\n";
    for (const QString &id : plan.channelIds) {
        const QByteArray raw = id.toUtf8();
        out += "  <channel id=\"" + raw + "\">\n    <display-name>" + raw.trimmed()
            + "</display-name>\n  </channel>\n";
    }
    const qint64 end = plan.startUtc + qint64(days) * 86400;
    for (int channel = 0; channel < plan.channelIds.size(); ++channel) {
        const QByteArray raw = plan.channelIds[channel].toUtf8();
        qint64 start = plan.startUtc;
        for (int p = 0; start < end; ++p) {
            const qint64 stop = start + qint64(kLengths[size_t((p + channel) % int(kLengths.size()))]) * 60;
            const int show = (channel * 7 + p) % kTitleCount;
            out += "  <programme start=\"";
            appendTime(out, start, channel);
            out += "\" stop=\"";
            appendTime(out, stop, channel);
            out += "\" channel=\"" + raw + "\">\n    <title lang=\"fr\">";
            out += kTitles[show];
            if (p % 3 == 1)
                out += " — épisode " + QByteArray::number(p / 3 + 1);
            out += "</title>\n    <desc lang=\"fr\">";
            // Half the programmes are one of a kind (news, live events): their text
            // names the day and the hour; the others repeat their show's text.
            if (p % 2 == 0) {
                out += "Édition du " + QByteArray::number(start / 86400 % 1000) + ", "
                    + QByteArray::number(start / 3600 % 24) + " h " + QByteArray::number(start / 60 % 60)
                    + ", chaîne " + QByteArray::number(channel + 1) + ". ";
                out += kSentences[(p + channel) % kSentenceCount];
                out += ' ';
                out += kSentences[(p * 3 + channel) % kSentenceCount];
            } else {
                out += kSentences[show % kSentenceCount];
                out += ' ';
                out += kSentences[(show + 3) % kSentenceCount];
            }
            out += "</desc>\n    <category lang=\"fr\">";
            out += kCategories[show % int(std::size(kCategories))];
            out += "</category>\n  </programme>\n";
            start = stop;
        }
    }
    out += "</tv>\n";
    return out;
}

QByteArray gzipped(const QByteArray &body)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    out.resize(qsizetype(deflateBound(&z, uLong(body.size()))));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    z.avail_in = uInt(body.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return result == Z_STREAM_END ? out : QByteArray();
}

} // namespace orvane::sim
