#include "ui/shell/focusnavigator.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane {

namespace {

bool isFocusable(const QQuickItem *item)
{
    return item->activeFocusOnTab() && item->isVisible() && item->isEnabled()
        && item->width() > 0 && item->height() > 0;
}

void collect(QQuickItem *item, QList<QQuickItem *> &out)
{
    // A view whose model just changed (a tab chosen a moment ago) lays out
    // its tiles only before the next frame, and may count none and hide
    // until then: a key pressed sooner must still find them, so pending
    // layouts run now.
    item->ensurePolished();
    if (!item->isVisible())
        return;
    if (isFocusable(item))
        out.append(item);
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, out);
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The control that holds the focus may be a child of a focusable control (a
// text field inside a box): the outermost focusable one stands for it. Null
// when the focus rests on no control at all.
QQuickItem *controlHolding(QQuickItem *scope, QQuickItem *from)
{
    QQuickItem *origin = nullptr;
    for (auto *p = from; p && p != scope; p = p->parentItem())
        if (isFocusable(p))
            origin = p;
    return origin;
}

bool isAncestor(const QQuickItem *ancestor, const QQuickItem *item)
{
    for (auto *p = item; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

} // namespace

QQuickItem *FocusNavigator::findTarget(QQuickItem *scope, QQuickItem *from, Direction direction)
{
    if (!scope)
        return nullptr;
    QList<QQuickItem *> candidates;
    collect(scope, candidates);

    QQuickItem *origin = controlHolding(scope, from);
    if (!origin)
        return nullptr;

    const QRectF cur = sceneRect(origin);
    QQuickItem *best = nullptr;
    double bestScore = std::numeric_limits<double>::max();
    for (QQuickItem *cand : std::as_const(candidates)) {
        if (cand == origin || isAncestor(origin, cand) || isAncestor(cand, origin))
            continue;
        const QRectF r = sceneRect(cand);
        double major = 0; // gap along the direction
        double minor = 0; // offset of the centres across it
        bool ahead = false;
        bool inBeam = false;
        switch (direction) {
        case Right:
            ahead = r.center().x() > cur.center().x() + 0.5 && r.right() > cur.right() - 0.5;
            major = std::max(0.0, r.left() - cur.right());
            minor = r.center().y() - cur.center().y();
            inBeam = r.bottom() > cur.top() && r.top() < cur.bottom();
            break;
        case Left:
            ahead = r.center().x() < cur.center().x() - 0.5 && r.left() < cur.left() + 0.5;
            major = std::max(0.0, cur.left() - r.right());
            minor = r.center().y() - cur.center().y();
            inBeam = r.bottom() > cur.top() && r.top() < cur.bottom();
            break;
        case Down:
            ahead = r.center().y() > cur.center().y() + 0.5 && r.bottom() > cur.bottom() - 0.5;
            major = std::max(0.0, r.top() - cur.bottom());
            minor = r.center().x() - cur.center().x();
            inBeam = r.right() > cur.left() && r.left() < cur.right();
            break;
        case Up:
            ahead = r.center().y() < cur.center().y() - 0.5 && r.top() < cur.top() + 0.5;
            major = std::max(0.0, cur.top() - r.bottom());
            minor = r.center().x() - cur.center().x();
            inBeam = r.right() > cur.left() && r.left() < cur.right();
            break;
        }
        if (!ahead)
            continue;
        // Controls in line with the current one win over closer ones beside
        // it; among those, the gap counts far more than the sideways offset.
        const double score = (inBeam ? 0.0 : 1e9) + 13.0 * major * major + minor * minor;
        if (score < bestScore) {
            bestScore = score;
            best = cand;
        }
    }
    return best;
}

bool FocusNavigator::move(QQuickItem *scope, Direction direction)
{
    if (!scope || !scope->window())
        return false;
    QQuickItem *from = scope->window()->activeFocusItem();
    QQuickItem *target = nullptr;
    // A screen that holds the focus itself, with no control chosen yet, is
    // entered at its first control.
    if (!from || from == scope || !isAncestor(scope, from))
        return focusFirst(scope);
    target = findTarget(scope, from, direction);
    if (!target) {
        // The focus rests on a part of the screen that is no control (a
        // details screen still loading keeps it on its layout): the arrow
        // enters the screen at its first control instead of doing nothing.
        return !controlHolding(scope, from) && focusFirst(scope);
    }
    scrollIntoView(target);
    target->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

bool FocusNavigator::moveByKey(QQuickItem *scope, int key)
{
    switch (key) {
    case Qt::Key_Left: return move(scope, Left);
    case Qt::Key_Right: return move(scope, Right);
    case Qt::Key_Up: return move(scope, Up);
    case Qt::Key_Down: return move(scope, Down);
    default: return false;
    }
}

bool FocusNavigator::focusFirst(QQuickItem *scope)
{
    return focusFirstOf(scope, false);
}

bool FocusNavigator::focusFirstShown(QQuickItem *scope)
{
    return focusFirstOf(scope, true);
}

bool FocusNavigator::isShown(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->window())
        return false;
    const QRectF rect = sceneRect(item);
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        // Most of the control must be inside: a sliver at a view's edge
        // does not show the viewer where the focus is.
        if (p->clip() && sceneRect(p).intersected(rect).height() < rect.height() / 2)
            return false;
    }
    return true;
}

bool FocusNavigator::focusFirstOf(QQuickItem *scope, bool shownOnly)
{
    if (!scope)
        return false;
    QList<QQuickItem *> candidates;
    collect(scope, candidates);
    if (shownOnly)
        candidates.removeIf([](QQuickItem *item) { return !isShown(item); });
    QQuickItem *best = nullptr;
    QPointF bestPos;
    for (QQuickItem *cand : std::as_const(candidates)) {
        const QPointF p = sceneRect(cand).topLeft();
        if (!best || p.y() < bestPos.y() - 0.5 || (std::abs(p.y() - bestPos.y()) <= 0.5 && p.x() < bestPos.x())) {
            best = cand;
            bestPos = p;
        }
    }
    if (!best)
        return false;
    scrollIntoView(best);
    best->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

void FocusNavigator::scrollIntoView(QQuickItem *item)
{
    // The focus frame is drawn around the control: a view that stopped at the
    // control's own edge would cut the frame the viewer looks for.
    const double frame = item->property("showFocusFrame").toBool() ? item->property("focusFrameWidth").toDouble() : 0.0;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        auto *content = p->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const QRectF r = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const auto adjust = [&](const char *prop, double start, double end, double viewSize,
                                double originProp, double contentSize, double marginBefore, double marginAfter) {
            const double pos = p->property(prop).toDouble();
            const auto wanted = [&](double from, double to) {
                if (from - originProp < pos)
                    return from - originProp;
                if (to - originProp > pos + viewSize)
                    return to - originProp - viewSize;
                return pos;
            };
            const double bare = wanted(start, end);
            // The frame's margin never scrolls the view past its ends; the
            // control itself still comes in as far as it must.
            const double first = -marginBefore;
            const double last = std::max(first, contentSize + marginAfter - viewSize);
            const double next = std::clamp(wanted(start - frame, end + frame), std::min(first, bare),
                                           std::max(last, bare));
            if (next != pos)
                p->setProperty(prop, next);
        };
        // contentX/Y are measured from originX/Y in views that insert at the top.
        adjust("contentY", r.top(), r.bottom(), p->height(), p->property("originY").toDouble(),
               p->property("contentHeight").toDouble(), p->property("topMargin").toDouble(),
               p->property("bottomMargin").toDouble());
        adjust("contentX", r.left(), r.right(), p->width(), p->property("originX").toDouble(),
               p->property("contentWidth").toDouble(), p->property("leftMargin").toDouble(),
               p->property("rightMargin").toDouble());
    }
}

void FocusNavigator::reveal(QQuickItem *focused)
{
    // The outermost control around the focus stands for it (a text field
    // inside its box), as it does for the arrows.
    QQuickItem *control = nullptr;
    for (QQuickItem *p = focused; p; p = p->parentItem())
        if (isFocusable(p))
            control = p;
    if (control)
        scrollIntoView(control);
}

bool SelectKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Select) {
            QKeyEvent translated(key->type(), Qt::Key_Return, key->modifiers(),
                                 QStringLiteral("\r"), key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(watched, &translated);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvane
