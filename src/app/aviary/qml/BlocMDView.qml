import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes

// One markdown block, for reading: its kind decides the drawing. Only web and mail links
// react; a task box is drawn, never toggled.
Item {
    id: vue
    property var bloc: ({ genre: "vide" })
    property color accent: PaletteCartes.orchestrator
    property real echelle: 1
    signal lien(string adresse)

    width: parent ? parent.width : 300
    implicitHeight: charge.item ? charge.item.implicitHeight : 4
    height: implicitHeight

    Loader {
        id: charge
        width: vue.width
        sourceComponent: {
            switch (vue.bloc.genre) {
            case "titre": return titre
            case "puce": return puce
            case "numero": return numero
            case "citation": return citation
            case "code": return mono
            case "schema": return mono
            case "paragraphe": return paragraphe
            case "regle": return regle
            default: return vide
            }
        }
    }

    component TexteRiche: TextEdit {
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        color: PaletteCartes.textDim
        font.pointSize: PaletteCartes.pt(11.5 * vue.echelle)
        onLinkActivated: (adresse) => vue.lien(adresse)
        HoverHandler {
            cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
        ToolTip.visible: hoveredLink !== ""
        ToolTip.text: hoveredLink
    }

    Component {
        id: titre
        Item {
            implicitHeight: t.implicitHeight + haut
            readonly property int haut: vue.bloc.niveau < 3 ? 6 : 3
            Text {
                id: t
                objectName: "bloc.titre"
                y: parent.haut
                width: parent.width
                text: vue.bloc.texte
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PaletteCartes.textPrimary
                font.pointSize: PaletteCartes.pt((vue.bloc.niveau < 2 ? 20 : vue.bloc.niveau === 2 ? 16 : 13.5) * vue.echelle)
                font.weight: vue.bloc.niveau < 3 ? Font.Bold : Font.DemiBold
            }
        }
    }
    Component {
        id: puce
        Row {
            objectName: "bloc.puce"
            leftPadding: 4
            spacing: 8
            Item {
                width: vue.bloc.coche < 0 ? 4 : 12
                height: texte.implicitHeight
                Rectangle {
                    visible: vue.bloc.coche < 0
                    y: 6; width: 4; height: 4; radius: 2
                    color: PaletteCartes.textFaint
                }
                Rectangle {
                    visible: vue.bloc.coche >= 0
                    objectName: "bloc.case"
                    y: 3; width: 11; height: 11; radius: 2
                    color: vue.bloc.coche > 0 ? vue.accent : "transparent"
                    border.color: vue.bloc.coche > 0 ? vue.accent : PaletteCartes.textFaint
                    border.width: 1
                    Text {
                        anchors.centerIn: parent
                        visible: vue.bloc.coche > 0
                        text: "✓"
                        font.pixelSize: 9
                        color: PaletteCartes.bg
                    }
                }
            }
            TexteRiche {
                id: texte
                width: vue.width - 4 - 8 - (vue.bloc.coche < 0 ? 4 : 12)
                text: vue.bloc.html
                color: vue.bloc.coche > 0 ? PaletteCartes.textFaint : PaletteCartes.textDim
                font.strikeout: vue.bloc.coche > 0
            }
        }
    }
    Component {
        id: numero
        Row {
            leftPadding: 4
            spacing: 8
            Text {
                objectName: "bloc.rang"
                text: vue.bloc.rang + "."
                font.pointSize: PaletteCartes.pt(11)
                font.bold: true
                color: vue.accent
            }
            TexteRiche {
                id: texte
                objectName: "bloc.texteNumero"
                width: vue.width - 40
                text: vue.bloc.html
            }
        }
    }
    Component {
        id: citation
        Row {
            spacing: 9
            Rectangle {
                width: 2
                height: texte.implicitHeight
                color: vue.accent
                opacity: 0.5
            }
            TexteRiche {
                id: texte
                width: vue.width - 11
                text: vue.bloc.html
                font.italic: true
                color: PaletteCartes.textMuted
            }
        }
    }
    Component {
        id: paragraphe
        TexteRiche {
            objectName: "bloc.paragraphe"
            text: vue.bloc.html
        }
    }
    Component {
        id: mono
        Rectangle {
            id: blocMono
            readonly property var lignes: vue.bloc.genre === "code" ? vue.bloc.texte.split("\n").length
                                                                    : segmentsTexte.split("\n").length
            readonly property string segmentsTexte: {
                if (vue.bloc.genre !== "schema")
                    return ""
                var s = ""
                for (var i = 0; i < vue.bloc.segments.length; ++i)
                    s += vue.bloc.segments[i].texte
                return s
            }
            readonly property string html: {
                function echapper(t) {
                    return t.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\n/g, "<br>").replace(/ /g, "&nbsp;")
                }
                if (vue.bloc.genre === "code")
                    return echapper(vue.bloc.texte)
                var s = ""
                for (var i = 0; i < vue.bloc.segments.length; ++i) {
                    var seg = vue.bloc.segments[i]
                    s += "<font color=\"" + (seg.accent ? vue.accent : PaletteCartes.textDim) + "\">" + echapper(seg.texte) + "</font>"
                }
                return s
            }
            radius: 7
            color: PaletteCartes.cardFillHi
            implicitHeight: texteMono.implicitHeight > 0 ? texteMono.implicitHeight + 18
                                                         : Math.max(lignes, 1) * 11 * vue.echelle * 1.35 + 18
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
                    objectName: "bloc.mono"
                    x: 9; y: 9
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.RichText
                    text: blocMono.html
                    color: PaletteCartes.textDim
                    font.family: "monospace"
                    font.pointSize: PaletteCartes.pt(11 * vue.echelle)
                }
            }
        }
    }
    Component {
        id: regle
        Item {
            implicitHeight: 9
            Rectangle { y: 4; width: parent.width; height: 1; color: PaletteCartes.stroke }
        }
    }
    Component {
        id: vide
        Item { implicitHeight: 4 }
    }
}
