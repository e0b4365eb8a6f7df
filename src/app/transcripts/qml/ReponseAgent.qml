import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes

// An agent's answer, block by block as its Markdown says: headings, paragraphs, lists within
// lists, quotes, code and schema boxes, tables and rules. The texts are the model's escaped
// inline markup; only web and mail links react, a task box is drawn, never toggled. A list
// item's or a quote's blocks are drawn by this same view, one level in.
Column {
    id: reponse
    property var blocs: []
    property color accent: PaletteCartes.orchestrator
    property real echelle: 1
    property color couleurTexte: PaletteCartes.textDim
    property bool italique: false
    property bool barre: false
    // Behind code: the bubble's own fill would hide the box.
    property color fondCode: PaletteCartes.cardFillHi
    // Room added between a paragraph's lines, in pixels (none by default).
    property real interligne: 0
    signal lien(string adresse)

    spacing: Math.round(4 * echelle)

    function echapper(t) {
        return t.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    Repeater {
        model: reponse.blocs
        delegate: Loader {
            required property var modelData
            width: reponse.width
            property var bloc: modelData
            sourceComponent: {
                switch (modelData.genre) {
                case "titre": return titre
                case "liste": return liste
                case "citation": return citation
                case "code": return mono
                case "schema": return mono
                case "tableau": return tableau
                case "regle": return regle
                default: return paragraphe
                }
            }
        }
    }

    component TexteRiche: TextEdit {
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        color: reponse.couleurTexte
        font.pixelSize: Math.round(11.5 * reponse.echelle)
        font.italic: reponse.italique
        font.strikeout: reponse.barre
        onLinkActivated: (adresse) => reponse.lien(adresse)
        HoverHandler {
            cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
        ToolTip.visible: hoveredLink !== ""
        ToolTip.text: hoveredLink
    }

    // The blocks of a list item or of a quote, drawn by this view one level in.
    component Dedans: Loader {
        property var contenu: []
        property color couleur: reponse.couleurTexte
        property bool penche: reponse.italique
        property bool raye: reponse.barre
        source: "ReponseAgent.qml"
        onLoaded: {
            item.blocs = Qt.binding(() => contenu)
            item.accent = Qt.binding(() => reponse.accent)
            item.echelle = Qt.binding(() => reponse.echelle)
            item.couleurTexte = Qt.binding(() => couleur)
            item.italique = Qt.binding(() => penche)
            item.barre = Qt.binding(() => raye)
            item.fondCode = Qt.binding(() => reponse.fondCode)
            item.interligne = Qt.binding(() => reponse.interligne)
            item.lien.connect(reponse.lien)
        }
    }

    Component {
        id: paragraphe
        TexteRiche {
            objectName: "reponse.paragraphe"
            // The room goes between lines: none after the last.
            bottomPadding: -reponse.interligne
            text: reponse.interligne > 0
                  ? "<p style=\"line-height:" + reponse.interligne + "px; -qt-line-height-type:line-distance\">" + bloc.html + "</p>"
                  : bloc.html
        }
    }
    Component {
        id: titre
        Item {
            objectName: "reponse.titre"
            readonly property int haut: bloc.niveau < 3 ? 6 : 3
            implicitHeight: t.implicitHeight + haut
            TexteRiche {
                id: t
                y: parent.haut
                width: parent.width
                text: bloc.html
                color: PaletteCartes.textPrimary
                font.pixelSize: Math.round((bloc.niveau < 2 ? 20 : bloc.niveau === 2 ? 16 : 13.5) * reponse.echelle)
                font.weight: bloc.niveau < 3 ? Font.Bold : Font.DemiBold
            }
        }
    }
    Component {
        id: liste
        Column {
            objectName: "reponse.liste"
            spacing: Math.round(2 * reponse.echelle)
            Repeater {
                model: bloc.elements
                delegate: Row {
                    id: element
                    required property var modelData
                    readonly property int largeurMarque: bloc.ordonnee ? Math.round(18 * reponse.echelle)
                                                       : modelData.coche < 0 ? 4 : 12
                    objectName: "reponse.element"
                    leftPadding: 4
                    spacing: 8
                    Item {
                        width: element.largeurMarque
                        height: Math.max(12, contenuElement.implicitHeight)
                        Rectangle {
                            // On the middle of the item's first line, a heading's included.
                            readonly property var premier: element.modelData.blocs[0]
                            readonly property bool titre: premier !== undefined && premier.genre === "titre"
                            visible: !bloc.ordonnee && element.modelData.coche < 0
                            y: titre ? (premier.niveau < 3 ? 6 : 3)
                                       + Math.round((premier.niveau < 2 ? 20 : premier.niveau === 2 ? 16 : 13.5)
                                                    * reponse.echelle * 0.7) - 2
                                     : Math.round(6 * reponse.echelle)
                            width: 4; height: 4; radius: 2
                            color: PaletteCartes.textFaint
                        }
                        Rectangle {
                            visible: element.modelData.coche >= 0
                            objectName: "reponse.case"
                            // Centred on the first line of the item's text.
                            y: Math.max(0, Math.round(6.5 * reponse.echelle) - 6)
                            width: 11; height: 11; radius: 2
                            color: element.modelData.coche > 0 ? reponse.accent : "transparent"
                            border.color: element.modelData.coche > 0 ? reponse.accent : PaletteCartes.textFaint
                            border.width: 1
                            Text {
                                anchors.centerIn: parent
                                visible: element.modelData.coche > 0
                                text: "✓"
                                font.pixelSize: 9
                                color: PaletteCartes.bg
                            }
                        }
                        Text {
                            visible: bloc.ordonnee
                            text: element.modelData.rang + "."
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.bold: true
                            color: reponse.accent
                        }
                    }
                    Dedans {
                        id: contenuElement
                        width: reponse.width - 4 - 8 - element.largeurMarque
                        contenu: element.modelData.blocs
                        couleur: element.modelData.coche > 0 ? PaletteCartes.textFaint : reponse.couleurTexte
                        raye: reponse.barre || element.modelData.coche > 0
                    }
                }
            }
        }
    }
    Component {
        id: citation
        Row {
            objectName: "reponse.citation"
            spacing: 9
            Rectangle {
                width: 2
                height: dansCitation.implicitHeight
                color: reponse.accent
                opacity: 0.5
            }
            Dedans {
                id: dansCitation
                width: reponse.width - 11
                contenu: bloc.blocs
                couleur: PaletteCartes.textMuted
                penche: true
            }
        }
    }
    Component {
        id: mono
        Rectangle {
            id: boite
            objectName: "boiteCode"
            readonly property string html: {
                if (bloc.genre !== "schema")
                    return ""
                let s = ""
                for (const seg of bloc.segments)
                    s += "<font color=\"" + (seg.accent ? reponse.accent : PaletteCartes.textDim) + "\">"
                       + reponse.echapper(seg.texte).replace(/\n/g, "<br>").replace(/ /g, "&nbsp;") + "</font>"
                return s
            }
            readonly property int lignes: bloc.texte.split("\n").length
            radius: 7
            color: reponse.fondCode
            implicitHeight: texteMono.implicitHeight > 0 ? texteMono.implicitHeight + 18
                                                         : Math.max(lignes, 1) * 11 * reponse.echelle * 1.35 + 18
            // Long lines run on to the right, never wrapped: code keeps its shape.
            Flickable {
                anchors.fill: parent
                contentWidth: texteMono.implicitWidth + 18
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
                TextEdit {
                    id: texteMono
                    objectName: "texteCode"
                    x: 9; y: 9
                    readOnly: true
                    selectByMouse: true
                    textFormat: bloc.genre === "schema" ? TextEdit.RichText : TextEdit.PlainText
                    text: bloc.genre === "schema" ? boite.html : bloc.texte
                    color: PaletteCartes.textDim
                    font.family: "monospace"
                    font.pixelSize: Math.round(11 * reponse.echelle)
                }
            }
        }
    }
    Component {
        id: tableau
        TexteRiche {
            objectName: "reponse.tableau"
            // A table of the model's cells: Qt lays the columns out, wrapping a cell's text
            // when the table is wider than the bubble.
            text: {
                // The palette's stroke is translucent: the borders get it blended over the
                // bubble's fill, as a colour the HTML reader takes.
                const trait = Qt.tint(PaletteCartes.cardFillHi, PaletteCartes.strokeHi).toString()
                let h = "<table cellspacing=\"0\" cellpadding=\"" + Math.round(4 * reponse.echelle)
                      + "\" border=\"1\" style=\"border-collapse: collapse; border-style: solid; border-color: "
                      + trait + ";\">"
                for (let i = 0; i < bloc.lignes.length; ++i) {
                    const entete = i < bloc.entetes
                    h += "<tr>"
                    for (const c of bloc.lignes[i]) {
                        const balise = entete ? "th" : "td"
                        h += "<" + balise + " align=\"" + c.alignement + "\">"
                           + (entete ? "<b>" + c.html + "</b>" : c.html) + "</" + balise + ">"
                    }
                    h += "</tr>"
                }
                return h + "</table>"
            }
        }
    }
    Component {
        id: regle
        Item {
            objectName: "reponse.regle"
            implicitHeight: 9
            Rectangle { y: 4; width: parent.width; height: 1; color: PaletteCartes.stroke }
        }
    }
}
