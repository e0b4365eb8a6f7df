import QtQuick

// The tools capsule's content: the guide button (the settings button joins with the settings).
Row {
    id: contenu
    required property QtObject surface
    required property QtObject guide
    spacing: 2
    BoutonGuide { surface: contenu.surface; guide: contenu.guide; bare: true; compact: false; entree: "boutonOutils" }
}
