#pragma once
// Walks a screen the way a remote control does: from the focus the screen
// starts with, every arrow from every control reached so far (breadth first),
// checking each landing; then Enter on one control of each kind, and Back out.
// What a viewer would call broken is reported as a problem: a focus on
// nothing, on a wrapper that ignores Enter, on a hidden or disabled item, on
// another screen; a control on view that no arrow reaches; Enter that leaves
// the screen and, on coming back, no control with the focus. Where the focus
// lands is also looked at once the screen has settled: the control, with its
// focus frame, wholly inside the window and inside every view that clips it,
// its text not elided away, and no other control on view over it.

#include "ui/shell/focusnavigator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <utility>

namespace orvane::testing {

struct FocusWalk
{
    QQuickWindow *window{nullptr};
    // The screen (or open dialog) whose controls are walked; asked anew, since
    // a screen may hand the focus to a dialog of its own.
    std::function<QQuickItem *()> scope;
    // The current screen of the navigation stack.
    std::function<QQuickItem *()> screen;
    // Items that may hold the focus without being a control: a key listener
    // that brings hidden controls back.
    QStringList keySinks;
    // Controls whose Enter is not pressed (signing out, an outside browser).
    QStringList noEnter;
    // Controls that close the screen: reached, but not pressed (Back is).
    QStringList closers{QStringLiteral("backButton")};
    // The walk stops widening beyond this many controls (long grids).
    int maxControls{48};
    // Back closes a dialog instead of the screen.
    bool backClosesDialog{false};
    // The first screen of the navigation history: Back stays.
    bool rootScreen{false};

    int reached{0};
    int reacting{0};
    int deadEnds{0};
    // Controls found cut, elided away or under another control.
    int unseen{0};
    QStringList problems;
    // Controls looked at once the screen settled around them, and the
    // overlaps already told: each is told once per walk.
    QSet<QQuickItem *> looked;
    QSet<QString> told;

    static QString describe(QQuickItem *item)
    {
        if (!item)
            return QStringLiteral("nothing");
        QString name = item->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(item->metaObject()->className());
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (!p->objectName().isEmpty()) {
                name += QStringLiteral(" in ") + p->objectName();
                break;
            }
        }
        return name;
    }

    // A control's identity for the walk: a view that rebuilds its tiles
    // (a tab switched back) makes new items for the same controls.
    static QString identity(QQuickItem *item)
    {
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QStringLiteral("%1@%2,%3,%4,%5").arg(item->objectName()).arg(qRound(r.x())).arg(qRound(r.y()))
            .arg(qRound(r.width())).arg(qRound(r.height()));
    }

