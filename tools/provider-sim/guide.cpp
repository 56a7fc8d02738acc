/*
 * Builds an XMLTV programme guide as UTF-8 text from a plan of channel ids, a start time and a
 * number of days, and compresses a finished body with gzip. A channel's position in the plan, not
 * its id, selects its language, its time offset and where it starts in the tables of lengths,
 * titles and sentences. The guide text uses no clock and no random source, so equal plans give
 * equal bytes; the clock is read only when a start time is worked out. The helpers append to one
 * output buffer, and programmes follow each other without gaps until the plan's end is reached.
 */
#include "guide.h"

#include <QDateTime>

#include <zlib.h>

#include <array>

namespace orvane::sim {

namespace {

// Minutes each programme lasts, in turn: about 57 minutes on average, so a channel
// has about 25 programmes a day.
constexpr std::array<int, 10> kLengths{30, 60, 45, 90, 25, 55, 120, 35, 50, 60};

// A provider's guide mixes languages: most channels are French (accented
// Latin, mostly ASCII bytes), every fifth Greek and every fifth Arabic (almost
// every byte of their texts outside ASCII). Texts carry what XMLTV writers
// escape: predefined entities and numeric character references.
enum class Language { French, Greek, Arabic };

// Works on the remainder by five: channels 2, 7, 12 are Greek, 4, 9, 14 Arabic, and the other
// three of each five French.
Language languageOf(int channel)
{
    switch (channel % 5) {
    case 2: return Language::Greek;
    case 4: return Language::Arabic;
    default: return Language::French;
    }
}

// One language's wording. The strings go into the XML as they stand, so an ampersand or less-than
// sign in them must already be written as an entity. A table with too few entries still compiles
// and leaves null pointers at its end.
struct Texts
{
    // Written as the lang attribute of titles, sub-titles, descriptions and categories.
    const char *lang;
    const char *uniquePrefix; // a one-of-a-kind programme's text starts with it
    const char *episode;      // after the title of an episode
    std::array<const char *, 20> titles;
    // Also used inside the quoted role attribute of an actor, so a double quote in an entry would
    // end that attribute early.
    std::array<const char *, 8> categories;
    std::array<const char *, 12> sentences;
};

const Texts kFrench{
    "fr", "Édition du ", " — épisode ",
    {"Le Journal de l'Été", "Café du matin — édition spéciale", "Forêts du Nord", "Über den Wolken",
     "Niños del mar", "Questions &amp; réponses", "Cuisine à la française", "Les Énigmes de Noël",
     "Sport : le résumé", "Documentaire — Océans", "Météo", "Cinéma de minuit", "Ça bouge !",
     "Jeunesse : Les Aventures de Zoé", "Débat &lt;en direct&gt;", "Musique classique à Vienne",
     "Reportage : la vie à Québec", "S&#233;ries du soir", "Grünes Land", "L&#8217;heure du crime"},
    {"Actualités", "Documentaire", "Sport", "Cinéma", "Série", "Jeunesse", "Musique", "Météo"},
    {"Une plongée au cœur des régions où l'été dure à peine six semaines.",
     "Les invités débattent des sujets qui font l'actualité de la journée.",
     "Reportages, entretiens et images inédites tournées près du cercle polaire.",
     "À la découverte des marchés de Provence, des fromages et des vins du pays.",
     "Les meilleurs moments de la semaine, commentés par nos journalistes.",
     "Une enquête menée pendant deux ans auprès des pêcheurs de l'Atlantique.",
     "Zoé et ses amis partent à la recherche d'un trésor perdu dans la forêt.",
     "Un orchestre de quatre-vingts musiciens joue Brahms et Dvořák.",
     "Un reportage sign&#233; par notre r&#233;daction &amp; ses correspondants &lt;en r&#233;gion&gt;.",
     "Présenté par Hélène Lefèvre, avec la participation de François Dubœuf.",
     "Des élèves de Besançon préparent le concours général : « on y croit ! »",
     "Inédit. Déconseillé aux moins de 10 ans."}};

const Texts kGreek{
    "el", "Έκδοση της ", " — επεισόδιο ",
    {"Ειδήσεις", "Καλημέρα Ελλάδα", "Ταξίδι στο Αιγαίο", "Αθλητική Κυριακή", "Η μεγάλη ταινία",
     "Καιρός", "Μουσικό βράδυ", "Παιδικό πρόγραμμα: Ο Μικρός Πρίγκιπας", "Ντοκιμαντέρ — Θάλασσες",
     "Συζήτηση &amp; απόψεις", "Κουζίνα της γιαγιάς", "Ιστορίες της πόλης", "Στα ίχνη του Οδυσσέα",
     "Βραδινό δελτίο", "Πολιτιστικό &lt;ένθετο&gt;", "Η ζωή στο χωριό", "Ποδόσφαιρο: τα στιγμιότυπα",
     "Ελληνική σειρά", "&#937;ρα για σινεμά", "Νυχτερινή ζώνη"},
    {"Ειδήσεις", "Ντοκιμαντέρ", "Αθλητικά", "Ταινία", "Σειρά", "Παιδικά", "Μουσική", "Καιρός"},
    {"Μια ματιά στα νησιά του Αιγαίου και στους ανθρώπους που ζουν εκεί όλο τον χρόνο.",
     "Οι καλεσμένοι συζητούν τα θέματα της ημέρας με τους δημοσιογράφους μας.",
     "Ρεπορτάζ, συνεντεύξεις και αποκλειστικές εικόνες από τη βόρεια Ελλάδα.",
     "Η ομάδα προετοιμάζεται για τον μεγάλο τελικό του Σαββάτου.",
     "Ένα ντοκιμαντέρ για τα δάση της Πίνδου και τα ζώα που τα κατοικούν.",
     "Η Ελένη και ο Νίκος ανακαλύπτουν ένα παλιό μυστικό της οικογένειας.",
     "Παραδοσιακές συνταγές από την Κρήτη, με ελαιόλαδο και βότανα του βουνού.",
     "Η συμφωνική ορχήστρα της Αθήνας παίζει Θεοδωράκη και Χατζιδάκι.",
     "Μια έρευνα της σύνταξης &amp; των ανταποκριτών μας &lt;σε όλη τη χώρα&gt;.",
     "Παρουσιάζουν η Μαρία Παπαδοπούλου και ο Γιώργος Αντωνίου.",
     "Οι μαθητές της Θεσσαλονίκης ετοιμάζουν τη γιορτή του σχολείου.",
     "Α' προβολή. Ακατάλληλο για ανηλίκους κάτω των 12 ετών."}};

const Texts kArabic{
    "ar", "نشرة يوم ", " — الحلقة ",
    {"نشرة الأخبار", "صباح الخير", "رحلة إلى الصحراء", "الملاعب", "فيلم السهرة", "الطقس",
     "أمسية موسيقية", "برامج الأطفال: مغامرات سندباد", "وثائقي — البحار", "حوار &amp; آراء",
     "مطبخ العائلة", "حكايات المدينة", "على خطى الرحالة", "الحصاد المسائي", "ملف &lt;خاص&gt;",
     "الحياة في القرية", "كرة القدم: أبرز اللقطات", "مسلسل رمضان", "&#1587;ينما الليل", "سهرة الخميس"},
    {"أخبار", "وثائقي", "رياضة", "أفلام", "مسلسلات", "أطفال", "موسيقى", "طقس"},
    {"جولة في أسواق المدينة القديمة ولقاءات مع الحرفيين الذين يحافظون على التقاليد.",
     "يناقش الضيوف أبرز قضايا اليوم مع فريق التحرير.",
     "تقارير ومقابلات وصور حصرية من قلب الصحراء.",
     "يستعد الفريق للمباراة النهائية يوم السبت أمام جمهوره.",
     "فيلم وثائقي عن البحر الأحمر والشعاب المرجانية والكائنات التي تعيش فيها.",
     "تكتشف ليلى وأصدقاؤها سرًا قديمًا في بيت الجد.",
     "وصفات تقليدية من المطبخ المغربي بالتوابل والزيتون.",
     "تعزف الأوركسترا الوطنية مقطوعات من الموسيقى العربية الكلاسيكية.",
     "تحقيق أعده فريق التحرير &amp; مراسلونا &lt;في المناطق&gt;.",
     "تقديم سارة الحسيني ويوسف العمري.",
     "طلاب من الإسكندرية يستعدون لحفل نهاية العام.",
     "عرض أول. لا يناسب من هم دون 12 عامًا."}};

const Texts &textsOf(int channel)
{
    switch (languageOf(channel)) {
    case Language::Greek: return kGreek;
    case Language::Arabic: return kArabic;
    default: return kFrench;
    }
}

// Both counts must match the array sizes in Texts: a larger one would index past the end, a
// smaller one would leave the last entries unused.
constexpr int kTitleCount = 20;
constexpr int kSentenceCount = 12;

// A fixed scramble of a few numbers: the same plan gives the same guide.
quint32 mix(quint32 a, quint32 b, quint32 c = 0)
{
    // Adding a constant to b and c lets them stir the bits even when they are zero. The unsigned
    // arithmetic wraps, which is well defined, so results are the same on each platform.
    quint32 h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u) * 0x85ebca6bu ^ (c + 0x165667b1u) * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

// Characters as a reader sees them: an entity or reference is one.
int charactersIn(const QByteArray &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = uchar(text[i]);
        // Jumps to the closing semicolon while c still holds the ampersand, so the whole reference
        // counts once: "S&#233;ries" is 11 bytes but 6 characters. An ampersand with no semicolon
        // after it counts as an ordinary character.
        if (c == '&') {
            const qsizetype semi = text.indexOf(';', i);
            i = semi < 0 ? i : semi;
        }
        // UTF-8 continuation bytes have 10 as their top bits; skipping them counts each encoded
        // character at its first byte.
        n += (c & 0xc0) != 0x80;
    }
    return n;
}

// A description of 100 to 600 characters, most of them short (about 230 on
// average), as providers' texts are: whole sentences from FIRST on.
void appendSentences(QByteArray &desc, const Texts &t, quint32 seed, int first)
{
    // Two numbers from 0 to 500 are taken from different bits of the seed. Their product divided
    // by 500 leans towards small values, which makes long texts rare: 250 and 250 give 125, so 225
    // characters are wanted, while 600 needs both at 500.
    const quint32 a = seed % 501, b = (seed >> 9) % 501;
    const int wanted = 100 + int(a * b / 500);
    // Text already in the description counts towards the wanted length, so an opening phrase
    // shortens what is added.
    int length = charactersIn(desc);
    for (int k = 0; length < wanted; ++k) {
        // Steps of 5 through 12 sentences visit each one before any repeats, as 5 and 12 share no
        // factor: from 3 the order is 3, 8, 1, 6, 11 and so on.
        const QByteArray sentence(t.sentences[size_t((first + k * 5) % kSentenceCount)]);
        const int more = charactersIn(sentence) + (desc.isEmpty() ? 0 : 1);
        // Stops before a sentence that would pass 600 characters, so texts are never cut in the
        // middle; the result may then be shorter than wanted.
        if (length + more > 600)
            break;
        if (!desc.isEmpty())
            desc += ' ';
        desc += sentence;
        length += more;
    }
}

// The suffix after a time. Its cases must stay in step with offsetSeconds, or the written times
// would name another moment. One channel in fifty has no suffix and gives its times in UTC.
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

// The same choice as offsetOf, in seconds to add to UTC.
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
    // The shifted moment is formatted as if it were UTC, so the host's time zone has no effect.
    // For channel 1, 23:30 UTC becomes 00:30 of the next day with " +0100", which is the same
    // instant.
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
        // Tested before the sevenths, so it wins where both apply: k = 139 gives "elsewhere.140".
        // For k = 6 the other branch gives "  GEN.3000007 ", in capitals and padded with spaces.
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
    // Midnight UTC at the start of yesterday: the remainder takes off today's elapsed seconds,
    // then one more day is subtracted.
    return now - now % 86400 - 86400;
}

