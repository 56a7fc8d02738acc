pragma Singleton
import QtQuick

// Transient title + message notifications; the window shows them as toasts.
QtObject {
    id: root
    readonly property ListModel toasts: ListModel {}
    property int durationMs: 3000
    property int _nextId: 1

    // kind: "info" (default), "success", "warning" or "error"
    function show(title, message, kind) {
        toasts.append({ toastId: _nextId++, title: title || "", message: message || "",
                        kind: kind || "info" })
        while (toasts.count > 4)
            toasts.remove(0)
    }
    function success(message) { show("Success", message, "success") }
    function warning(message) { show("Warning", message, "warning") }
    function error(message) { show("Error", message, "error") }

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