    static QRectF sceneRect(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // What the viewer must see of a focused control: the control and the
    // frame drawn around it while it has the focus.
    static QRectF drawnRect(const QQuickItem *item)
    {
        const qreal frame = item->property("showFocusFrame").toBool()
            ? item->property("focusFrameWidth").toReal() : 0.0;
        return item->mapRectToScene(QRectF(-frame, -frame, item->width() + 2 * frame, item->height() + 2 * frame));
    }

    // One pixel of the layout, in window pixels: the interface is drawn
    // scaled to the window, and a rounding there is no fault.
    [[nodiscard]] qreal layoutPixel() const
    {
        const QQuickItem *s = screen ? screen() : nullptr;
        return s && s->width() > 0 ? std::max(1.0, sceneRect(s).width() / s->width()) : 1.0;
    }

    static QString edgesCrossed(const QRectF &outer, const QRectF &inner, qreal slack)
    {
        QStringList edges;
        if (inner.top() < outer.top() - slack)
            edges << QStringLiteral("top");
        if (inner.bottom() > outer.bottom() + slack)
            edges << QStringLiteral("bottom");
        if (inner.left() < outer.left() - slack)
            edges << QStringLiteral("left");
        if (inner.right() > outer.right() + slack)
            edges << QStringLiteral("right");
        return edges.join(u'/');
    }

    static QString where(const QRectF &r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(qRound(r.x())).arg(qRound(r.y())).arg(qRound(r.width()))
            .arg(qRound(r.height()));
    }

    // A text of the control that is there but shows the viewer nothing: cut
    // down to the ellipsis or to no room at all. Texts of a control nested
    // inside belong to that control.
    static QString elidedAway(QQuickItem *item)
    {
        for (QQuickItem *child : item->childItems()) {
            if (!child->isVisible() || isControl(child))
                continue;
            if (child->inherits("QQuickText")) {
                const QString full = child->property("text").toString();
                if (!full.trimmed().isEmpty() && child->property("truncated").toBool()) {
                    const QFontMetricsF metrics(child->property("font").value<QFont>());
                    if (child->property("contentWidth").toReal() <= metrics.horizontalAdvance(QChar(0x2026)) + 0.5)
                        return full;
                }
            }
            if (const QString text = elidedAway(child); !text.isEmpty())
                return text;
        }
        return {};
    }

    // Whether the viewer sees the whole of a focused control once the screen
    // has settled: inside the window, inside every view that clips it (a
    // list scrolls to bring it in), its frame included, its texts readable.
    [[nodiscard]] QString viewFault(QQuickItem *item) const
    {
        const qreal slack = layoutPixel();
        const QRectF drawn = drawnRect(item);
        const QRectF inWindow(0, 0, window->width(), window->height());
        if (!inWindow.isEmpty() && !edgesCrossed(inWindow, drawn, slack).isEmpty())
            return QStringLiteral("%1 is cut by the window's %2 edge (%3 in a %4x%5 window)")
                .arg(describe(item), edgesCrossed(inWindow, drawn, slack), where(drawn))
                .arg(window->width()).arg(window->height());
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (!p->clip())
                continue;
            const QRectF area = sceneRect(p);
            if (!edgesCrossed(area, drawn, slack).isEmpty())
                return QStringLiteral("%1 is cut by the %2 edge of %3 (%4 in %5)")
                    .arg(describe(item), edgesCrossed(area, drawn, slack), describe(p), where(drawn), where(area));
        }
        if (const QString text = elidedAway(item); !text.isEmpty())
            return QStringLiteral("the text \"%1\" of %2 is elided to nothing").arg(text, describe(item));
        return {};
    }

    // Controls on view whose areas cross, each pair told once. A control
    // that holds another inside it (a row with its own button) draws that
    // one on itself by design: only controls that are not nested count, and
    // edges that touch within a layout pixel do not.
    [[nodiscard]] QStringList overlaps(const QList<QQuickItem *> &controls)
    {
        QStringList out;
        const qreal slack = layoutPixel();
        for (int i = 0; i < controls.size(); ++i) {
            for (int j = i + 1; j < controls.size(); ++j) {
                QQuickItem *a = controls.at(i);
                QQuickItem *b = controls.at(j);
                if (isInside(a, b) || isInside(b, a))
                    continue;
                const QRectF common = sceneRect(a).intersected(sceneRect(b));
                if (common.width() <= slack || common.height() <= slack)
                    continue;
                QString pair = describe(a) + QStringLiteral(" overlaps ") + describe(b);
                if (told.contains(pair))
                    continue;
                told.insert(pair);
                out << QStringLiteral("%1 (%2 and %3)").arg(pair, where(sceneRect(a)), where(sceneRect(b)));
            }
        }
        return out;
    }

    // Where every control on view is, and how much of the focused one shows:
    // a screen still moving (a list scrolling, a page sliding or fading in)
    // changes it from one frame to the next.
    [[nodiscard]] QList<qreal> layoutState() const
    {
        QList<qreal> state;
        const auto add = [&state](const QRectF &r) { state << r.x() << r.y() << r.width() << r.height(); };
        for (QQuickItem *control : shownControls())
            add(sceneRect(control));
        if (QQuickItem *item = focused()) {
            add(sceneRect(item));
            qreal opacity = 1;
            for (QQuickItem *p = item; p; p = p->parentItem())
                opacity *= p->opacity();
            state << opacity;
        }
        return state;
    }

