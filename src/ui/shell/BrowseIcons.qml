pragma Singleton
import QtQuick

// Line icons of the browsing screens, drawn from SVG text so that every tile
// showing the same icon shares one decoded picture.
QtObject {
    readonly property var paths: ({
        "star": '<path d="M12 2.8l2.8 5.9 6.4.8-4.7 4.4 1.2 6.4L12 17.2l-5.7 3.1 1.2-6.4-4.7-4.4 6.4-.8z"/>',
        "clock": '<circle cx="12" cy="12" r="9"/><path d="M12 7v5l3.5 2"/>',
        "chevron": '<path d="M6 9l6 6 6-6"/>',
        "arrow": '<path d="M5 12h14M13 6l6 6-6 6"/>',
        "person": '<circle cx="12" cy="8" r="4"/><path d="M4 21c0-4.4 3.6-7 8-7s8 2.6 8 7"/>',
        "people": '<circle cx="9" cy="8" r="3.5"/><path d="M2.5 20c0-3.9 2.9-6 6.5-6s6.5 2.1 6.5 6"/><path d="M16 4.8a3.5 3.5 0 0 1 0 6.4M18.5 14.5c1.8.8 3 2.6 3 5.5"/>',
        "calendar": '<rect x="3" y="4.5" width="18" height="16.5" rx="2"/><path d="M3 9.5h18M8 2.5v4M16 2.5v4"/>',
        "lines": '<path d="M4 6h16M4 11h16M4 16h10"/>',
        "playcircle": '<circle cx="12" cy="12" r="9.5"/><path d="M10 8.2v7.6l6-3.8z"/>',
        "triangle": '<path d="M7 4.5v15L19.5 12z"/>',
        "bars": '<path d="M8 5v14M16 5v14"/>',
        "search": '<circle cx="10.5" cy="10.5" r="6.5"/><path d="M15.5 15.5L21 21"/>',
        "close": '<path d="M5 5L19 19M19 5L5 19"/>',
        "back": '<path d="M15 4L7 12L15 20"/>',
        "up": '<path d="M5 15.5L12 8.5L19 15.5"/>',
        "heart": '<path d="M12 20.5s-7.5-4.6-9.3-9.3C1.3 7.6 3.6 4.5 7 4.5c2.1 0 3.6 1.2 5 3 1.4-1.8 2.9-3 5-3 3.4 0 5.7 3.1 4.3 6.7C19.5 15.9 12 20.5 12 20.5z"/>',
        "tv": '<rect x="2.5" y="6" width="19" height="12.5" rx="2"/><path d="M8 21.5h8M8 2.5l4 3.5 4-3.5"/>',
        "film": '<rect x="3" y="3" width="18" height="18" rx="2"/><path d="M7.5 3v18M16.5 3v18M3 7.5h4.5M3 12h18M3 16.5h4.5M16.5 7.5H21M16.5 16.5H21"/>',
        "warning": '<path d="M12 3L22 20.5H2Z"/><path d="M12 9.5v5M12 17.2v0.3"/>',
        "empty": '<path d="M3 13.5L6 5h12l3 8.5V19H3z"/><path d="M3 13.5h5l1.2 2.5h5.6l1.2-2.5h5"/>',
        "dish": '<path d="M4.5 9.5a8 8 0 0 0 10 10z"/><path d="M9.5 14.5l3.5-3.5"/><path d="M14 4a6 6 0 0 1 6 6M14 7.5a2.5 2.5 0 0 1 2.5 2.5"/><path d="M7 21.5h6"/>',
        "calendar": '<rect x="3" y="5" width="18" height="16" rx="2"/><path d="M3 10h18M8 3v4M16 3v4"/>',
        "play": '<path d="M7 4.5v15l12-7.5z"/>',
        "pause": '<path d="M8 5v14M16 5v14"/>',
        "expand": '<path d="M4 9V4h5M20 9V4h-5M4 15v5h5M20 15v5h-5"/>',
        "chevronLeft": '<path d="M15 5l-7 7 7 7"/>',
        "chevronRight": '<path d="M9 5l7 7-7 7"/>',
        "captions": '<rect x="2.5" y="5" width="19" height="14" rx="2"/><path d="M10.5 10.2a2.5 2.5 0 1 0 0 3.6M17.5 10.2a2.5 2.5 0 1 0 0 3.6"/>',
        "audio": '<path d="M4 9.5h4l5-4v13l-5-4H4z"/><path d="M16.5 9a4 4 0 0 1 0 6M19 6.5a7.5 7.5 0 0 1 0 11"/>',
        "stopwatch": '<circle cx="12" cy="13.5" r="7.5"/><path d="M12 13.5V9.5M9.5 2.5h5M12 2.5v3.5M18.5 6.5l1.5-1.5"/>',
        "restart": '<path d="M6 5v14"/><path d="M19 5L9 12l10 7z"/>',
        "rewind": '<path d="M11 6L4 12l7 6zM20 6l-7 6 7 6z"/>',
        "forward": '<path d="M13 6l7 6-7 6zM4 6l7 6-7 6z"/>',
        "noentry": '<circle cx="12" cy="12" r="9"/><path d="M7.5 12h9"/>',
        "next": '<path d="M9 4l8 8-8 8"/>'
    })

    property var _sources: ({})

    // name: a key of paths; filled: paint the inside too (the filled heart).
    // Each address is made once: tiles ask for it as they scroll in.
    function source(name, color, filled) {
        const c = String(color)
        const key = name + c + (filled ? "+" : "-")
        const known = _sources[key]
        if (known !== undefined)
            return known
        const body = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="'
            + (filled ? c : "none") + '" stroke="' + c + '" stroke-width="2" '
            + 'stroke-linecap="round" stroke-linejoin="round">' + (paths[name] || "") + '</svg>'
        const made = "data:image/svg+xml;utf8," + encodeURIComponent(body)
        _sources[key] = made
        return made
    }
}
