#pragma once

#include "core/models/channellive.h"

#include <QHash>
#include <QList>
#include <QString>

namespace orvane {

// The number each live channel of an account answers to, for zapping by
// digits. Built from the account's whole live list as the provider sends it:
// a channel keeps the provider's "num" when it is a whole number from 1 to
// 99999 that no earlier channel holds; every other channel is numbered on
// from the highest such number, in the list's order with each category's
// channels together (categories in the order the list first names them). A
// provider without numbers thus gives the positions 1, 2, 3… The same list
// always gives the same numbers; neither the viewer's lineup nor the
// categories screen changes them. A channel without a stream id has none.
class ChannelNumbers
{
public:
    static constexpr int kMaxNumber = 99999;

    [[nodiscard]] static ChannelNumbers build(const QList<ChannelLive> &records);

    // 0 when the channel has no number.
    [[nodiscard]] int numberOf(const QString &streamId) const { return m_numberOf.value(streamId, 0); }
    // The row of the built list answering to the number; -1 for none.
    [[nodiscard]] int rowOf(int number) const { return m_rowOf.value(number, -1); }
    [[nodiscard]] qsizetype size() const { return m_rowOf.size(); }

    // The provider's number as a zapping number: 0 when it is not one.
    [[nodiscard]] static int providerNumber(const QString &num);

private:
    QHash<QString, int> m_numberOf;
    QHash<int, int> m_rowOf;
};

} // namespace orvane
