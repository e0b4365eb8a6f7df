import QtQuick
import QtQuick.Controls
import QtWebEngine
import Wexmoor.Cartes
import Wexmoor.Canvas
import Wexmoor.Navigateur
import Wexmoor.Focus
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/canvas"

// The focus tile: the stations, a video link with its embedded player, and the hint that the
// music ducks for the voice. Everything it shows and does is its controller's.
CardChrome {
    id: carte
    required property QtObject app
    required property EnvironnementCarte env
    required property NoeudVue vue
    readonly property color teinte: Qt.rgba(0.36, 0.62, 1.0, 1)

    objectName: "focusCard"
    accent: carte.teinte
    avecAccent: true
    largeur: vue.taille.width
    height: vue.taille.height
    cornerRadius: 14
    sansCadre: true

    ControleurFocus { id: ctl; app: carte.app }
    // Only for whether the web engine may start here.
    VueNavigateur { id: moteur }

    Item {
        anchors.fill: parent
        clip: true

        EnTeteNoeud {
            id: entete
            width: parent.width
            env: carte.env
            symbole: "headphones"
            accent: carte.teinte
            infobulle: "Focus"
            titreTexte: "Focus"
            actif: carte.vue.actif
            agrandie: carte.vue.agrandie
            avecFermer: true
            extra: boutonsTuile
            onFermer: ctl.fermer()
            onFocusDemande: carte.vue.focus()
        }
        // The tile's own maximise button, after what the header says of its state.
        Component {
            id: boutonsTuile
            Row {
                spacing: 6
                Loader {
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: ctl.statut !== "" ? statut : null
                }
                BoutonAgrandirTuile {
                    anchors.verticalCenter: parent.verticalCenter
                    agrandie: carte.vue.agrandie
                    onAction: ctl.agrandir()
                }
            }
        }
        Component {
            id: statut
            Row {
                objectName: "statutFocus"
                spacing: 3
                readonly property color teinteStatut: ctl.statutDanger ? PaletteCartes.danger : PaletteCartes.warn
                Symbole { nom: ctl.statutSymbole; taille: 9; color: parent.teinteStatut; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: ctl.statut
                    color: parent.teinteStatut
                    font.pixelSize: 9
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        Row {
            id: onglets
            objectName: "ongletsFocus"
            anchors.top: entete.bottom
            x: 10
            topPadding: 8
            bottomPadding: 4
            Repeater {
                model: [{ titre: OutilsCartes.texte("Stations"), mode: "stations" }, { titre: "YouTube", mode: "youtube" }]
                Rectangle {
                    required property var modelData
                    readonly property bool choisi: ctl.mode === modelData.mode
                    objectName: "onglet_" + modelData.mode
                    width: titreOnglet.implicitWidth + 24
                    height: titreOnglet.implicitHeight + 10
                    radius: height / 2
                    color: choisi ? Qt.rgba(carte.teinte.r, carte.teinte.g, carte.teinte.b, 0.14) : "transparent"
                    Text {
                        id: titreOnglet
                        anchors.centerIn: parent
                        text: parent.modelData.titre
                        color: parent.choisi ? carte.teinte : PaletteCartes.textDim
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                    ZoneBouton {
                        anchors.fill: parent
                        rayonAnneau: parent.radius
                        Accessible.name: parent.modelData.titre
                        Accessible.selected: parent.choisi
                        onActionne: ctl.choisirMode(parent.modelData.mode)
                    }
                }
            }
        }
        Rectangle {
            id: trait
            anchors.top: onglets.bottom
            width: parent.width
            height: 1
            color: PaletteCartes.stroke
        }

        Item {
            id: contenu
            anchors.top: trait.bottom
            anchors.bottom: indice.top
            width: parent.width

            Flickable {
                id: stations
                visible: ctl.mode === "stations"
                anchors.fill: parent
                contentHeight: colonne.implicitHeight + 12
                interactive: contentHeight > height
                clip: true
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                Column {
                    id: colonne
                    x: 12
                    y: 6
                    width: parent.width - 24
                    spacing: 6
                    Repeater {
                        model: ctl.stations
                        Rectangle {
                            required property var modelData
                            objectName: "station_" + modelData.id
                            width: colonne.width
                            height: 34
                            radius: 9
                            color: modelData.joue ? Qt.rgba(carte.teinte.r, carte.teinte.g, carte.teinte.b, 0.1)
                                                  : Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.5)
                            Row {
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                Symbole {
                                    nom: modelData.joue ? "pause.circle.fill" : "play.circle.fill"
                                    taille: 15
                                    color: modelData.joue ? carte.teinte : PaletteCartes.textDim
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                Text {
                                    text: modelData.name
                                    color: PaletteCartes.textPrimary
                                    font.pixelSize: 12
                                    font.weight: Font.Medium
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            Text {
                                visible: modelData.joue
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                text: OutilsCartes.texte("● en direct")
                                color: carte.teinte
                                font.pixelSize: 10
                                font.bold: true
                            }
                            ZoneBouton {
                                anchors.fill: parent
                                rayonAnneau: 9
                                Accessible.name: parent.modelData.name
                                onActionne: ctl.appuyerStation(parent.modelData.id)
                            }
                        }
                    }
                }
            }

            Item {
                id: video
                visible: ctl.mode === "youtube"
                anchors.fill: parent
                Row {
                    id: rangeeLien
                    x: 12
                    y: 8
                    width: parent.width - 24
                    height: 28
                    spacing: 6
                    Rectangle {
                        width: parent.width - charger.width - 6
                        height: 28
                        radius: 8
                        color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.6)
                        border.color: PaletteCartes.stroke
                        border.width: 1
                        AnneauFocus { cible: lien; cadre: parent; rayon: 8 }
                        TextInput {
                            id: lien
                            objectName: "lienFocus"
                            activeFocusOnTab: visible
                            Accessible.name: OutilsCartes.texte("Collez un lien YouTube…")
                            anchors.fill: parent
                            anchors.leftMargin: 10
                            anchors.rightMargin: 10
                            verticalAlignment: TextInput.AlignVCenter
                            clip: true
                            color: PaletteCartes.textPrimary
                            font.pixelSize: 11
                            text: ctl.urlField
                            onTextEdited: ctl.urlField = text
                            onAccepted: ctl.charger()
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: lien.text === ""
                                text: OutilsCartes.texte("Collez un lien YouTube…")
                                color: PaletteCartes.textFaint
                                font.pixelSize: 11
                            }
                        }
                    }
                    Symbole {
                        id: charger
                        objectName: "chargerFocus"
                        nom: "arrow.right.circle.fill"
                        taille: 16
                        color: carte.teinte
                        anchors.verticalCenter: parent.verticalCenter
                        ToolTip.visible: survol.hovered
                        ToolTip.text: OutilsCartes.texte("Charger la vidéo")
                        HoverHandler { id: survol }
                        ZoneBouton {
                            anchors.fill: parent
                            Accessible.name: OutilsCartes.texte("Charger la vidéo")
                            onActionne: ctl.charger()
                        }
                    }
                }
                Text {
                    visible: ctl.cle === ""
                    anchors.centerIn: parent
                    text: ctl.indice
                    color: PaletteCartes.textFaint
                    font.pixelSize: 10
                    font.italic: true
                }
                // The player lives only while the panel shows a target; a new one starts it over.
                Loader {
                    id: lecteur
                    active: video.visible && ctl.cle !== "" && moteur.moteurPermis
                    anchors.top: rangeeLien.bottom
                    anchors.topMargin: 8
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 10
                    x: 12
                    width: parent.width - 24
                    sourceComponent: WebEngineView {
                        id: page
                        objectName: "lecteurFocus"
                        property string charge: ""
                        backgroundColor: "transparent"
                        settings.localContentCanAccessFileUrls: false
                        settings.localContentCanAccessRemoteUrls: false
                        settings.playbackRequiresUserGesture: false
                        settings.javascriptCanOpenWindows: false
                        function recharger() {
                            if (page.charge === ctl.cle)
                                return
                            page.charge = ctl.cle
                            ctl.vueWeb = page
                            page.loadHtml(ctl.page, ctl.base)
                        }
                        Component.onCompleted: recharger()
                        Component.onDestruction: if (ctl.vueWeb === page) ctl.vueWeb = null
                        Connections {
                            target: ctl
                            function onChanged() { if (ctl.cle !== "") page.recharger() }
                            function onScript(texte) { if (ctl.vueWeb === page) page.runJavaScript(texte) }
                            function onVider() { if (ctl.vueWeb === page) page.loadHtml("", ctl.base) }
                        }
                    }
                }
            }
        }

        Text {
            id: indice
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            x: 14
            text: OutilsCartes.texte("Baisse pendant que Harlune parle · pause quand vous dictez")
            color: PaletteCartes.textMuted
            font.pixelSize: 10
        }
    }
    // The gaze border, in the tile's accent while it has the user's attention.
    LiseretDuRegard {
        anchors.fill: parent
        actif: carte.vue.actif
        accent: carte.teinte
        cornerRadius: 14
    }
}
