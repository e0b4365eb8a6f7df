import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/transcripts"
import "qrc:/wexmoor/missions"

// One message of a chat card: the user's on the right, Ridaru's on the left in markdown, the
// application's centred, a green light on the left with its two buttons while it waits.
Item {
    id: rangee
    required property var bulle
    property color accent: PaletteCartes.orchestrator
    property bool avecDecision: true
    signal decider(string idDemande, bool approuve)
    signal lien(string adresse)

    readonly property string role: bulle.role
    readonly property bool echec: bulle.etat === "echec"
    readonly property real marge: 40
    readonly property real largeurMax: Math.max(60, width - (role === "systeme" ? 2 * marge : marge))

    objectName: "bulle." + role
    width: parent ? parent.width : 300
    height: fond.height
    Accessible.role: role === "approbation" ? Accessible.Grouping : Accessible.StaticText
    Accessible.name: bulle.accessible

    function teinte(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }

    Rectangle {
        id: fond
        x: rangee.role === "moi" ? rangee.width - width
         : rangee.role === "systeme" ? (rangee.width - width) / 2 : 0
        width: Math.min(rangee.largeurMax, colonne.implicitWidth + 20)
        height: colonne.implicitHeight + 14
        radius: 10
        color: rangee.role === "moi" ? rangee.teinte(rangee.echec ? PaletteCartes.danger : rangee.accent, 0.16)
             : rangee.role === "lui" ? PaletteCartes.cardFillHi
             : rangee.role === "systeme" ? (rangee.echec ? rangee.teinte(PaletteCartes.danger, 0.12)
                                                          : rangee.teinte(PaletteCartes.stroke, 0.35))
             : rangee.bulle.attention ? rangee.teinte(PaletteCartes.warn, 0.15)
             : rangee.teinte(PaletteCartes.stroke, 0.30)

        Column {
            id: colonne
            x: 10
            y: 7
            width: fond.width - 20
            spacing: 3

            Row {
                visible: rangee.bulle.proactif === true
                spacing: 4
                Accessible.ignored: true
                Symbole { nom: "bell.badge"; taille: 10; color: PaletteCartes.warn }
                Text {
                    objectName: "marqueInitiative"
                    text: rangee.bulle.marque || ""
                    color: PaletteCartes.warn
                    font.pointSize: PaletteCartes.pt(10); font.weight: Font.Medium
                }
                Text {
                    visible: (rangee.bulle.titreInitiative || "") !== ""
                    width: Math.min(implicitWidth, Math.max(0, colonne.width - x))
                    text: "· " + (rangee.bulle.titreInitiative || "")
                    color: PaletteCartes.textFaint
                    font.pointSize: PaletteCartes.pt(10); font.weight: Font.Medium
                    elide: Text.ElideMiddle
                }
            }

            // Ridaru's answer, block by block; everything it wrote is escaped.
            ReponseAgent {
                id: markdown
                visible: rangee.role === "lui"
                width: Math.min(rangee.largeurMax - 20, Math.max(mesure.implicitWidth + 2, 40))
                blocs: rangee.role === "lui" ? rangee.bulle.blocs : []
                accent: rangee.accent
                echelle: 0.85
                onLien: (adresse) => rangee.lien(adresse)
            }

            TextEdit {
                id: brut
                objectName: "texteBulle"
                visible: rangee.role === "moi" || rangee.role === "systeme"
                width: Math.min(rangee.largeurMax - 20, mesure.implicitWidth + 2)
                text: visible ? rangee.bulle.texte : ""
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                color: rangee.role === "moi" ? PaletteCartes.textDim : PaletteCartes.textMuted
                font.pointSize: PaletteCartes.pt(11.5)
            }

            // A green light: the request, its whole detail, its verdict; the buttons while it waits.
            Row {
                visible: rangee.role === "approbation"
                spacing: 8
                AttentionPoint {
                    visible: rangee.bulle.attention === true
                    y: 3
                    attention: "besoinDeVous"
                    accent: PaletteCartes.warn
                }
                Column {
                    id: feuVert
                    spacing: 2
                    width: Math.min(rangee.largeurMax - 110, Math.max(mesureTitre.implicitWidth + 2, 120))
                    Text {
                        objectName: "titreFeuVert"
                        width: parent.width
                        text: rangee.bulle.titreFeuVert || ""
                        color: PaletteCartes.textPrimary
                        font.pointSize: PaletteCartes.pt(11.5)
                        wrapMode: Text.Wrap
                    }
                    TextEdit {
                        id: detail
                        objectName: "detailFeuVert"
                        property bool deplie: false
                        visible: (rangee.bulle.detail || "") !== ""
                        width: parent.width
                        height: deplie || lineCount <= 2 ? implicitHeight : 2 * (implicitHeight / Math.max(1, lineCount))
                        clip: true
                        text: rangee.bulle.detail || ""
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        color: PaletteCartes.textMuted
                        font.pointSize: PaletteCartes.pt(10); font.weight: Font.Medium
                    }
                    Text {
                        id: deplier
                        // The detail is never cut for good: a tap unfolds it whole.
                        visible: detail.visible && detail.lineCount > 2
                        text: detail.deplie ? OutilsCartes.texte("replier") : OutilsCartes.texte("tout voir")
                        color: rangee.accent
                        font.pointSize: PaletteCartes.pt(10); font.weight: Font.Medium
                        ZoneBouton {
                            anchors.fill: parent
                            Accessible.name: deplier.text
                            onActionne: detail.deplie = !detail.deplie
                        }
                    }
                    Text {
                        objectName: "statutFeuVert"
                        visible: (rangee.bulle.statut || "") !== ""
                        text: rangee.bulle.statut || ""
                        color: rangee.bulle.statutTon === "ok" ? PaletteCartes.ok
                             : rangee.bulle.statutTon === "danger" ? PaletteCartes.danger : PaletteCartes.textFaint
                        font.pointSize: PaletteCartes.pt(10); font.weight: Font.Medium
                    }
                }
                Row {
                    visible: rangee.bulle.actionnable === true && rangee.avecDecision
                    spacing: 8
                    BoutonFeuVert {
                        objectName: "refuserFeuVert"
                        symbole: "xmark"
                        teinte: PaletteCartes.danger
                        libelle: rangee.bulle.refuser || ""
                        onAction: rangee.decider(rangee.bulle.idDemande, false)
                    }
                    BoutonFeuVert {
                        objectName: "approuverFeuVert"
                        symbole: "checkmark"
                        teinte: PaletteCartes.ok
                        libelle: rangee.bulle.approuver || ""
                        onAction: rangee.decider(rangee.bulle.idDemande, true)
                    }
                }
            }

            Row {
                spacing: 4
                Accessible.ignored: true
                Loader {
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: rangee.bulle.etat === "streaming" ? pouls
                                   : rangee.echec ? triangle
                                   : rangee.bulle.etat === "envoi" ? horloge : null
                }
                Text {
                    objectName: "heureBulle"
                    visible: rangee.role !== "approbation" || (rangee.bulle.statut || "") === ""
                    text: rangee.bulle.heure
                    color: PaletteCartes.textFaint
                    font.pointSize: PaletteCartes.pt(10); font.weight: Font.Medium
                }
            }
        }
    }

    // The natural widths of the texts, so that a short message makes a small bubble.
    Text { id: mesure; visible: false; text: rangee.bulle.texte; font: brut.font }
    Text { id: mesureTitre; visible: false; text: rangee.bulle.titreFeuVert || ""; font.pointSize: PaletteCartes.pt(11.5) }

    Component { id: pouls; PulsingGlyph { accent: rangee.accent; taille: 7 } }
    Component { id: triangle; Symbole { nom: "exclamationmark.triangle.fill"; taille: 8; color: PaletteCartes.danger } }
    Component { id: horloge; Symbole { nom: "clock"; taille: 8; color: PaletteCartes.textFaint } }

    component BoutonFeuVert: Rectangle {
        id: bouton
        property string symbole
        property color teinte
        property string libelle
        signal action()
        width: 24; height: 24; radius: 12
        color: survol.hovered ? Qt.rgba(teinte.r, teinte.g, teinte.b, 0.18) : "transparent"
        Symbole { anchors.centerIn: parent; nom: bouton.symbole; taille: 9; font.bold: true; color: bouton.teinte }
        HoverHandler { id: survol; cursorShape: Qt.PointingHandCursor }
        ZoneBouton {
            anchors.fill: parent
            rayonAnneau: 12
            Accessible.name: bouton.libelle
            onActionne: bouton.action()
        }
        ToolTip.visible: survol.hovered
        ToolTip.text: libelle
        ToolTip.delay: 600
    }
}
