import QtQuick
import QtQuick.Layouts
import Wexmoor.Cartes
import Wexmoor.Fenetres
import "qrc:/wexmoor/cards"

// The back of a terminal card: a read-only summary sheet of the session — the tool and call
// sign, what the agent is doing, what it said last, its state and its folder.
Rectangle {
    id: verso
    required property CarteTerminalVue modele
    property bool paused: false
    property bool gele: false
    property real zenT: PaletteCartes.zenT
    objectName: "versoTerminal"
    radius: 14
    color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b,
                   PaletteCartes.zen ? 1 : 0.52)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            spacing: 11
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
            Layout.topMargin: 20
            Layout.bottomMargin: 14
            GlypheNoeud {
                symbole: verso.modele.symbole
                marque: verso.modele.marque
                accent: verso.modele.teinte
                cote: 26
                rayon: 8
                taillePolice: 12
            }
            ColumnLayout {
                spacing: 1
                Layout.fillWidth: true
                Text {
                    objectName: "surtitreVerso"
                    text: verso.modele.surtitreVerso
                    font.pixelSize: 9
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1.4
                    color: verso.modele.teinte
                }
                Text {
                    objectName: "nomVerso"
                    text: verso.modele.nom
                    font.pixelSize: 26
                    font.bold: true
                    font.family: "serif"
                    color: PaletteCartes.textPrimary
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
        }
        Rectangle {
            color: PaletteCartes.stroke
            implicitHeight: 1
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
            Layout.topMargin: 18
            // The symbol on the title's first baseline.
            Symbole {
                id: symboleTitre
                objectName: "symboleTitreVerso"
                nom: "folder"
                taille: 13
                color: PaletteCartes.textFaint
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: Math.max(0, titre.baselineOffset - symboleTitre.baselineOffset)
            }
            Text {
                id: titre
                objectName: "titreVerso"
                text: verso.modele.detail
                font.pixelSize: 27
                font.weight: Font.DemiBold
                font.family: "monospace"
                color: PaletteCartes.textPrimary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                fontSizeMode: Text.Fit
                minimumPixelSize: Math.round(27 * 0.55)
                Layout.fillWidth: true
                Layout.maximumHeight: 2 * 27 * 1.25
                Layout.alignment: Qt.AlignTop
            }
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
            Layout.topMargin: 10
            Symbole {
                nom: "text.bubble"
                taille: 9
                color: PaletteCartes.textFaint
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 2
            }
            Text {
                objectName: "resumeVerso"
                text: verso.modele.resume
                font.pixelSize: 11
                color: PaletteCartes.textMuted
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 12
        }
        Rectangle {
            color: PaletteCartes.stroke
            implicitHeight: 1
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
            Layout.topMargin: 12
            Layout.bottomMargin: 18
            PastilleEtat {
                etat: verso.modele.etat
                libelle: verso.modele.fin
                accent: verso.modele.teinte
                paused: verso.paused
                gele: verso.gele
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "dossierVerso"
                text: verso.modele.cwd
                font.pixelSize: 9
                color: PaletteCartes.textFaint
                elide: Text.ElideLeft
                maximumLineCount: 1
                horizontalAlignment: Text.AlignRight
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
            }
        }
    }
}
