#pragma once
// What the benchmarks that time the interface thread share: its CPU time, the
// median of the runs, and the provider simulator in a process of its own.

#include "core/api/localeapi.h"
#include "core/models/usermodel.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace orvane::bench {

// CPU time of the calling thread so far.
inline qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The upper median (0 for no runs).
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Starts the simulator beside this program with `arguments` (a free port is
// added) and stores the account "demo" signs in with there, as a provider in a
// process of its own would be reached. Its address; empty when it did not start.
inline QUrl startProvider(QProcess &provider, QStringList arguments)
{
    provider.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/orvane-provider-sim"));
    provider.setArguments(arguments << QStringLiteral("--port") << QStringLiteral("0"));
    provider.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    provider.start();
    QUrl base;
    while (base.isEmpty() && provider.waitForReadyRead(30000)) {
        const QByteArray line = provider.readLine().trimmed();
        if (line.startsWith("listening "))
            base = QUrl(QString::fromUtf8(line.mid(10)));
    }
    if (base.isEmpty()) {
        std::fprintf(stderr, "the provider simulator did not start (%s)\n", qPrintable(provider.program()));
        return {};
    }
    const auto account = UserModel::fromJson(
        QJsonObject{{"user_info", QJsonObject{{"username", "demo"}, {"password", "demo"}}},
                    {"server_info", QJsonObject{}}},
        base.toString(), QString());
    LocaleApi().saveUser(*account);
    return base;
}

} // namespace orvane::bench
