import QtQuick
import QtQuick.Layouts
import Wexmoor.Cartes
import Wexmoor.Canvas
import Wexmoor.Fenetres
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/terminals"

// A crew role's window: in front, the node header over the role's activity stream; behind,
// the role's identity sheet. Both faces stay mounted, so turning the card keeps the stream
// where it was.
Item {
    id: carte
    required property QtObject app
    required property string role
    property EnvironnementCarte env
    property NoeudVue vue
    property bool paused: false
    readonly property alias modele: modele
    readonly property bool active: vue ? vue.actif : false
    readonly property bool gele: env ? env.gelDuRegard : false

    objectName: "fenetreAgent"
    ModeleFenetreAgent { id: modele; app: carte.app; role: carte.role }

    Accessible.role: Accessible.Grouping
    Accessible.name: modele.etiquette

    CardChrome {
        anchors.fill: parent
        accent: PaletteCartes.stroke
        cornerRadius: 14
        translucide: true
        sansCadre: true

        FacesCarteTerminal {
            id: faces
            objectName: "facesAgent"
            anchors.fill: parent
            clip: true
            retournee: modele.flipped
            faceTerminal: recto
            faceDos: verso
        }
    }
    LiseretDuRegard {
        anchors.fill: parent
        visible: carte.active
        actif: carte.active
        accent: modele.accent
    }
    CometeDeTravail {
        anchors.fill: parent
        actif: modele.etat === "travaille"
        accent: modele.accent
        adressee: carte.env ? carte.env.adressee : false
        paused: carte.paused
        gele: carte.gele
    }

    Component {
        id: recto
        Column {
            id: colonne
            spacing: 0
            Accessible.ignored: modele.flipped
            EnTeteNoeud {
                id: entete
                width: colonne.width
                env: carte.env
                symbole: modele.symbole
                accent: modele.accent
                infobulle: modele.titreRole
                detail: modele.titre
                detailEnFondu: true
                titreTexte: modele.nomEquipage
                resume: modele.resume
                etat: modele.etat
                paused: carte.paused
                actif: carte.active
                agrandie: carte.vue ? carte.vue.agrandie : false
                epinglee: carte.vue ? carte.vue.epinglee : false
                avecAgrandir: true
                avecEpingler: true
                avecReduire: true
                avecFermer: true
                onAgrandir: if (carte.vue) carte.vue.agrandir()
                onEpingler: if (carte.vue) carte.vue.basculerEpingle()
                onReduire: modele.fermer()
                onFermer: modele.fermer()
            }
            Rectangle {
                width: colonne.width
                height: 1
                color: PaletteCartes.stroke
            }
            FluxTerminalView {
                width: colonne.width
                height: Math.max(0, colonne.height - entete.height - 1)
                app: carte.app
                role: carte.role
                accent: modele.accent
                paused: carte.paused
            }
        }
    }

    Component {
        id: verso
        Rectangle {
            objectName: "versoAgent"
            radius: 14
            Accessible.ignored: !modele.flipped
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
                        symbole: modele.symbole
                        accent: modele.accent
                        cote: 26
                        rayon: 8
                        taillePolice: 12
                    }
                    ColumnLayout {
                        spacing: 1
                        Layout.fillWidth: true
                        Text {
                            objectName: "surtitreAgent"
                            text: modele.titreRole.toLocaleUpperCase()
                            font.pixelSize: 9
                            font.weight: Font.DemiBold
                            font.letterSpacing: 1.4
                            color: modele.accent
                        }
                        Text {
                            objectName: "nomAgent"
                            text: modele.nomEquipage
                            font.pixelSize: 26
                            font.bold: true
                            font.family: "serif"
                            color: PaletteCartes.textPrimary
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.leftMargin: 22
                    Layout.rightMargin: 22
                    implicitHeight: 1
                    color: PaletteCartes.stroke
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
                        objectName: "symboleTitreAgent"
                        nom: "doc.text"
                        taille: 13
                        color: PaletteCartes.textFaint
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: Math.max(0, titreAgent.baselineOffset - symboleTitre.baselineOffset)
                    }
                    Text {
                        id: titreAgent
                        objectName: "titreAgent"
                        text: modele.titre
                        FonduTexte on text { cible: titreAgent }
                        Layout.fillWidth: true
                        font.family: "monospace"
                        font.pixelSize: 27
                        font.weight: Font.DemiBold
                        color: PaletteCartes.textPrimary
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Math.round(27 * 0.55)
                        elide: Text.ElideRight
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
                        objectName: "bulleResume"
                        nom: "text.bubble"
                        taille: 9
                        color: PaletteCartes.textFaint
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                    }
                    Text {
                        id: resumeAgent
                        objectName: "resumeAgent"
                        text: modele.resume
                        FonduTexte on text { cible: resumeAgent }
                        Layout.fillWidth: true
                        font.pixelSize: 11
                        color: PaletteCartes.textMuted
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                }
                Item { Layout.fillHeight: true; Layout.minimumHeight: 12 }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.leftMargin: 22
                    Layout.rightMargin: 22
                    implicitHeight: 1
                    color: PaletteCartes.stroke
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 22
                    Layout.rightMargin: 22
                    Layout.topMargin: 12
                    Layout.bottomMargin: 18
                    PastilleEtat {
                        etat: modele.etat
                        accent: modele.accent
                        paused: carte.paused
                        gele: carte.gele
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        text: OutilsCartes.texte("F pour revenir")
                        font.pixelSize: 9
                        color: PaletteCartes.textFaint
                    }
                }
            }
        }
    }
}
