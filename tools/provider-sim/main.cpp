// orvane-provider-sim: a local provider for demos, manual testing and benchmarks.
#include "providersim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;
using orvane::sim::Fault;
using orvane::sim::ProviderSim;

// Reads the options, sets up one simulator from them, then either prints a single answer or
// listens until the process ends. A bad option value ends with 2 and a message on stderr, a port
// that cannot be opened with 1, and a finished --print with 0.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"orvane-provider-sim"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Local player_api.php provider: catalogue, server-name directory, live/movie/episode "
        "streams and pictures, with faults on demand. Listens on 127.0.0.1 only."_s);
    parser.addHelpOption();
    const QCommandLineOption port(u"port"_s, u"Port to listen on (0: any free port)."_s, u"P"_s, u"0"_s);
    const QCommandLineOption catalogue(u"catalogue"_s, u"JSON catalogue fixture (default: the built-in demo)."_s, u"FILE"_s);
    const QCommandLineOption generate(u"generate"_s, u"Generated catalogue: N movies, N series, N live channels."_s, u"N"_s);
    const QCommandLineOption print(u"print"_s, u"Write ACTION's answer (\"login\", a catalogue action, or \"xmltv\" for the guide) to stdout and exit."_s, u"ACTION"_s);
    const QCommandLineOption query(u"query"_s, u"Extra query for --print, e.g. category_id=10."_s, u"QUERY"_s);
    const QCommandLineOption media(u"media"_s, u"Folder with the generated media."_s, u"DIR"_s);
    const QCommandLineOption user(u"user"_s, u"User name (default demo)."_s, u"USER"_s, u"demo"_s);
    const QCommandLineOption password(u"password"_s, u"Password (default demo)."_s, u"PASSWORD"_s, u"demo"_s);
    const QCommandLineOption fault(u"fault"_s,
        u"Misbehave for an action (login, directory, get_vod_streams, ...) or a path prefix "
        "(/movie/, /series/, /live/, /hls/, /images/, /timeshift/, xmltv): KEY:status=500, KEY:delay=MS, "
        "KEY:rate=KB (a second), KEY:bps=BYTES (a second), "
        "KEY:body=garbage|truncated|empty|wrongkind|drop|endless|stall|absurdlength|deepnest|longcomment, "
        "combined as KEY:status=500,delay=200. "
        "Repeatable."_s, u"FAULT"_s);
    const QCommandLineOption movedTo(u"moved-to"_s, u"The directory answers this provider address for \"demo\"."_s, u"URL"_s);
    const QCommandLineOption generateGuide(u"generate-guide"_s,
        u"xmltv.php serves a generated guide of CHANNELS channels over DAYS days from yesterday, "
        "written as --generate-guide CHANNELS DAYS (ids gen.<stream id> as --generate makes them, "
        "some in other letter case, every 20th unknown). Without it: the catalogue's own guide ids, three days from yesterday."_s,
        u"CHANNELS"_s);
    const QCommandLineOption guideGzip(u"guide-gzip"_s,
        u"Serve xmltv.php compressed: \"file\" (a gzip body, no Content-Encoding) or \"encoding\" "
        "(Content-Encoding: gzip)."_s, u"HOW"_s);
    const QCommandLineOption timezone(u"timezone"_s,
        u"The provider's zone (an IANA name such as Europe/Paris), named in the login answer; "
        "archive addresses (/timeshift/...) give their start in it. Default: this system's zone."_s,
        u"NAME"_s);
    // An option takes a single value, so the second number of "--generate-guide 2000 7" arrives as
    // a positional argument and is read from there.
    parser.addPositionalArgument(u"DAYS"_s, u"Days of --generate-guide."_s, u"[DAYS]"_s);
    parser.addOptions({port, catalogue, generate, print, query, media, user, password, fault, movedTo,
                       generateGuide, guideGzip, timezone});
    // Exits by itself on --help or an unknown option, so the code below sees only a command line
    // that parsed.
    parser.process(app);

    QTextStream err(stderr);
    ProviderSim sim;
    sim.setCredentials(parser.value(user), parser.value(password));
    // Without this option the demo catalogue loaded by the constructor stays in use.
    if (parser.isSet(catalogue) && !sim.loadCatalogueFile(parser.value(catalogue))) {
        err << "cannot read the catalogue " << parser.value(catalogue) << " as a JSON object\n";
        return 2;
    }
    if (parser.isSet(generate)) {
        bool ok = false;
        const int n = parser.value(generate).toInt(&ok);
        if (!ok || n < 0) {
            err << "--generate needs a number\n";
            return 2;
        }
        // Runs after the fixture was loaded and replaces it, so --generate wins when both options
        // are given.
        sim.generate(n);
    }
    if (parser.isSet(generateGuide)) {
        bool ok = false;
        const int channels = parser.value(generateGuide).toInt(&ok);
        bool daysOk = false;
        // With DAYS left out, value(0) gives an empty string, toInt fails and the check below
        // reports it. CHANNELS may be 0, but DAYS must lie between 1 and 60.
        const int days = parser.positionalArguments().value(0).toInt(&daysOk);
        if (!ok || channels < 0 || !daysOk || days < 1 || days > 60) {
            err << "--generate-guide needs CHANNELS and DAYS (1 to 60), as --generate-guide 2000 7\n";
            return 2;
        }
        sim.setGeneratedGuide(channels, days);
    }
    if (parser.isSet(guideGzip)) {
        const QString how = parser.value(guideGzip);
        if (how == u"file")
            sim.setGuideGzip(ProviderSim::GuideGzip::File);
        else if (how == u"encoding")
            sim.setGuideGzip(ProviderSim::GuideGzip::Encoding);
        else {
            err << "--guide-gzip needs \"file\" or \"encoding\"\n";
            return 2;
        }
    }
    if (parser.isSet(timezone) && !sim.setTimeZone(parser.value(timezone).toUtf8())) {
        err << "--timezone needs a zone this system knows, such as Europe/Paris or UTC\n";
        return 2;
    }
    // A relative folder is resolved against the directory the program was started in.
    if (parser.isSet(media))
        sim.setMediaDir(QFileInfo(parser.value(media)).absoluteFilePath());
    // Each --fault goes in under its own key; when a key is repeated, the last one replaces those
    // before it. The first bad one ends the program.
    for (const QString &option : parser.values(fault)) {
        QString key;
        Fault f;
        if (!orvane::sim::parseFaultOption(option, &key, &f)) {
            err << "bad --fault " << option << " (expected KEY:status=N,delay=MS,rate=KB,body=KIND)\n";
            return 2;
        }
        sim.setFault(key, f);
    }
    if (parser.isSet(movedTo)) {
        const QUrl url(parser.value(movedTo));
        // A text such as "provider/path" is a valid relative URL, so the scheme has to be checked
        // as well.
        if (!url.isValid() || url.scheme().isEmpty()) {
            err << "--moved-to needs an address such as http://127.0.0.1:8081\n";
            return 2;
        }
        sim.setMovedTo(url);
    }

    bool portOk = false;
    // The default "0" passes and leaves the choice of port to the system. toUInt refuses "-1", and
    // the upper limit makes the later cast to quint16 lossless.
    const uint p = parser.value(port).toUInt(&portOk);
    if (!portOk || p > 65535) {
        err << "--port needs a number from 0 to 65535\n";
        return 2;
    }

    // Comes after all the set-up, so the printed answer reflects the catalogue, credentials and
    // zone chosen above. Nothing listens yet, so addresses in the answer carry no port. Faults
    // play no part, since they are applied to HTTP replies only.
    if (parser.isSet(print)) {
        // "xmltv": the guide xmltv.php serves, uncompressed.
        const QByteArray answer = parser.value(print) == u"xmltv"
            ? sim.guideBody()
            : sim.answerFor(parser.value(print), parser.value(query));
        // Written by size as raw bytes, with no newline added, so the output is exactly the
        // answer's body.
        std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
        std::fflush(stdout);
        return 0;
    }

    if (!sim.start(quint16(p))) {
        err << "cannot listen on 127.0.0.1:" << p << "\n";
        return 1;
    }
    // With --port 0 this line is how a calling script learns the port that was picked. The flush
    // matters when stdout is a pipe, where the line would otherwise sit in the buffer while the
    // event loop runs.
    std::printf("listening %s\n", sim.baseUrl().toString().toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}
