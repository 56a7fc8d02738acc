/*
 * Finds state holders among the QML singletons and reduces one to a status word and a count.
 * HolderWatcher gets its holder from setHolder or by name, and both ways end in follow, which
 * swaps the connections and calls refresh. refresh reads the holder anew through statusOf and
 * countOf and then emits changed.
 */
#include "holders.h"

#include "core/util/logging.h"

#include <QAbstractItemModel>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QVariantList>

namespace orvane {

QObject *Holders::find(const QString &name) const
{
    return find(const_cast<Holders *>(this), name);
}

QObject *Holders::find(QObject *context, const QString &name)
{
    // The singleton belongs to an engine, and the context object supplies it; an object without a
    // QML engine gets null.
    QQmlEngine *engine = qmlEngine(context);
    if (!engine || name.isEmpty())
        return nullptr;
    const int typeId = qmlTypeId("Orvane", 1, 0, name.toUtf8().constData());
    if (typeId < 0)
        return nullptr;
    return engine->singletonInstance<QObject *>(typeId);
}

HolderWatcher::HolderWatcher(QObject *parent)
    : QObject(parent)
{
}

void HolderWatcher::setHolderName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    // Before completion the name is only kept for componentComplete. Afterwards it replaces the
    // current holder at once, with null if nothing has that name.
    if (m_complete)
        follow(Holders::find(this, m_name));
    Q_EMIT holderChanged();
}

void HolderWatcher::setHolder(QObject *holder)
{
    if (holder == m_holder)
        return;
    follow(holder);
    Q_EMIT holderChanged();
}

void HolderWatcher::componentComplete()
{
    m_complete = true;
    // A holder handed in earlier wins over the name. If the name finds nothing, follow still runs
    // with null and publishes "initial" and 0.
    if (!m_holder && !m_name.isEmpty()) {
        QObject *found = Holders::find(this, m_name);
        if (!found)
            qCDebug(lcUi) << "no state holder named" << m_name;
        follow(found);
    }
}

void HolderWatcher::follow(QObject *holder)
{
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_holder = holder;
    if (holder) {
        const QMetaObject *meta = holder->metaObject();
        const int slot = metaObject()->indexOfSlot("refresh()");
        // Signals are matched by their full signature, so a stateChanged that takes a parameter is
        // not followed. A holder may lack some of the three.
        for (const char *signal : {"stateChanged()", "countChanged()", "categoriesChanged()"}) {
            const int index = meta->indexOfSignal(signal);
            if (index >= 0)
                m_connections << QMetaObject::connect(holder, index, this, slot);
        }
    }
    refresh();
}

QString HolderWatcher::statusOf(const QObject *holder)
{
    if (!holder)
        return QStringLiteral("initial");
    const QMetaObject *meta = holder->metaObject();
    const int index = meta->indexOfProperty("state");
    if (index < 0)
        return QStringLiteral("initial");
    const QMetaProperty property = meta->property(index);
    const QVariant value = property.read(holder);
    QString key;
    if (property.isEnumType())
        key = QString::fromLatin1(property.enumerator().valueToKey(value.toInt()));
    else
        key = value.toString();
    // Only the ending counts: a key such as CategoriesSuccess gives "success", and an unknown or
    // empty one falls through to "initial".
    if (key.endsWith(QLatin1String("Loading")))
        return QStringLiteral("loading");
    if (key.endsWith(QLatin1String("Success")))
        return QStringLiteral("success");
    return QStringLiteral("initial");
}

int HolderWatcher::countOf(const QObject *holder)
{
    if (!holder)
        return 0;
    // A valid count property wins, even at 0. Otherwise categories is tried as a model, then as an
    // object that turns out to be one, then as a plain list.
    const QVariant count = holder->property("count");
    if (count.isValid())
        return count.toInt();
    const QVariant categories = holder->property("categories");
    if (auto *model = categories.value<QAbstractItemModel *>())
        return model->rowCount();
    if (auto *object = categories.value<QObject *>())
        if (auto *model = qobject_cast<QAbstractItemModel *>(object))
            return model->rowCount();
    if (categories.canConvert<QVariantList>())
        return int(categories.toList().size());
    return 0;
}

void HolderWatcher::refresh()
{
    // Every publish counts, also one equal to the last.
    m_status = statusOf(m_holder);
    // Outside "success" the count drops to 0, so a reload does not keep showing the earlier
    // number.
    m_count = m_status == QLatin1String("success") ? countOf(m_holder) : 0;
    Q_EMIT changed();
}

} // namespace orvane
