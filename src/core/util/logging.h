#pragma once

#include <QLoggingCategory>

// One category per module. Debug lines carry the fixed English labels the
// product uses for diagnosis; request and stream addresses never reach them.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcApi)
Q_DECLARE_LOGGING_CATEGORY(lcLocale)
Q_DECLARE_LOGGING_CATEGORY(lcState)
Q_DECLARE_LOGGING_CATEGORY(lcUtil)
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace orvane {
// Replaces the user name and password in anything that looks like a stream or
// request address ("/user/pass/…", "username=…&password=…", "//user:pass@host")
// so that a line can be logged safely.
QString redactSecrets(const QString &text);

// Replaces every occurrence of each secret (a user name, a password) in text,
// as it stands and in each percent-encoded form an address may carry it in,
// then applies redactSecrets as a second line. Empty secrets are skipped.
QString redactValues(QString text, const QStringList &secrets);
}
