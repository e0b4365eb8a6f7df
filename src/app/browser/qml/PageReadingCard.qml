import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Navigateur
import "qrc:/wexmoor/cards"

// What a language model drew from the open page: its summary and fields, or, without them,
// the beginning of the page's text. A node of the canvas like the others.
CardChrome {
    id: carte
    required property QtObject actions
    property EnvironnementCarte env
    property size taille: Qt.size(420, 320)
    property bool actif: false
    property bool agrandie: false
    property bool epinglee: false
    readonly property color teinte: Qt.rgba(0.36, 0.62, 1.0, 1)
    signal close()
    signal agrandir()
    signal epingler()
    signal focusDemande()

    objectName: "carteLecturePage"
    accent: carte.teinte
    avecAccent: true
    largeur: taille.width
    height: taille.height
    cornerRadius: 14

    Item {
        anchors.fill: parent
        clip: true
        EnTeteNoeud {
            id: entete
            width: parent.width
            env: carte.env
            symbole: "doc.text.magnifyingglass"
            accent: carte.teinte
            infobulle: OutilsCartes.texte("Lecture de page — extraction du navigateur")
            titreTexte: OutilsCartes.texte("Lecture de page")
            detail: carte.actions.hoteLecture
            actif: carte.actif
            agrandie: carte.agrandie
            epinglee: carte.epinglee
            avecAgrandir: true
            avecEpingler: true
            avecFermer: true
            onAgrandir: carte.agrandir()
            onEpingler: carte.epingler()
            onFermer: carte.close()
            onFocusDemande: carte.focusDemande()
        }
        Flickable {
            anchors.top: entete.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentWidth: width
            contentHeight: corps.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
            Column {
                id: corps
                x: 14
                y: 12
                width: parent.width - 28
                spacing: 10
                Text {
                    objectName: "resumeLecture"
                    visible: carte.actions.avecResultat && carte.actions.resume !== ""
                    width: parent.width
                    text: carte.actions.resume
                    font.pixelSize: 12
                    color: PaletteCartes.textPrimary
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Rectangle {
                    visible: carte.actions.avecResultat && carte.actions.champs.length > 0
                    width: parent.width
                    height: lignes.implicitHeight + 16
                    radius: 8
                    color: Qt.rgba(0, 0, 0, 0.2)
                    Column {
                        id: lignes
                        x: 8
                        y: 8
                        width: parent.width - 16
                        spacing: 4
                        Repeater {
                            model: carte.actions.champs
                            delegate: Row {
                                required property var modelData
                                width: lignes.width
                                spacing: 6
                                Text {
                                    id: libelle
                                    objectName: "libelleChamp"
                                    text: modelData.label
                                    font.pointSize: PaletteCartes.pt(10.5)
                                    font.weight: Font.DemiBold
                                    color: Qt.rgba(carte.teinte.r, carte.teinte.g, carte.teinte.b, 0.9)
                                    textFormat: Text.PlainText
                                }
                                Text {
                                    objectName: "valeurChamp"
                                    width: parent.width - libelle.width - 6
                                    text: modelData.value
                                    font.pointSize: PaletteCartes.pt(10.5)
                                    color: Qt.rgba(PaletteCartes.textPrimary.r, PaletteCartes.textPrimary.g, PaletteCartes.textPrimary.b, 0.9)
                                    wrapMode: Text.Wrap
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
                Text {
                    visible: !carte.actions.avecResultat
                    width: parent.width
                    objectName: "motifBrut"
                    text: carte.actions.motifBrut
                    font.pixelSize: 10
                    font.italic: true
                    color: PaletteCartes.textFaint
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "extraitLecture"
                    visible: !carte.actions.avecResultat
                    width: parent.width
                    text: carte.actions.extrait
                    font.pixelSize: 11
                    color: Qt.rgba(PaletteCartes.textPrimary.r, PaletteCartes.textPrimary.g, PaletteCartes.textPrimary.b, 0.85)
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
    }
    HoverLift { carte: carte }
}
