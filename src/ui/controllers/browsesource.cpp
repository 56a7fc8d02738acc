/*
 * Reads a state holder through its meta-object and turns it into a status and a list model for a
 * screen. attach connects the holder's notify signals to reread, which works everything out afresh
 * from the holder's current properties. Until componentComplete has run, reread does nothing, so a
 * half-configured object publishes no status or model. In the other direction, send finds a method
 * of the holder by name and calls it.
 */
#include "browsesource.h"
#include "holders.h"

#include "core/util/logging.h"

#include <QMetaMethod>

namespace orvane {

BrowseSource::BrowseSource(QObject *parent)
    : QObject(parent)
{
}

void BrowseSource::componentComplete()
{
    // Set before attach, because the reread at its end returns early without it. A holder handed
    // in directly wins over the name.
    m_complete = true;
    if (!m_holder && !m_holderName.isEmpty()) {
        QObject *found = Holders::find(this, m_holderName);
        if (!found)
            qCWarning(lcUi) << "no state holder named" << m_holderName;
        attach(found);
        return;
    }
    reread();
}

void BrowseSource::setHolder(QObject *holder)
{
    if (m_holder == holder)
        return;
    attach(holder);
}

void BrowseSource::setHolderName(const QString &name)
{
    if (m_holderName == name)
        return;
    // Only stored here. componentComplete and send look the name up, and only while no holder is
    // attached.
    m_holderName = name;
    Q_EMIT holderChanged();
}

void BrowseSource::setListState(const QString &state)
{
    if (m_listState == state)
        return;
    m_listState = state;
    reread();
}

void BrowseSource::setModelProperty(const QString &name)
{
    if (m_modelProperty == name)
        return;
    m_modelProperty = name;
    reread();
}

void BrowseSource::attach(QObject *holder)
{
    disconnect(m_stateConnection);
    disconnect(m_modelConnection);
    m_holder = holder;
    if (holder) {
        const QMetaObject *meta = holder->metaObject();
        const QMetaProperty state = meta->property(meta->indexOfProperty("state"));
        // The slot is found by its signature text, so renaming reread or giving it a parameter
        // needs the same change here, or the holder's updates no longer arrive.
        const QMetaMethod reread = metaObject()->method(metaObject()->indexOfSlot("reread()"));
        if (state.hasNotifySignal())
            m_stateConnection = connect(holder, state.notifySignal(), this, reread);
        const int modelIndex = meta->indexOfProperty(m_modelProperty.toUtf8().constData());
        // If both properties share one notify signal, a second connection would run reread, and so
        // emit published, twice for one change.
        if (modelIndex >= 0 && meta->property(modelIndex).hasNotifySignal()
            && meta->property(modelIndex).notifySignalIndex() != state.notifySignalIndex())
            m_modelConnection = connect(holder, meta->property(modelIndex).notifySignal(), this, reread);
    }
    Q_EMIT holderChanged();
    reread();
}

QString BrowseSource::stateName() const
{
    if (!m_holder)
        return {};
    const QMetaObject *meta = m_holder->metaObject();
    const QMetaProperty property = meta->property(meta->indexOfProperty("state"));
    const QVariant value = property.read(m_holder);
    // An enum gives its key, such as MovieSuccess, so enum and text states can both be compared by
    // their ending. A holder without a state property gives empty text.
    if (property.isEnumType())
        return QString::fromLatin1(property.enumerator().valueToKey(value.toInt()));
    return value.toString();
}

void BrowseSource::reread()
{
    if (!m_complete)
        return;
    // Error covers whatever is left, also a missing holder. With the list state "Success",
    // MovieLoading gives Loading, MovieSuccess gives List and MovieInitial gives Error.
    Status status = Error;
    const QString state = stateName();
    if (state.endsWith(QLatin1String("Loading")))
        status = Loading;
    else if (!m_listState.isEmpty() && state.endsWith(m_listState))
        status = List;

    QAbstractItemModel *model = nullptr;
    if (m_holder && !m_modelProperty.isEmpty())
        model = qvariant_cast<QAbstractItemModel *>(m_holder->property(m_modelProperty.toUtf8().constData()));
    // The model is replaced before the status is announced, so a screen reacting to List already
    // finds the list that goes with it.
    if (model != m_model) {
        m_model = model;
        Q_EMIT modelChanged();
    }
    const bool changed = status != m_status;
    m_status = status;
    if (changed)
        Q_EMIT statusChanged();
    Q_EMIT published();
}

bool BrowseSource::send(const QString &event, const QVariantList &arguments)
{
    // A screen may send its opening event before this object completed.
    if (!m_holder && !m_holderName.isEmpty())
        attach(Holders::find(this, m_holderName));
    if (!m_holder)
        return false;
    const QMetaObject *meta = m_holder->metaObject();
    // Starting at methodOffset leaves out inherited methods: an event must be declared in the
    // holder's own class. A method of the right name whose arguments do not convert is passed
    // over, and the search goes on.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != event.toUtf8() || method.parameterCount() != arguments.size())
            continue;
        // Conversion changes the values in place, so it works on a copy. The copy has to live
        // until the invoke, because args points into it.
        QVariantList converted = arguments;
        QGenericArgument args[10];
        bool ok = true;
        for (int p = 0; p < method.parameterCount() && p < 10; ++p) {
            QMetaType type = method.parameterMetaType(p);
            if (type == QMetaType::fromType<QVariant>()) {
                // QML functions take any value as it is.
                args[p] = QGenericArgument("QVariant", &converted[p]);
                continue;
            }
            // Enum parameters take the value as an int.
            if (!converted[p].convert(type) && !converted[p].convert(QMetaType::fromType<int>())) {
                ok = false;
                break;
            }
            args[p] = QGenericArgument(type.name(), converted[p].constData());
        }
        if (!ok)
            continue;
        // The direct connection runs the handler before send returns. Entries of args that were
        // not filled are empty and end the argument list.
        return method.invoke(m_holder, Qt::DirectConnection, args[0], args[1], args[2], args[3],
                             args[4], args[5], args[6], args[7], args[8], args[9]);
    }
    qCWarning(lcUi) << "state holder has no event" << event;
    return false;
}

} // namespace orvane
