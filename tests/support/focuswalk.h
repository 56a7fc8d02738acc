#pragma once
// Walks a screen the way a remote control does: from the focus the screen
// starts with, every arrow from every control reached so far (breadth first),
// checking each landing; then Enter on one control of each kind, and Back out.
// What a viewer would call broken is reported as a problem: a focus on
// nothing, on a wrapper that ignores Enter, on a hidden or disabled item, on
// another screen; a control on view that no arrow reaches; Enter that leaves
// the screen and, on coming back, no control with the focus.

#include "ui/shell/focusnavigator.h"

#include <QCoreApplication>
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
    QStringList problems;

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

    void settle() const
    {
        QCoreApplication::processEvents();
        QTest::qWait(25);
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
                (void)QTest::qWaitFor([&] { return focused() && focused()->objectName() == kind; }, 2000);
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
        return QStringLiteral("%1: %2 controls reached / %3 that react / %4 dead ends")
            .arg(state).arg(reached).arg(reacting).arg(deadEnds);
    }
};

} // namespace orvane::testing
