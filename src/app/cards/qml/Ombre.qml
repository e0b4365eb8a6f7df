import QtQuick

// A shadow or glow behind a rounded shape: a nine-patch image made once per kind and
// stretched, never an offscreen pass.
BorderImage {
    id: ombre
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
    source: couleur.a > 0 ? "image://ombres/" + flou + "/" + hex(couleur) + "/" + coins : ""
    border { left: bord; right: bord; top: bord; bottom: bord }
    x: -etendue
    y: -etendue + decalageY
    width: parent ? parent.width + 2 * etendue : 0
    height: parent ? parent.height + 2 * etendue : 0
    smooth: true
}