    // Waits for the screen to come to rest: two frames in a row that leave
    // it as the frame before did. Animations advance frame by frame, so one
    // still running shows as a change; a frame is asked for each time, so a
    // screen at rest answers at once. False when it still moves at the bound.
    bool settleView(int boundMs = 5000) const
    {
        int frames = 0;
        QObject counter;
        QObject::connect(window, &QQuickWindow::afterAnimating, &counter, [&frames] { ++frames; });
        const QDeadlineTimer deadline(boundMs);
        QList<qreal> last = layoutState();
        for (int calm = 0; calm < 2;) {
            const int before = frames;
            window->update();
            if (!QTest::qWaitFor([&] { return frames > before; }, int(deadline.remainingTime())))
                return false;
            QList<qreal> now = layoutState();
            calm = now == last ? calm + 1 : 0;
            last = std::move(now);
        }
        return true;
    }

    // Looks at a control the focus landed on, once per control and walk.
    // Returns the control that holds the focus afterwards: the same one, or
    // the one a view made anew while it settled (null when none did).
    QQuickItem *lookAt(QQuickItem *item, const QString &arrival)
    {
        if (!item || !isControl(item) || keySinks.contains(item->objectName()) || looked.contains(item))
            return item;
        looked.insert(item);
        const QString described = describe(item);
        const QPointer<QQuickItem> held(item);
        if (!settleView()) {
            ++unseen;
            problems << QStringLiteral("%1: the screen is still moving around %2").arg(arrival, described);
            return held ? held.data() : focused();
        }
        // A view may have made its tiles anew while it settled: the control
        // that holds the focus now stands for the one that went.
        if (!held) {
            item = focused();
            if (!item || !isControl(item) || looked.contains(item))
                return item;
            looked.insert(item);
        }
        // A view that rebuilt its tiles offers the same control anew.
        const QString fault = viewFault(item);
        if (!fault.isEmpty() && !told.contains(fault)) {
            told.insert(fault);
            ++unseen;
            problems << QStringLiteral("%1: %2").arg(arrival, fault);
        }
        const QStringList crossing = overlaps(shownControls());
        unseen += int(crossing.size());
        problems << crossing;
        return item;
    }

    static bool isInside(QQuickItem *item, QQuickItem *ancestor)
    {
        for (QQuickItem *p = item; p; p = p->parentItem())
            if (p == ancestor)
                return true;
        return false;
    }

    static bool isControl(QQuickItem *item)
    {
        return item && item->activeFocusOnTab();
    }

    // A control the viewer sees and can use, inside the walked scope.
    [[nodiscard]] QString landingFault(QQuickItem *item) const
    {
        if (!item)
            return QStringLiteral("the focus is on nothing");
        if (!isInside(item, scope()))
            return QStringLiteral("the focus left the screen for ") + describe(item);
        if (keySinks.contains(item->objectName()))
            return {};
        if (!isControl(item))
            return QStringLiteral("the focus is on a wrapper, ") + describe(item);
        if (!item->isEnabled())
            return QStringLiteral("the focus is on a disabled control, ") + describe(item);
        if (item->width() <= 0 || item->height() <= 0)
            return QStringLiteral("the focus is on a control without size, ") + describe(item);
        if (!FocusNavigator::isShown(item))
            return QStringLiteral("the focus is on a hidden control, ") + describe(item);
        return {};
    }

    // The controls that react to Enter and are on view now.
    [[nodiscard]] QList<QQuickItem *> shownControls() const
    {
        QList<QQuickItem *> out;
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (isControl(item) && item->isEnabled() && item->width() > 0 && item->height() > 0
                && FocusNavigator::isShown(item))
                out.append(item);
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        if (QQuickItem *s = scope())
            collect(s);
        return out;
    }

