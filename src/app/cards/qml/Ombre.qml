import QtQuick
import Wexmoor.Cartes

// A shadow or glow behind a rounded shape: a nine-patch image made once per kind and
// stretched, never an offscreen pass. `sansCentre` when the shape's own fill hides the middle:
// on a GPU only the part of the ring outside the shape is drawn then. A shape without a fill
// of its own whose content may hide part of it (`avecCache`) says which parts, square-cornered
// rectangles in its own coordinates (`caches`, none while nothing hides): on a GPU the whole
// shadow is drawn but there.
BorderImage {
    id: ombre
    property bool sansCentre: false
    property bool avecCache: false
    property var caches: []
    readonly property bool logiciel: GraphicsInfo.api === GraphicsInfo.Software
    readonly property bool anneau: (sansCentre || avecCache) && !logiciel
    property color couleur: "black"
    property real flou: 12
    property real coins: 14
    property real decalageY: 0
    readonly property int etendue: Math.ceil(Math.max(flou, 0) * 2)
    readonly property int bord: etendue + Math.ceil(coins)
    function hex(c) {
        const h = v => ("0" + Math.round(v * 255).toString(16)).slice(-2)
        return h(c.a) + h(c.r) + h(c.g) + h(c.b)
    }
    source: couleur.a > 0 && !anneau && !logiciel ? "image://ombres/" + flou + "/" + hex(couleur) + "/" + coins : ""
    border { left: bord; right: bord; top: bord; bottom: bord }
    x: -etendue
    y: -etendue + decalageY
    width: parent ? parent.width + 2 * etendue : 0
    height: parent ? parent.height + 2 * etendue : 0
    smooth: true

    OmbreLogicielle {
        anchors.fill: parent
        visible: ombre.logiciel && ombre.couleur.a > 0
        couleur: ombre.couleur
        flou: ombre.flou
        coins: ombre.coins
    }
    AnneauOmbre {
        anchors.fill: parent
        visible: ombre.anneau
        couleur: ombre.couleur
        flou: ombre.flou
        coins: ombre.coins
        centre: !ombre.sansCentre
        // The shape itself, which covers the ring's inner edge too; or the parts of it that hide.
        forme: ombre.parent && ombre.sansCentre
               ? Qt.rect(ombre.etendue, ombre.etendue - ombre.decalageY, ombre.parent.width, ombre.parent.height)
               : Qt.rect(0, 0, 0, 0)
        formesCarrees: !ombre.avecCache ? []
                       : ombre.caches.map(c => Qt.rect(c.x + ombre.etendue, c.y + ombre.etendue - ombre.decalageY, c.width, c.height))
    }
}
