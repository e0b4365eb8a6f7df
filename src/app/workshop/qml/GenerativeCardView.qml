import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wexmoor.Cartes
import Wexmoor.Atelier
import "qrc:/wexmoor/cards"

// One generated card: the header band with its actions, a hairline, and a body by state: the
// build site while composing, the blocks born one after another once ready, the failure view.
// It owns no data and changes nothing: every action goes out through its signals. With
// `snapshot` (the image export) every block is final at once, nothing scrolls, and the share,
// redraw and window buttons are left out.
CardChrome {
    id: carte
    property ModeleCarteGeneree modele
    property bool snapshot: false
    property bool actif: false
    property bool agrandie: false
    property bool epinglee: false
    property bool avecAgrandir: false
    property bool avecEpingler: false
    signal close()
    signal refresh()
    signal intent(string phrase)
    signal action(var action, string repli)
    signal pauseToggle()
    signal share(string kind) // "copy", "image", "slack"
    signal agrandir()
    signal epingler()
    signal focusDemande()

    readonly property string etat: modele ? modele.etat : "building"
    readonly property bool mouvementReduit: OutilsCartes.mouvementReduit()
    readonly property bool sansNaissance: sansNaissanceMaintenant()
    // Read from the model itself: a start that comes with a change of the model's flags sees them.
    function sansNaissanceMaintenant() {
        return snapshot || !modele || modele.restored || modele.streamed || modele.editing || mouvementReduit
    }
    readonly property bool allumee: etat === "building" || naissance.readyBirthActive
    readonly property color teinte: PaletteCartes[modele ? modele.accent : "orchestrator"]
    readonly property int nombreBlocs: modele ? modele.nombreBlocs : 0

    objectName: "carteGeneree"
    accent: teinte
    avecAccent: true
    glow: !PaletteCartes.zen && allumee
    cornerRadius: 14
    clip: true

    NaissanceCarte { id: naissance; sans: carte.sansNaissance }
    onNombreBlocsChanged: naissance.demarrer(nombreBlocs, sansNaissanceMaintenant())
    Component.onCompleted: naissance.demarrer(nombreBlocs, sansNaissanceMaintenant())
    Component.onDestruction: naissance.annuler()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        EnTeteNoeud {
            id: entete
            Layout.fillWidth: true
            symbole: "sparkles"
            accent: carte.teinte
            infobulle: OutilsCartes.texte("Carte générée par l'atelier")
            detail: carte.modele ? carte.modele.detail : ""
            actif: carte.actif
            agrandie: carte.agrandie
            epinglee: carte.epinglee
            avecAgrandir: carte.avecAgrandir && !carte.snapshot
            avecEpingler: carte.avecEpingler && !carte.snapshot
            avecFermer: !carte.snapshot
            onAgrandir: carte.agrandir()
            onEpingler: carte.epingler()
            onFermer: carte.close()
            onFocusDemande: carte.focusDemande()
            nom: Component {
                // A new title comes down from 4 points above while fading in; the old one fades
                // out where it stood.
                Item {
                    implicitWidth: titre.implicitWidth
                    implicitHeight: titre.implicitHeight
                    Text {
                        id: ancien
                        objectName: "ancienTitreCarteGeneree"
                        width: parent.width
                        opacity: 0
                        visible: opacity > 0
                        textFormat: Text.PlainText
                        font: titre.font
                        color: titre.color
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        NumberAnimation on opacity { id: depart; running: false; from: 1; to: 0; duration: 250; easing.type: Easing.OutQuad }
                    }
                    Text {
                        id: titre
                        objectName: "titreCarteGeneree"
                        width: parent.width
                        property bool place: false
                        property string precedent
                        Component.onCompleted: { precedent = text; place = true }
                        onTextChanged: {
                            if (place && !carte.mouvementReduit) {
                                ancien.text = precedent
                                depart.restart()
                                arrivee.restart()
                            }
                            precedent = text
                        }
                        transform: Translate { id: decalageTitre }
                        ParallelAnimation {
                            id: arrivee
                            NumberAnimation { target: decalageTitre; property: "y"; from: -4; to: 0; duration: 250; easing.type: Easing.OutQuad }
                            NumberAnimation { target: titre; property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutQuad }
                        }
                        text: carte.modele ? carte.modele.titre : ""
                        textFormat: Text.PlainText
                        font: PaletteCartes.cardTitle(13, PaletteCartes.zenT)
                        color: PaletteCartes.textPrimary
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                }
            }
            extra: Component {
                Row {
                    spacing: 8
                    Row {
                        objectName: "badgeRetouche"
                        readonly property bool present: !!carte.modele && carte.modele.editing
                        visible: opacity > 0
                        opacity: present ? 1 : 0
                        Behavior on opacity { enabled: !carte.mouvementReduit; NumberAnimation { duration: 200 } }
                        spacing: 4
                        PulsingGlyph { accent: PaletteCartes.orchestrator; taille: 9; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: OutilsCartes.texte("je retouche…"); font.pixelSize: 10; font.weight: Font.Medium; color: PaletteCartes.textFaint }
                    }
                    InstrumentPill {
                        visible: carte.modele && carte.modele.pinned && carte.etat !== "building"
                        etat: carte.modele ? carte.modele.pastille : ({ couleur: "ok", libelle: "", aide: "" })
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    BoutonTexte {
                        objectName: "boutonPause"
                        visible: carte.modele && carte.modele.pinned && carte.etat !== "building"
                        symbole: carte.modele && carte.modele.paused ? "play.fill" : "pause.fill"
                        taille: 9
                        aide: carte.modele && carte.modele.paused ? OutilsCartes.texte("Reprendre la mise à jour") : OutilsCartes.texte("Mettre en pause")
                        onAction: carte.pauseToggle()
                    }
                    BoutonTexte {
                        id: boutonPartage
                        objectName: "boutonPartage"
                        visible: carte.etat === "ready" && !carte.snapshot
                        symbole: "square.and.arrow.up"
                        aide: OutilsCartes.texte("Partager la carte")
                        onAction: menuPartage.popup(boutonPartage, 0, boutonPartage.height)
                        Menu {
                            id: menuPartage
                            objectName: "menuPartage"
                            MenuItem { objectName: "partage.copy"; text: OutilsCartes.symbole("doc.on.doc") + "  " + OutilsCartes.texte("Copier le texte"); font.family: OutilsCartes.familleSymboles + ", " + Qt.application.font.family; onTriggered: carte.share("copy") }
                            MenuItem { objectName: "partage.image"; text: OutilsCartes.symbole("photo") + "  " + OutilsCartes.texte("Enregistrer en image"); font.family: OutilsCartes.familleSymboles + ", " + Qt.application.font.family; onTriggered: carte.share("image") }
                            MenuItem { objectName: "partage.slack"; text: OutilsCartes.symbole("paperplane") + "  " + OutilsCartes.texte("Envoyer sur Slack"); font.family: OutilsCartes.familleSymboles + ", " + Qt.application.font.family; onTriggered: carte.share("slack") }
                        }
                    }
                    BoutonTexte {
                        objectName: "boutonRedessiner"
                        visible: carte.etat !== "building" && !carte.snapshot
                        symbole: "arrow.clockwise"
                        libelle: OutilsCartes.texte("Redessiner")
                        aide: OutilsCartes.texte("Redessiner (rejoue l'atelier, appel LLM complet)")
                        onAction: carte.refresh()
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: PaletteCartes.stroke
        }
        Loader {
            id: corps
            objectName: "corpsCarte"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: carte.etat === "building" ? chantier : carte.etat === "failed" ? echec
                             : carte.snapshot ? blocsFixes : blocsDefilants
        }
    }
    Rectangle {
        objectName: "bordAllume"
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.color: PaletteCartes.orchestrator
        border.width: carte.allumee ? (PaletteCartes.zen ? 1.5 : 2) : 0
        opacity: carte.allumee ? (PaletteCartes.zen ? 0.55 : 0.9) : 0
        // Width and opacity ease together: a border that lost its width first would not fade.
        Behavior on opacity { enabled: !carte.mouvementReduit; NumberAnimation { duration: 300; easing.type: Easing.OutQuad } }
        Behavior on border.width { enabled: !carte.mouvementReduit; NumberAnimation { duration: 300; easing.type: Easing.OutQuad } }
    }

    Component {
        id: chantier
        BuildSiteView {
            modele: carte.modele
            onIntent: (p) => carte.intent(p)
            onAction: (a, p) => carte.action(a, p)
        }
    }
    Component {
        id: echec
        FailedView {
            message: carte.modele ? carte.modele.message : ""
            onRetry: carte.refresh()
        }
    }
    Component {
        id: blocsFixes
        Item {
            Loader { width: parent.width; sourceComponent: listeBlocs }
        }
    }
    Component {
        id: blocsDefilants
        FadingScroll {
            fade: PaletteCartes.cardFill
            rayonBas: carte.cornerRadius
            Loader {
                width: parent ? parent.width : 0
                height: item ? item.implicitHeight : 0
                sourceComponent: listeBlocs
            }
        }
    }
    Component {
        id: listeBlocs
        Column {
        objectName: "blocsCarte"
        topPadding: 12
        bottomPadding: 12
        leftPadding: 14
        rightPadding: 14
        spacing: 12
        Repeater {
            model: carte.modele ? carte.modele.blocs : null
            delegate: Item {
                id: entree
                required property var bloc
                required property int index
                readonly property string rendu: { naissance.bornCount; naissance.curPhase; naissance.sans; return naissance.rendu(index) }
                visible: rendu !== "absent"
                width: carte.width - 28
                height: visible ? porteur.height : 0
                // Coming in: up from 6 points below while fading in, inside the spring of the step
                // that turns the block before it solid.
                opacity: visible ? 1 : 0
                Behavior on opacity { enabled: naissance.anime && !carte.sansNaissance; NumberAnimation { duration: OutilsAtelier.dureeRessort(400, 82); easing: OutilsAtelier.ressort(400, 82) } }
                transform: Translate {
                    y: entree.visible ? 0 : 6
                    Behavior on y { enabled: naissance.anime && !carte.sansNaissance; NumberAnimation { duration: OutilsAtelier.dureeRessort(400, 82); easing: OutilsAtelier.ressort(400, 82) } }
                }
                BirthBlock {
                    id: porteur
                    anime: naissance.anime && !carte.sansNaissance
                    width: entree.width
                    rendu: entree.rendu
                    bloc: entree.bloc
                    GenBlockView {
                        width: entree.width
                        bloc: entree.bloc
                        snapshot: carte.snapshot
                        onIntent: (p) => carte.intent(p)
                        onAction: (a, p) => carte.action(a, p)
                    }
                }
            }
        }
    }
    }
}