    // What a key set off is done once a frame has been made after it: the
    // views lay out (and make their delegates) before each frame, and calls
    // queued for later run while it is awaited. A loaded machine draws late,
    // not wrong: waiting for the frame, not for a time, keeps the walk true there.
    void settle() const
    {
        QCoreApplication::processEvents();
        int frames = 0;
        QObject counter;
        QObject::connect(window, &QQuickWindow::afterAnimating, &counter, [&frames] { ++frames; });
        window->update();
        (void)QTest::qWaitFor([&] { return frames > 0; }, 2000);
        QCoreApplication::processEvents();
    }
    void press(Qt::Key key) const
    {
        QTest::keyClick(window, key);
        settle();
    }
    [[nodiscard]] QQuickItem *focused() const { return window->activeFocusItem(); }

    // Puts the focus back on `item`: directly while it is on view, else by
    // the keys that reached it from the start (a view may have rebuilt it:
    // then what those keys reach now stands for it). Returns the item
    // focused, or null when the keys lead elsewhere.
    QQuickItem *restore(QQuickItem *start, QQuickItem *item, const QList<Qt::Key> &path) const
    {
        if (item && item != start && item->isVisible() && FocusNavigator::isShown(item)) {
            item->forceActiveFocus(Qt::OtherFocusReason);
            settle();
            if (focused() == item)
                return item;
        }
        if (!start)
            return nullptr;
        start->forceActiveFocus(Qt::OtherFocusReason);
        // A screen that holds the focus itself: the control it remembers
        // inside gives it up, level by level.
        for (int i = 0; i < 8 && focused() != start && focused() && isInside(focused(), start); ++i)
            focused()->setFocus(false);
        settle();
        for (Qt::Key key : path)
            press(key);
        if (item)
            return focused() == item ? item : nullptr;
        return focused() != start && landingFault(focused()).isEmpty() ? focused() : nullptr;
    }

