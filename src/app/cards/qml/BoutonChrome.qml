import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes

// A 20-point icon button of a node header: highlighted under the pointer, pressed smaller.
Item {
    id: bouton
    property string symbole
    property string libelle
    property color teinte: "transparent"
    property bool avecTeinte: false
    property real zenT: PaletteCartes.zenT
    readonly property bool mouvementReduit: OutilsCartes.mouvementReduit()
    signal action()
    width: 20
    height: 20

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: PaletteCartes.textPrimary
        opacity: survol.hovered ? 0.1 : 0
        Behavior on opacity { enabled: !bouton.mouvementReduit; NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }
    Symbole {
        id: glyphe
        objectName: "glypheBouton"
        anchors.centerIn: parent
        nom: bouton.symbole
        taille: 9
        font.bold: true
        color: bouton.avecTeinte ? bouton.teinte : (survol.hovered ? PaletteCartes.textPrimary : PaletteCartes.textMuted)
        scale: appui.pressed ? 0.88 : 1
        opacity: appui.pressed ? 0.65 : 1
        Behavior on scale { enabled: !bouton.mouvementReduit; SpringAnimation { spring: 19.5; damping: 1.12 } }
    }
    HoverHandler { id: survol }
    ZoneBouton {
        id: appui
        anchors.fill: parent
        rayonAnneau: 5
        Accessible.name: bouton.libelle
        onActionne: bouton.action()
    }
    ToolTip.visible: survol.hovered && libelle !== ""
    ToolTip.text: libelle
    ToolTip.delay: 600
}
