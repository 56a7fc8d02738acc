#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QQuickItem>

namespace orvane {

// Moves the keyboard focus to the nearest focusable control in an arrow key's
// direction, among what the topmost screen or dialog shows. Controls opt in by
// being focusable from the keyboard (activeFocusOnTab), visible and enabled.
class FocusNavigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum Direction { Left, Right, Up, Down };
    Q_ENUM(Direction)

    explicit FocusNavigator(QObject *parent = nullptr) : QObject(parent) {}

    // Returns false when the key is no arrow or nothing lies that way.
    Q_INVOKABLE bool moveByKey(QQuickItem *scope, int key);
    Q_INVOKABLE bool move(QQuickItem *scope, Direction direction);
    // The first focusable control in reading order (top-left first).
    Q_INVOKABLE bool focusFirst(QQuickItem *scope);
    // The same among the controls the viewer can see now: a view's tiles
    // built ahead outside its clipped area do not count.
    Q_INVOKABLE bool focusFirstShown(QQuickItem *scope);
    // Whether item is visible, inside every clipping area around it, and
    // so shows the viewer that it has the focus.
    Q_INVOKABLE static bool isShown(QQuickItem *item);

    // Scrolls every Flickable around item so that item is in view.
    static void scrollIntoView(QQuickItem *item);
    // The same for the control holding the focus, however it got there: a
    // screen that hands the focus to a control below its fold (its main
    // action, the control a closed screen returns to) shows it as the
    // arrows would.
    Q_INVOKABLE static void reveal(QQuickItem *focused);
    static QQuickItem *findTarget(QQuickItem *scope, QQuickItem *from, Direction direction);

private:
    bool focusFirstOf(QQuickItem *scope, bool shownOnly);
};

// Turns the remote control's Select key into Return, so that every control and
// every text field treats it exactly like Enter.
class SelectKeyFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace orvane