    // Returns false when the walk found problems; `problems` says which.
    bool run()
    {
        problems.clear();
        reached = reacting = deadEnds = 0;
        QQuickItem *const home = screen();
        const QPointer<QQuickItem> start = focused();
        if (!start || !isInside(start, scope())) {
            problems << QStringLiteral("the screen starts with the focus on ") + describe(start);
            return false;
        }
        looked.clear();
        told.clear();
        unseen = 0;
        lookAt(start, QStringLiteral("at the start"));
        const QList<QQuickItem *> shown = shownControls();
        const QList<QPointer<QQuickItem>> onView(shown.begin(), shown.end());
        reacting = int(onView.size());

        // The screen itself may hold the focus at first; the first arrow enters it.
        QList<QPointer<QQuickItem>> order{start};
        QList<QString> labels{describe(start)};
        QList<QList<Qt::Key>> pathOf{{}};
        QSet<QString> seen{identity(start)};
        QSet<QQuickItem *> seenItems{start};
        const Qt::Key arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
        for (int i = 0; i < order.size() && order.size() <= maxControls; ++i) {
            const QList<Qt::Key> path = pathOf.at(i);
            for (Qt::Key key : arrows) {
                QQuickItem *from = restore(start, order.at(i), path);
                if (!from) {
                    QStringList keys;
                    for (Qt::Key k : path)
                        keys << keyName(k);
                    problems << QStringLiteral("%1 cannot be reached again (%2 lead to %3)")
                                    .arg(labels.at(i), keys.join(u' '), describe(focused()));
                    break;
                }
                order[i] = from;
                press(key);
                if (screen() != home) {
                    problems << QStringLiteral("an arrow from %1 left the screen").arg(labels.at(i));
                    return false;
                }
                QQuickItem *to = focused();
                seenItems.insert(to);
                const QString fault = landingFault(to);
                if (!fault.isEmpty()) {
                    ++deadEnds;
                    problems << QStringLiteral("%1 from %2: %3").arg(keyName(key), labels.at(i), fault);
                    continue;
                }
                to = lookAt(to, QStringLiteral("%1 from %2").arg(keyName(key), labels.at(i)));
                if (to && !seen.contains(identity(to))) {
                    seen.insert(identity(to));
                    order.append(to);
                    labels.append(describe(to));
                    pathOf.append(path + QList<Qt::Key>{key});
                }
            }
        }
        reached = int(order.size()) - (start && isControl(start) ? 0 : 1);
        if (order.size() <= maxControls) {
            // A view that rebuilt its tiles during the walk was walked anew.
            for (const QPointer<QQuickItem> &control : onView)
                if (control && !seenItems.contains(control) && !seen.contains(identity(control)))
                    problems << QStringLiteral("no arrow reaches ") + describe(control);
        }

        // Enter on one control of each kind: what it opens is closed with
        // Back, and the focus is then on that control again (or, when the
        // screen rebuilt it, on one of the same kind).
        QSet<QString> kinds;
        for (int i = 0; i < order.size(); ++i) {
            const QPointer<QQuickItem> control = order.at(i);
            if (!control || !isControl(control) || keySinks.contains(control->objectName()))
                continue;
            const QString kind = control->objectName();
            if (noEnter.contains(kind) || closers.contains(kind) || kinds.contains(kind))
                continue;
            kinds.insert(kind);
            if (!restore(start, control, pathOf.at(i)))
                continue;
            const QString label = describe(control);
            QQuickItem *dialogScope = scope();
            press(Qt::Key_Return);
            QTest::qWait(150);
            if (screen() != home) {
                (void)QTest::qWaitFor([&] { return !window->property("busy").toBool(); }, 2000);
                press(Qt::Key_Escape);
                if (!QTest::qWaitFor([&] { return screen() == home; }, 10000)) {
                    problems << QStringLiteral("Back did not return from what %1 opened").arg(label);
                    return false;
                }
                // A large window draws slowly in software: the way back may take a while.
                (void)QTest::qWaitFor([&] { return focused() && focused()->objectName() == kind; }, 10000);
                const QString fault = landingFault(focused());
                if (!fault.isEmpty())
                    problems << QStringLiteral("back from what %1 opened: %2").arg(label, fault);
                else if (focused()->objectName() != kind)
                    problems << QStringLiteral("back from what %1 opened, the focus is on %2")
                                    .arg(label, describe(focused()));
            } else if (scope() != dialogScope || !isInside(focused(), dialogScope)) {
                // A dialog of the screen opened: Back closes it.
                press(Qt::Key_Escape);
                QTest::qWait(200);
            }
        }

        // Back leaves: the screen goes, or the dialog closes. The first
        // screen of the window has nowhere to go back to.
        if (rootScreen)
            return problems.isEmpty();
        if (start)
            restore(start, start, {});
        const QPointer<QQuickItem> before = scope();
        press(Qt::Key_Escape);
        const bool left = QTest::qWaitFor([&] {
            return backClosesDialog ? !before || scope() != before || !before->isVisible() : screen() != home;
        }, 10000);
        if (!left)
            problems << QStringLiteral("Back does not leave");
        return problems.isEmpty();
    }

    static QString keyName(Qt::Key key)
    {
        switch (key) {
        case Qt::Key_Up: return QStringLiteral("Up");
        case Qt::Key_Down: return QStringLiteral("Down");
        case Qt::Key_Left: return QStringLiteral("Left");
        case Qt::Key_Right: return QStringLiteral("Right");
        default: return QStringLiteral("key");
        }
    }

    [[nodiscard]] QString summary(const QString &state) const
    {
        return QStringLiteral("%1: %2 controls reached / %3 that react / %4 dead ends / %5 not wholly seen")
            .arg(state).arg(reached).arg(reacting).arg(deadEnds).arg(unseen);
    }
};

} // namespace orvane::testing
