/*
 * Looks for a screen's file in the built-in resources and puts "qrc" before its ":/" path to form
 * a URL. Answers are cached by name, misses included, so a name is searched for once per run.
 */
#include "browsescreenfinder.h"

#include <QDirIterator>
#include <QHash>

namespace orvane {

QString BrowseScreenFinder::url(const QString &name)
{
    static QHash<QString, QString> found;
    if (name.isEmpty())
        return {};
    if (const auto it = found.constFind(name); it != found.cend())
        return *it;
    QString result;
    const QString file = name + QStringLiteral(".qml");
    QDirIterator it(QStringLiteral(":/qt/qml/Orvane/qml/screens"), {file}, QDir::Files,
                    QDirIterator::Subdirectories);
    if (it.hasNext())
        result = QStringLiteral("qrc") + it.next();
    found.insert(name, result);
    return result;
}

} // namespace orvane
