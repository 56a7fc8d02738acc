pragma Singleton
import QtQuick

// Transient title + message notifications; the window shows them as toasts.
QtObject {
    id: root
    readonly property ListModel toasts: ListModel {}
    property int durationMs: 3000
    property int _nextId: 1

    enum Kind { Info, Success, Warning, Error }

    function show(title: string, message: string, kind: int) {
        toasts.append({ toastId: _nextId++, title: title || "", message: message || "",
                        kind: kind || Notifications.Info })
        while (toasts.count > 4)
            toasts.remove(0)
    }

    function dismiss(toastId) {
        for (let i = 0; i < toasts.count; ++i) {
            if (toasts.get(i).toastId === toastId) {
                toasts.remove(i)
                return
            }
        }
    }
    function clear() { toasts.clear() }
}
