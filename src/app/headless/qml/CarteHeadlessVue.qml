import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/cards"

// A headless run's status card: the tool and its state in the header, the instruction in
// flight, the run's summary with the session and a stop button, and the field for the next
// instruction at the bottom.
CardChrome {
    id: vue
    property EnvironnementCarte env
    required property QtObject carte
    required property QtObject store
    property size taille: Qt.size(340, 190)
    property bool actif: false
    property bool agrandie: false
    property bool epinglee: false
    signal agrandir()
    signal epingler()
    signal focusDemande()

    readonly property color couleurEtat: carte.teinte === "ambre" ? Qt.rgba(1.0, 0.62, 0.24, 1)
                                       : carte.teinte === "ok" ? PaletteCartes.ok
                                       : carte.teinte === "danger" ? PaletteCartes.danger
                                       : PaletteCartes.orchestrator

    objectName: "carteHeadless"
    accent: PaletteCartes.orchestrator
    avecAccent: true
    largeur: taille.width
    width: taille.width
    height: taille.height
    glow: carte.enVol
    cornerRadius: 14

    Item {
        anchors.fill: parent
        clip: true
        Column {
            anchors.fill: parent
            spacing: 0
            EnTeteNoeud {
                id: entete
                width: parent.width
                env: vue.env
                symbole: vue.carte.symbole
                marque: vue.carte.marque
                accent: PaletteCartes.orchestrator
                infobulle: vue.carte.infobulle
                titreTexte: vue.carte.titreEntete
                detail: vue.carte.dossier
                actif: vue.carte.enVol
                agrandie: vue.agrandie
                epinglee: vue.epinglee
                avecAgrandir: true
                avecEpingler: true
                avecFermer: true
                onAgrandir: vue.agrandir()
                onEpingler: vue.epingler()
                onFermer: vue.store.fermerCarte(vue.carte.id)
                onFocusDemande: vue.focusDemande()
                extra: StatusCapsule {
                    objectName: "pastilleHeadless"
                    visible: vue.carte.etat !== ""
                    texte: vue.carte.libelleEtat
                    teinte: vue.couleurEtat
                    glyphe: vue.carte.enVol ? pouls : point
                }
            }
            Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
            Item {
                width: parent.width
                height: parent.height - entete.height - 2 - champ.height
                Column {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    anchors.topMargin: 9
                    anchors.bottomMargin: 9
                    spacing: 6
                    Text {
                        objectName: "consigneHeadless"
                        visible: vue.carte.consigne !== ""
                        width: parent.width
                        text: "« " + vue.carte.consigne + " »"
                        color: PaletteCartes.textBody
                        font.pointSize: PaletteCartes.pt(11.5)
                        font.weight: Font.Medium
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "resumeHeadless"
                        width: parent.width
                        text: vue.carte.resume
                        color: PaletteCartes.textMuted
                        font: PaletteCartes.mono(11, Font.Normal, PaletteCartes.zenT)
                        maximumLineCount: 3
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                    }
                }
                Row {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    anchors.bottomMargin: 9
                    spacing: 8
                    Row {
                        objectName: "sessionHeadless"
                        visible: vue.carte.sessionCourte !== ""
                        spacing: 3
                        Symbole { nom: "link"; taille: 10; color: PaletteCartes.textFaint }
                        Text {
                            objectName: "texteSessionHeadless"
                            text: vue.carte.sessionCourte
                            color: PaletteCartes.textFaint
                            font.pointSize: PaletteCartes.pt(10)
                            font.weight: Font.Medium
                        }
                        ToolTip.visible: lienSurvol.hovered
                        ToolTip.text: OutilsCartes.texte("La conversation continue : la consigne suivante reprend cette session.")
                        HoverHandler { id: lienSurvol }
                    }
                }
                Rectangle {
                    objectName: "arreterHeadless"
                    visible: vue.carte.enVol
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.rightMargin: 14
                    anchors.bottomMargin: 9
                    width: arreter.implicitWidth + 14
                    height: arreter.implicitHeight + 4
                    radius: height / 2
                    color: Qt.rgba(PaletteCartes.danger.r, PaletteCartes.danger.g, PaletteCartes.danger.b, 0.14)
                    Text {
                        id: arreter
                        objectName: "texteArreterHeadless"
                        anchors.centerIn: parent
                        text: OutilsCartes.texte("Arrêter")
                        color: PaletteCartes.danger
                        font.pointSize: PaletteCartes.pt(10)
                        font.weight: Font.Medium
                    }
                    ToolTip.visible: arretSurvol.hovered
                    ToolTip.text: OutilsCartes.texte("Interrompt le tour en cours — la session reste reprenable.")
                    HoverHandler { id: arretSurvol }
                    ZoneBouton {
                        anchors.fill: parent
                        Accessible.name: arreter.text
                        Accessible.description: OutilsCartes.texte("Interrompt le tour en cours — la session reste reprenable.")
                        onActionne: vue.carte.interrompre()
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
            Rectangle {
                id: champ
                width: parent.width
                height: 36
                color: Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g, PaletteCartes.stroke.b,
                               PaletteCartes.stroke.a * 0.25)
                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    spacing: 8
                    TextField {
                        id: saisie
                        objectName: "champHeadless"
                        AnneauFocus { rayon: 2 }
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - envoyer.width - 8
                        text: vue.carte.champ
                        placeholderText: vue.carte.invite
                        placeholderTextColor: PaletteCartes.textFaint
                        color: PaletteCartes.textPrimary
                        font.pointSize: PaletteCartes.pt(12)
                        font.weight: Font.Medium
                        enabled: vue.carte.peutEnvoyer
                        background: null
                        onTextEdited: vue.carte.champ = text
                        onAccepted: vue.store.envoyer(vue.carte.id)
                        Accessible.name: OutilsCartes.texte("Consigne pour l'agent headless")
                    }
                    Symbole {
                        id: envoyer
                        objectName: "envoyerHeadless"
                        readonly property bool possible: vue.carte.peutEnvoyer && vue.carte.champ !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        nom: "arrow.up.circle.fill"
                        taille: 14
                        font.weight: Font.DemiBold
                        color: possible ? PaletteCartes.orchestrator : PaletteCartes.textFaint
                        ZoneBouton {
                            anchors.fill: parent
                            enabled: envoyer.possible
                            Accessible.name: OutilsCartes.texte("Envoyer la consigne")
                            onActionne: vue.store.envoyer(vue.carte.id)
                        }
                    }
                }
            }
        }
    }

    // Over the clipped content, so its glow spills past the border.
    CometeDeTravail {
        anchors.fill: parent
        actif: vue.carte.enVol
        accent: PaletteCartes.orchestrator
        adressee: vue.env ? vue.env.adressee : false
        gele: vue.env ? vue.env.gelDuRegard : false
        cornerRadius: 14
    }

    Component { id: pouls; PulsingGlyph { accent: vue.couleurEtat; taille: 9 } }
    Component { id: point; Rectangle { width: 6; height: 6; radius: 3; color: vue.couleurEtat } }
}
