// The memory a provider answer costs, for the shapes that cost the most per
// byte (a list of zeros, of empty objects, of tiny texts, deep nesting, one
// huge text), each at its kind's byte limit: details 8 MB, guide 4 MB, lists
// 512 MB. Each answer is read by the reader the program uses for its kind, in
// a process of its own, and the growth of that process's peak resident size
// from just before the answer arrives is compared with the goal: at most 3×
// the answer's size plus 50 MB.
//
//   orvane-bench-answer-memory [--list-mb N]
//
// prints one line per shape, "shape KIND/NAME answer-mb X peak-growth-mb Y
// ratio Z accepted|refused", where the ratio is the growth over the goal's
// allowance (3 × answer + 50 MB; at most 1 meets it), and a last line
// "worst ratio Z". --list-mb makes the list answers smaller (default 512).

#include "core/api/httpclient.h"
#include "core/models/channelmovie.h"
#include "core/models/epg.h"
#include "core/models/moviedetail.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <malloc.h>

using namespace orvane;

namespace {

constexpr double kMB = 1024.0 * 1024.0;

struct Shape
{
    const char *kind;   // details, guide, list
    const char *name;
};

const Shape kShapes[] = {
    {"details", "zeros"},      {"details", "empty-objects"}, {"details", "tiny-texts"},
    {"details", "deep"},       {"details", "huge-text"},     {"guide", "zeros"},
    {"guide", "empty-objects"}, {"guide", "tiny-texts"},     {"guide", "deep"},
    {"guide", "huge-text"},    {"list", "zeros"},            {"list", "empty-objects"},
    {"list", "tiny-texts"},    {"list", "deep"},             {"list", "huge-text"},
};

// kB of a /proc/self/status line ("VmHWM:", "VmRSS:").
long statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray all = status.readAll();
    const qsizetype at = all.indexOf(key);
    if (at < 0)
        return -1;
    return all.mid(at + qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLong();
}

// Fills an answer of about `bytes` of the shape, wrapped the way its kind is read.
QByteArray answer(const QByteArray &kind, const QByteArray &name, qsizetype bytes)
{
    QByteArray head, tail, item;
    if (kind == "details") {
        head = R"({"info":{"backdrop_path":[)";
        tail = "]}}";
    } else if (kind == "guide") {
        head = R"({"epg_listings":[)";
        tail = "]}";
    } else {
        head = "[";
        tail = "]";
    }
    // Built in place, as the network client builds an answer: one buffer,
    // with the parser's read-ahead room.
    QByteArray body;
    body.reserve(bytes + 64);
    const auto fill = [&body](char c, qsizetype n) {
        const qsizetype at = body.size();
        body.resize(at + n);
        std::memset(body.data() + at, c, size_t(n));
    };
    if (name == "huge-text") {
        const QByteArray open = kind == "list" ? QByteArray(R"({"name":")") : QByteArray(R"({"title":")");
        body += head;
        body += open;
        fill('a', bytes - head.size() - tail.size() - open.size() - 2);
        body += "\"}";
        body += tail;
        return body;
    }
    if (name == "deep") {
        // As deep as the bytes allow; readers refuse past their depth.
        const QByteArray inner = kind == "list" ? QByteArray(R"({"name":)") : QByteArray();
        const QByteArray close = kind == "list" ? QByteArray("}") : QByteArray();
        const qsizetype depth = (bytes - head.size() - tail.size() - inner.size() - close.size()) / 2;
        body += head;
        body += inner;
        fill('[', depth);
        fill(']', depth);
        body += close;
        body += tail;
        return body;
    }
    if (name == "zeros")
        item = "0,";
    else if (name == "empty-objects")
        item = "{},";
    else
        item = kind == "list" ? QByteArray(R"({"name":"a"},)") : QByteArray(R"("a",)");
    const qsizetype n = (bytes - head.size() - tail.size()) / item.size();
    body += head;
    for (qsizetype i = 0; i < n; ++i)
        body += item;
    body.chop(1);
    body += tail;
    return body;
}

// Runs in its own process: builds the answer, reads it, prints the figures.
int measureOne(const QByteArray &kind, const QByteArray &name, qsizetype limit)
{
    malloc_trim(0);
    const long before = statusKb("VmRSS:");
    // The peak so far is the start-up's; from here on only this answer counts.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    QByteArray body = answer(kind, name, limit);
    const double answerMb = double(body.size()) / kMB;
    QString error;
    bool accepted = false;
    if (kind == "details") {
        accepted = MovieDetail::fromJsonBytes(body, &error).has_value();
    } else if (kind == "guide") {
        accepted = EpgModel::listFromJsonBytes(body, &error).has_value();
    } else {
        QList<ChannelMovie> records;
        accepted = ChannelMovie::readList(body, records, &error);
    }
    const long peak = statusKb("VmHWM:");
    const double growthMb = double(peak - before) / 1024.0;
    std::printf("%.3f %.3f %d\n", answerMb, growthMb, accepted ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--one"))
        return measureOne(args.at(2).toUtf8(), args.at(3).toUtf8(), args.at(4).toLongLong());

    qsizetype listBytes = HttpClient::bodyLimit(AnswerSize::List);
    const qsizetype at = args.indexOf(QStringLiteral("--list-mb"));
    if (at > 0 && at + 1 < args.size())
        listBytes = args.at(at + 1).toLongLong() * 1024 * 1024;
    const auto limitOf = [&](const QByteArray &kind) -> qsizetype {
        if (kind == "details")
            return HttpClient::bodyLimit(AnswerSize::Detail);
        if (kind == "guide")
            return HttpClient::bodyLimit(AnswerSize::Small);
        return listBytes;
    };

    double worst = 0;
    for (const Shape &shape : kShapes) {
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        one.start(app.applicationFilePath(), {QStringLiteral("--one"), QString::fromLatin1(shape.kind),
                                              QString::fromLatin1(shape.name),
                                              QString::number(limitOf(shape.kind))});
        if (!one.waitForFinished(-1) || one.exitCode() != 0) {
            std::printf("shape %s/%s failed to run\n", shape.kind, shape.name);
            worst = 1e9;
            continue;
        }
        const QList<QByteArray> figures = one.readAllStandardOutput().trimmed().split(' ');
        const double answerMb = figures.value(0).toDouble();
        const double growthMb = figures.value(1).toDouble();
        const double ratio = growthMb / (3 * answerMb + 50);
        worst = std::max(worst, ratio);
        std::printf("shape %s/%s answer-mb %.1f peak-growth-mb %.1f ratio %.2f %s\n", shape.kind, shape.name,
                    answerMb, growthMb, ratio, figures.value(2) == "1" ? "accepted" : "refused");
        std::fflush(stdout);
    }
    std::printf("worst ratio %.2f\n", worst);
    return worst <= 1 ? 0 : 1;
}
