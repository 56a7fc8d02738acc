#include "core/lineup/channelnumbers.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace orvane {

int ChannelNumbers::providerNumber(const QString &num)
{
    const QString text = num.trimmed();
    // Whole decimal digits only: "12" and 12 (held as "12") pass; "12.5",
    // "-3", "0x1F", "1e3" and the held "null" do not.
    if (text.isEmpty() || text.size() > 5
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    const int value = text.toInt();
    return value >= 1 && value <= kMaxNumber ? value : 0;
}

ChannelNumbers ChannelNumbers::build(const QList<ChannelLive> &records)
{
    // Each category's channels together, categories in the order first named,
    // channels in the list's order within them.
    QHash<QString, int> categoryRank;
    std::vector<int> order(size_t(records.size()));
    std::vector<int> rank(size_t(records.size()));
    for (int row = 0; row < records.size(); ++row) {
        const QString category = records.at(row).categoryId();
        auto found = categoryRank.constFind(category);
        if (found == categoryRank.cend())
            found = categoryRank.insert(category, int(categoryRank.size()));
        rank[size_t(row)] = found.value();
    }
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&rank](int a, int b) { return rank[size_t(a)] < rank[size_t(b)]; });

    ChannelNumbers out;
    out.m_numberOf.reserve(records.size());
    out.m_rowOf.reserve(records.size());
    std::vector<int> unnumbered;
    int highest = 0;
    for (int row : order) {
        const ChannelLive &channel = records.at(row);
        const QString id = channel.streamId();
        // A channel listed twice (in two categories) answers to its first number.
        if (id.isEmpty() || id == u"null" || out.m_numberOf.contains(id))
            continue;
        const int number = providerNumber(channel.num());
        if (number > 0 && !out.m_rowOf.contains(number)) {
            out.m_rowOf.insert(number, row);
            out.m_numberOf.insert(id, number);
            highest = std::max(highest, number);
        } else {
            unnumbered.push_back(row);
            // Held so a second listing of the channel is not numbered again.
            out.m_numberOf.insert(id, 0);
        }
    }
    int next = highest;
    for (int row : unnumbered) {
        if (next >= kMaxNumber)
            break;
        ++next;
        out.m_rowOf.insert(next, row);
        out.m_numberOf.insert(records.at(row).streamId(), next);
    }
    return out;
}

} // namespace orvane
