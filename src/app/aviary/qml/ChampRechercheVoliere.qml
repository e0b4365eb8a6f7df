import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The aviary's search field: its own text reaches the applied query 90 ms after the last
// change; the applied query, when cleared elsewhere (Escape), empties it.
Item {
    id: champ
    required property QtObject recherche
    readonly property bool active: recherche.active
    property int dernierJeton: 0
    property int compte: 0
    implicitHeight: capsule.height + 12

    function servirDemande() {
        if (recherche.demandeFocus === dernierJeton)
            return
        dernierJeton = recherche.demandeFocus
        // At once, so the keys typed right after the shortcut land here and not in the
        // terminal that held the keyboard; again once the panel has settled on screen.
        texte.forceActiveFocus()
        prise.restart()
    }

    Rectangle {
        id: capsule
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 12; rightMargin: 12; topMargin: 10 }
        height: 28
        radius: height / 2
        color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.5)
        border.width: 1
        border.color: texte.activeFocus
                      ? Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.55)
                      : PaletteCartes.stroke
        Row {
            anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
            spacing: 7
            Symbole {
                objectName: "loupeRechercheVoliere"
                anchors.verticalCenter: parent.verticalCenter
                nom: "magnifyingglass"; taille: 10; font.weight: Font.DemiBold
                color: champ.active ? PaletteCartes.orchestrator : PaletteCartes.textFaint
            }
            TextField {
                id: texte
                objectName: "champRechercheVoliere"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 10 - 7 - (fin.visible ? fin.width + 7 : 0) - (indice.visible ? indice.width + 7 : 0)
                background: null
                padding: 0
                font.pixelSize: 11
                color: PaletteCartes.textPrimary
                placeholderText: OutilsCartes.texte("Chercher — terminal, document, scène…")
                placeholderTextColor: PaletteCartes.textFaint
                Accessible.name: OutilsCartes.texte("Chercher")
                onTextChanged: attente.restart()
                onAccepted: champ.recherche.ouvrirPremier()
                onActiveFocusChanged: champ.recherche.auFocus = activeFocus
            }
            Row {
                id: fin
                visible: champ.active
                spacing: 7
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: nombre.implicitWidth + 10; height: nombre.implicitHeight + 2; radius: height / 2
                    color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.14)
                    Text {
                        id: nombre
                        objectName: "compteRechercheVoliere"
                        anchors.centerIn: parent
                        text: champ.compte
                        font.pixelSize: 9; font.weight: Font.DemiBold
                        color: PaletteCartes.orchestrator
                    }
                }
                Symbole {
                    objectName: "effacerRechercheVoliere"
                    anchors.verticalCenter: parent.verticalCenter
                    nom: "xmark.circle.fill"; taille: 10; font.weight: Font.DemiBold
                    color: PaletteCartes.textFaint
                    ZoneBouton {
                        anchors.fill: parent
                        anchors.margins: -4
                        rayonAnneau: 7
                        Accessible.name: OutilsCartes.texte("Effacer la recherche")
                        onActionne: texte.text = ""
                    }
                }
            }
            Text {
                id: indice
                visible: !champ.active && !texte.activeFocus
                anchors.verticalCenter: parent.verticalCenter
                text: "Ctrl+F"
                font.pixelSize: 9; font.weight: Font.DemiBold
                color: PaletteCartes.textFaint
            }
        }
    }
    Accessible.name: OutilsCartes.texte("Chercher dans la Volière")

    Timer {
        id: attente
        interval: 90
        onTriggered: champ.recherche.recherche = texte.text
    }
    Timer {
        id: prise
        interval: 60
        onTriggered: texte.forceActiveFocus()
    }
    Connections {
        target: champ.recherche
        function onDemandeFocusChanged() { champ.servirDemande() }
        function onRechercheChanged() {
            if (texte.text !== champ.recherche.recherche)
                texte.text = champ.recherche.recherche
        }
    }
    // The field starts from the applied query, so its clear button always clears what shows.
    Component.onCompleted: {
        texte.text = recherche.recherche
        attente.stop()
        servirDemande()
    }
}