QByteArray xmltvGuide(const GuidePlan &plan)
{
    QByteArray out;
    // A negative number of days counts as zero, which yields a valid guide with channels but no
    // programmes.
    const int days = std::max(0, plan.days);
    // An estimate of 25 programmes a day at 900 bytes each, to avoid repeated copying while the
    // text grows; a longer guide still fits, as the array grows by itself.
    out.reserve(qsizetype(plan.channelIds.size()) * days * 25 * 900 + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
           "<tv generator-info-name=\"orvane-provider-sim\">\n";
    // The XMLTV format wants all channel elements before the first programme, hence two passes
    // over the ids. The id attribute keeps any padding and capitals, while the display name is
    // trimmed.
    for (int channel = 0; channel < plan.channelIds.size(); ++channel) {
        const QByteArray raw = plan.channelIds[channel].toUtf8();
        out += "  <channel id=\"" + raw + "\">\n    <display-name>" + raw.trimmed()
            + "</display-name>\n    <icon src=\"http://logos.sim.invalid/" + QByteArray::number(channel + 1)
            + ".png\"/>\n  </channel>\n";
    }
    const qint64 end = plan.startUtc + qint64(days) * 86400;
    for (int channel = 0; channel < plan.channelIds.size(); ++channel) {
        const QByteArray raw = plan.channelIds[channel].toUtf8();
        const Texts &t = textsOf(channel);
        const QByteArray lang = QByteArray(" lang=\"") + t.lang + "\">";
        qint64 start = plan.startUtc;
        for (int p = 0; start < end; ++p) {
            // Adding the channel shifts the cycle, so channels change programmes at different
            // times: channel 0 opens with 30 minutes, channel 3 with 90. The last programme may
            // run past the end, since only its start is checked.
            const qint64 stop = start + qint64(kLengths[size_t((p + channel) % int(kLengths.size()))]) * 60;
            // Each channel walks through the 20 titles in order from its own starting point:
            // channel 1 begins at 7, channel 3 at 21 % 20 = 1.
            const int show = (channel * 7 + p) % kTitleCount;
            const bool episode = p % 3 == 1;
            // The child elements below follow the order the XMLTV DTD prescribes, so a new one has
            // to go in its proper place.
            out += "  <programme start=\"";
            appendTime(out, start, channel);
            out += "\" stop=\"";
            appendTime(out, stop, channel);
            out += "\" channel=\"" + raw + "\">\n    <title" + lang;
            out += t.titles[size_t(show)];
            if (episode)
                out += t.episode + QByteArray::number(p / 3 + 1);
            out += "</title>\n";
            if (episode) {
                out += "    <sub-title" + lang;
                out += t.sentences[size_t((p / 3 + channel) % kSentenceCount)];
                out += "</sub-title>\n";
            }
            out += "    <desc" + lang;
            // Half the programmes are one of a kind (news, live events): their text
            // names the day and the hour; the others repeat their show's text.
            QByteArray desc;
            // Day number, hour and minute are in UTC whatever the channel's offset, and the
            // channel number tells apart programmes that start together. A start of 1699920000 on
            // the first channel gives "Édition du 675, 0 h 0, 1."
            if (p % 2 == 0) {
                desc = t.uniquePrefix + QByteArray::number(start / 86400 % 1000) + ", "
                    + QByteArray::number(start / 3600 % 24) + " h " + QByteArray::number(start / 60 % 60) + ", "
                    + QByteArray::number(channel + 1) + ".";
                appendSentences(desc, t, mix(quint32(channel), quint32(p)), p + channel);
            } else {
                // The seed leaves out the programme's number, so a show's text is identical each
                // time it returns. Using channel % 5 lets channels of the same remainder, and so
                // of the same language, share it; the final 1 keeps these seeds apart from those
                // above.
                appendSentences(desc, t, mix(quint32(channel % 5), quint32(show), 1), show);
            }
            out += desc;
            out += "</desc>\n";
            if (p % 4 == 0) {
                out += "    <credits>\n      <director>";
                // Titles serve as people's names here; the offsets 3 and 7 keep both different
                // from the programme's own title.
                out += t.titles[size_t((show + 3) % kTitleCount)];
                out += "</director>\n      <actor role=\"";
                out += t.categories[size_t((p + 1) % t.categories.size())];
                out += "\">";
                out += t.titles[size_t((show + 7) % kTitleCount)];
                out += "</actor>\n    </credits>\n";
            }
            out += "    <category" + lang;
            out += t.categories[size_t(show) % t.categories.size()];
            out += "</category>\n";
            // The second category never equals the first, because a shift of 5 is not a multiple
            // of the 8 entries: show 18 takes entries 2 and 7.
            if (show % 3 == 0) {
                out += "    <category" + lang;
                out += t.categories[size_t(show + 5) % t.categories.size()];
                out += "</category>\n";
            }
            out += "    <icon src=\"http://images.sim.invalid/guide/" + QByteArray::number(channel + 1) + '/'
                + QByteArray::number(show) + ".jpg\"/>\n";
            if (episode) {
                // Seasons have 20 episodes. The xmltv_ns form counts from zero and the onscreen
                // form from one: p = 61 gives number 20, written "1 . 0 . " and "S2 E1", while the
                // title says episode 21.
                const int number = p / 3;
                out += "    <episode-num system=\"xmltv_ns\">" + QByteArray::number(number / 20) + " . "
                    + QByteArray::number(number % 20) + " . </episode-num>\n    <episode-num system=\"onscreen\">S"
                    + QByteArray::number(number / 20 + 1) + " E" + QByteArray::number(number % 20 + 1)
                    + "</episode-num>\n";
            }
            if (p % 5 == 0)
                out += "    <rating system=\"CSA\">\n      <value>-10</value>\n    </rating>\n";
            out += "  </programme>\n";
            start = stop;
        }
    }
    out += "</tv>\n";
    return out;
}

QByteArray gzipped(const QByteArray &body)
{
    z_stream z{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    // The bound is the worst case for this stream's settings, so it must be asked for after the
    // initialisation; with that much room a single call can finish the whole body.
    out.resize(qsizetype(deflateBound(&z, uLong(body.size()))));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    z.avail_in = uInt(body.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    // Cuts the buffer from the worst case down to the bytes really written.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    // An empty result means failure, since even an empty body compresses to a gzip header and
    // trailer.
    return result == Z_STREAM_END ? out : QByteArray();
}

} // namespace orvane::sim
