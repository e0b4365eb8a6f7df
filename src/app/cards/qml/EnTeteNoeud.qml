import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wexmoor.Cartes

// The header band of every node: glyph, title, detail, the node's own controls, the state
// pastille and up to four window buttons. A click focuses the node; the band publishes the
// node's bookmark, which the far-zoom faces draw.
Item {
    id: entete
    property EnvironnementCarte env
    property string symbole
    property string marque
    property color accent: PaletteCartes.orchestrator
    property string infobulle
    property string detail
    property string titreTexte
    property string resume
    // The detail fades out and back in when it changes: a crew window's live title.
    property bool detailEnFondu: false
    property string etat: "" // "", "travaille", "besoinDeVous", "idle"
    property bool paused: false
    property bool actif: false
    property bool agrandie: false
    property bool epinglee: false
    property bool avecAgrandir: false
    property bool avecEpingler: false
    property bool avecReduire: false
    property bool avecFermer: false
    property Component nom: nomSimple
    property Component extra
    // The radius of the card's top corners, which the band then follows; square when 0. By
    // default that of the card that holds the header along its top edge.
    property real rayonHaut: bandeEntete.rayonCadre
    property real zenT: PaletteCartes.zenT
    signal agrandir()
    signal epingler()
    signal reduire()
    signal fermer()
    signal focusDemande()

    objectName: "enTeteNoeud"
    implicitHeight: rangee.implicitHeight + 12
    height: implicitHeight

    readonly property var signet: ({
        symbole: symbole, marque: marque, accent: accent, titre: titreTexte, detail: detail, resume: resume, etat: etat
    })
    onSignetChanged: if (env) env.signaler(entete, signet)
    Component.onCompleted: if (env) env.signaler(entete, signet)

    HeaderBand {
        id: bandeEntete
        objectName: "bandeEntete"
        anchors.fill: parent
        fond: PaletteCartes.cardFill
        accent: entete.accent
        intensite: entete.actif ? 0.18 : 0.09
        rayonHaut: entete.rayonHaut
    }
    // A double click features the node and does nothing else; a single one focuses it.
    TapHandler {
        onSingleTapped: entete.focusDemande()
        onDoubleTapped: if (entete.env) entete.env.mettreEnVedette()
    }
    Component {
        id: nomSimple
        NomNoeud { titre: entete.titreTexte }
    }

    RowLayout {
        id: rangee
        anchors.fill: parent
        anchors.leftMargin: 13
        anchors.rightMargin: 13
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 6

        GlypheNoeud {
            symbole: entete.symbole
            marque: entete.marque
            accent: entete.accent
            Layout.alignment: Qt.AlignVCenter
            Accessible.name: entete.infobulle
            HoverHandler { id: survolGlyphe }
            ToolTip.visible: survolGlyphe.hovered && entete.infobulle !== ""
            ToolTip.text: entete.infobulle
            ToolTip.delay: 600
        }
        Loader {
            sourceComponent: entete.nom
            Layout.alignment: Qt.AlignVCenter
            Layout.maximumWidth: Math.max(40, rangee.width * 0.6)
        }
        Text {
            visible: entete.detail !== ""
            opacity: texteDetail.place
            text: "·"
            color: PaletteCartes.textFaint
            Layout.alignment: Qt.AlignVCenter
        }
        Text {
            id: texteDetail
            objectName: "detailEntete"
            visible: entete.detail !== ""
            // Squeezed to nothing, a text is no longer elided: it is not drawn then.
            readonly property real place: width >= font.pixelSize ? 1 : 0
            property real fondu: 1
            opacity: place * fondu
            text: entete.detail
            FonduTexte on text { cible: texteDetail; propriete: "fondu"; actif: entete.detailEnFondu }
            color: PaletteCartes.textMuted
            font.pixelSize: 11
            maximumLineCount: 1
            elide: Text.ElideRight
            Layout.alignment: Qt.AlignVCenter
            // The first to give way on a narrow card, so that the controls stay on it.
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        Loader {
            sourceComponent: entete.extra
            Layout.alignment: Qt.AlignVCenter
        }
        PastilleEtat {
            visible: OutilsCartes.pastilleVisible(entete.etat)
            etat: entete.etat
            accent: entete.accent
            paused: entete.paused
            gele: entete.env ? entete.env.gelDuRegard : false
            Layout.alignment: Qt.AlignVCenter
        }
        Row {
            spacing: 4
            Layout.alignment: Qt.AlignVCenter
            Repeater {
                model: OutilsCartes.boutons(entete.agrandie, entete.epinglee, entete.avecAgrandir,
                                            entete.avecEpingler, entete.avecReduire, entete.avecFermer)
                delegate: BoutonChrome {
                    required property var modelData
                    objectName: "bouton." + modelData.action
                    symbole: modelData.nom
                    libelle: modelData.libelle
                    avecTeinte: modelData.teinteAccent
                    teinte: entete.accent
                    onAction: {
                        switch (modelData.action) {
                        case "agrandir": entete.agrandir(); break
                        case "epingler": entete.epingler(); break
                        case "reduire": entete.reduire(); break
                        case "fermer": entete.fermer(); break
                        }
                    }
                }
            }
        }
    }
}
