import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// Rows of one hold table: the answer under the header, then the rows, each with the line of
// its sheet as a link that opens the workbook. Quantities of a stock list come as coloured
// figures; the model decides which.
CardChrome {
    id: carte
    property EnvironnementCarte env
    property string titre
    property string detail
    property string answer
    property var colonnes: [] // [{nom, largeur}]
    property var lignes: []   // [{cellules: [{texte, ton, largeur}], ligne, provenance, rayee}]
    property string familleMono: PaletteCartes.familleMono
    property size taille: Qt.size(560, 320)
    property bool actif: false
    property bool agrandie: false
    property bool epinglee: false
    signal ouvrirLigne(int position)
    signal close()
    signal agrandir()
    signal epingler()
    signal focusDemande()

    objectName: "carteClasseur"
    accent: PaletteCartes.ok
    avecAccent: true
    largeur: taille.width
    height: taille.height
    cornerRadius: 14

    // The figures' face, to find the ink of their digits.
    FontMetrics {
        id: mesureChiffres
        font: PaletteCartes.mono(10.5, Font.Bold, PaletteCartes.zenT)
    }

    function couleur(ton) {
        return ton === "danger" ? PaletteCartes.danger : ton === "warn" ? PaletteCartes.warn : PaletteCartes.ok
    }

    Item {
        anchors.fill: parent
        clip: true
        Column {
            id: haut
            width: parent.width
            EnTeteNoeud {
                width: parent.width
                env: carte.env
                symbole: "tablecells"
                accent: PaletteCartes.ok
                infobulle: OutilsCartes.texte("Classeur")
                titreTexte: carte.titre
                detail: carte.detail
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
            Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
            Text {
                objectName: "reponseClasseur"
                x: 14
                width: parent.width - 28
                topPadding: 10
                bottomPadding: 6
                text: carte.answer
                font.pointSize: PaletteCartes.pt(12)
                font.weight: Font.DemiBold
                color: PaletteCartes.ok
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
        Flickable {
            anchors.top: haut.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentWidth: tableau.width
            contentHeight: tableau.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: tableau
                Rectangle {
                    width: enTetes.width + 24
                    height: enTetes.height + 12
                    color: PaletteCartes.cardFillHi
                    Row {
                        id: enTetes
                        x: 12
                        y: 6
                        Repeater {
                            model: carte.colonnes
                            delegate: Text {
                                required property var modelData
                                objectName: "titreColonneClasseur"
                                width: modelData.largeur
                                text: modelData.nom
                                elide: Text.ElideRight
                                font.family: "monospace"
                                font.pointSize: PaletteCartes.pt(10.5)
                                font.weight: Font.DemiBold
                                color: PaletteCartes.textFaint
                                textFormat: Text.PlainText
                            }
                        }
                        Text {
                            width: 150
                            text: OutilsCartes.texte("Source")
                            font.family: "monospace"
                            font.pointSize: PaletteCartes.pt(10.5)
                            font.weight: Font.DemiBold
                            color: PaletteCartes.textFaint
                        }
                    }
                }
                Repeater {
                    model: carte.lignes
                    delegate: Rectangle {
                        id: rangee
                        required property var modelData
                        required property int index
                        objectName: "ligneClasseur"
                        width: cellules.width + 24
                        height: cellules.height + 10
                        color: modelData.rayee ? Qt.rgba(1, 1, 1, 0.03) : "transparent"
                        Row {
                            id: cellules
                            x: 12
                            y: 5
                            Repeater {
                                model: rangee.modelData.cellules
                                delegate: Item {
                                    id: case_
                                    required property var modelData
                                    readonly property bool chiffre: modelData.ton !== ""
                                    readonly property color ton: chiffre ? carte.couleur(modelData.ton) : PaletteCartes.textDim
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: modelData.largeur
                                    height: texteCase.height
                                    // A figure glows in its colour: a soft halo around its digits' ink.
                                    Item {
                                        visible: case_.chiffre
                                        readonly property rect encre: case_.chiffre ? mesureChiffres.tightBoundingRect(case_.modelData.texte) : Qt.rect(0, 0, 0, 0)
                                        x: texteCase.width - texteCase.rightPadding - texteCase.contentWidth + encre.x
                                        y: texteCase.baselineOffset + encre.y
                                        width: encre.width
                                        height: encre.height
                                        Ombre {
                                            // Transparent asks for no image: plain cells draw nothing here.
                                            couleur: case_.chiffre ? Qt.rgba(case_.ton.r, case_.ton.g, case_.ton.b, 0.5) : "transparent"
                                            flou: 4
                                            coins: 2
                                        }
                                    }
                                    Text {
                                        id: texteCase
                                        objectName: "caseClasseur"
                                        width: parent.width
                                        text: case_.modelData.texte
                                        elide: case_.chiffre ? Text.ElideNone : Text.ElideRight
                                        horizontalAlignment: case_.chiffre ? Text.AlignRight : Text.AlignLeft
                                        rightPadding: case_.chiffre ? 8 : 0
                                        font.family: case_.chiffre ? carte.familleMono : "monospace"
                                        font.pointSize: PaletteCartes.pt(10.5)
                                        font.bold: case_.chiffre
                                        color: case_.ton
                                        textFormat: Text.PlainText
                                    }
                                }
                            }
                            Item {
                                width: 150
                                height: lien.height
                                anchors.verticalCenter: parent.verticalCenter
                                Row {
                                    id: lien
                                    objectName: "provenanceClasseur"
                                    spacing: 3
                                    Symbole { nom: "arrow.up.forward.square"; taille: 9; color: PaletteCartes.ok; anchors.verticalCenter: parent.verticalCenter }
                                    Text {
                                        objectName: "texteProvenanceClasseur"
                                        text: rangee.modelData.provenance
                                        font.family: carte.familleMono
                                        font.pointSize: PaletteCartes.pt(10)
                                        color: PaletteCartes.ok
                                        textFormat: Text.PlainText
                                    }
                                }
                                ZoneBouton {
                                    anchors.fill: lien
                                    cursorShape: Qt.PointingHandCursor
                                    Accessible.name: rangee.modelData.provenance
                                    onActionne: carte.ouvrirLigne(rangee.index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
