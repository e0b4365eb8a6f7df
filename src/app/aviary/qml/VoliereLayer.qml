import QtQuick
import Wexmoor.Cartes
import Wexmoor.Voliere
import "qrc:/wexmoor/cards"

// The aviary: the panel against the window's right edge, while the window store says so.
// It lists what waits, the crew, the terminals, the conversations and the utilities, or the
// search's hits while a query is applied.
Item {
    id: couche
    objectName: "voliereLayer"
    required property QtObject app
    property var attentes: []

    SourceVoliere { id: source; app: couche.app }
    readonly property QtObject modele: source.modele
    readonly property QtObject recherche: source.recherche

    // The tutorial, while it is open, takes the right edge: the panel stands clear of it.
    property bool tutorielOuvert: false

    // The panel slides in from the right edge as it fades in, and out the same way; it is
    // built while it shows and until it has left.
    Loader {
        id: chargeur
        readonly property bool montre: couche.modele !== null && couche.modele.visible
        property bool garde: false
        property real decalage: montre ? 0 : 40
        // Its foot ends above the minimap's corner (74 from the bottom, 66 high).
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right; topMargin: 14; bottomMargin: 148
                  rightMargin: couche.tutorielOuvert ? 336 : 14 }
        width: 268
        active: garde
        sourceComponent: panneau
        opacity: montre ? 1 : 0
        transform: Translate { x: chargeur.decalage }
        onMontreChanged: if (montre) garde = true
        Component.onCompleted: garde = montre
        Behavior on decalage { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Behavior on opacity {
            NumberAnimation {
                duration: 220
                easing.type: Easing.OutCubic
                onRunningChanged: if (!running && !chargeur.montre) chargeur.garde = false
            }
        }
    }

    function accentRole(role) {
        switch (role) {
        case "chef": return PaletteCartes.warn
        case "codeur": return PaletteCartes.forge
        case "chercheur": return PaletteCartes.ok
        case "verificateur": return PaletteCartes.danger
        default: return PaletteCartes.cyanEdge
        }
    }
    function symboleRole(role) {
        switch (role) {
        case "chef": return "flag.fill"
        case "codeur": return "hammer.fill"
        case "chercheur": return "binoculars.fill"
        case "verificateur": return "checkmark.seal.fill"
        default: return "text.book.closed.fill"
        }
    }
    function accentTeinte(teinte) {
        switch (teinte) {
        case "forge": return PaletteCartes.forge
        case "alerte": return Qt.rgba(1.0, 0.62, 0.24, 1)
        case "ok": return PaletteCartes.ok
        default: return PaletteCartes.orchestrator
        }
    }

    Component {
        id: panneau
        Rectangle {
            id: cadre
            objectName: "voliereSidebar"
            radius: 14
            color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.96)
            border.color: PaletteCartes.stroke
            border.width: 1
            clip: true
            Accessible.name: OutilsCartes.texte("Volière — les agents actifs")
            readonly property QtObject modele: couche.modele
            readonly property QtObject recherche: couche.recherche
            // Read again whenever the query or the stores change.
            readonly property var groupes: { cadre.recherche.recherche; cadre.modele.terminaux; cadre.modele.agents; return cadre.recherche.resultats() }

            Column {
                id: tete
                width: parent.width
                Item {
                    width: parent.width; height: 40
                    Row {
                        x: 14; anchors.verticalCenter: parent.verticalCenter; spacing: 6
                        Text {
                            text: OutilsCartes.texte("Volière")
                            font.pixelSize: 13; font.weight: Font.Bold
                            color: PaletteCartes.textPrimary
                        }
                        Text {
                            objectName: "compteVoliere"
                            anchors.verticalCenter: parent.verticalCenter
                            text: cadre.modele.agents.length
                            font.pixelSize: 10; font.weight: Font.DemiBold
                            color: PaletteCartes.textFaint
                        }
                    }
                    Symbole {
                        objectName: "replierVoliere"
                        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                        nom: "sidebar.right"; taille: 11; color: PaletteCartes.textDim
                        Accessible.name: OutilsCartes.texte("Replier la Volière")
                        MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: cadre.modele.replier() }
                    }
                }
                ChampRechercheVoliere {
                    width: parent.width
                    recherche: cadre.recherche
                    compte: { var n = 0; for (var i = 0; i < cadre.groupes.length; ++i) n += cadre.groupes[i].items.length; return n }
                }
            }

            ResultatsVoliere {
                visible: cadre.recherche.active
                anchors { top: tete.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 8 }
                recherche: cadre.recherche
                groupes: cadre.groupes
            }

            Item {
                visible: !cadre.recherche.active
                anchors { top: tete.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 8 }
                Column {
                    id: fixe
                    width: parent.width
                    EnTeteVoliere { visible: couche.attentes.length > 0; texte: OutilsCartes.texte("EN ATTENTE"); haut: 11 }
                    Repeater {
                        model: couche.attentes
                        RangeeVoliere {
                            required property var modelData
                            symbole: modelData.symbole
                            accent: modelData.decision ? PaletteCartes.warn : PaletteCartes.orchestrator
                            nom: modelData.titre
                            etat: ""
                        }
                    }
                    EnTeteVoliere { texte: OutilsCartes.texte("AGENTS"); haut: 11 }
                    Text {
                        visible: cadre.modele.agents.length === 0
                        x: 14; width: parent.width - 28
                        topPadding: 8; bottomPadding: 8
                        text: OutilsCartes.texte("Personne ne vole. Lancez une mission.")
                        font.pixelSize: 11; color: PaletteCartes.textFaint
                        wrapMode: Text.WordWrap
                    }
                }
                Flickable {
                    anchors { top: fixe.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
                    contentHeight: liste.implicitHeight
                    clip: true
                    Column {
                        id: liste
                        width: parent.width
                        Repeater {
                            model: cadre.modele.agents
                            RangeeVoliere {
                                required property var modelData
                                objectName: "rangeeAgent-" + modelData.role
                                symbole: couche.symboleRole(modelData.role)
                                accent: couche.accentRole(modelData.role)
                                nom: modelData.nom
                                ligne: modelData.ligne
                                etat: modelData.etat
                                surligne: modelData.ouverte
                                barre: modelData.focus
                                aide: modelData.aide
                                acces: modelData.acces
                                onClique: cadre.modele.cliquerAgent(modelData.role, modelData.ouverte)
                            }
                        }
                        EnTeteVoliere { visible: cadre.modele.terminaux.length > 0; texte: OutilsCartes.texte("TERMINAUX"); haut: 12 }
                        Repeater {
                            model: cadre.modele.terminaux
                            RangeeVoliere {
                                required property var modelData
                                objectName: "rangeeTerminal-" + modelData.id
                                symbole: modelData.symbole
                                accent: couche.accentTeinte(modelData.teinte)
                                nom: modelData.nom
                                hote: modelData.hote
                                scene: modelData.scene
                                ligne: modelData.dossier
                                etat: modelData.etat
                                surligne: modelData.focus
                                aide: modelData.aide
                                acces: modelData.acces
                                app: couche.app
                                agentFichiers: modelData.id
                                onClique: cadre.modele.cliquerTerminal(modelData.id)
                            }
                        }
                        EnTeteVoliere { visible: cadre.modele.conversations.length > 0; texte: OutilsCartes.texte("CONVERSATIONS"); haut: 12 }
                        Repeater {
                            model: cadre.modele.conversations
                            RangeeVoliere {
                                required property var modelData
                                symbole: "bubble.left.and.bubble.right.fill"
                                accent: PaletteCartes.orchestrator
                                nom: modelData.nom
                                hote: modelData.hote
                                ligne: modelData.detail
                                etat: modelData.etat
                                surligne: modelData.focus
                                barre: modelData.focus
                                aide: modelData.acces
                                acces: modelData.acces
                                onClique: cadre.modele.cliquerFenetre(modelData.id)
                            }
                        }
                        EnTeteVoliere { visible: cadre.modele.utilitaires.length > 0; texte: OutilsCartes.texte("UTILITAIRES"); haut: 12 }
                        Repeater {
                            model: cadre.modele.utilitaires
                            RangeeVoliere {
                                required property var modelData
                                symbole: modelData.symbole
                                accent: PaletteCartes.orchestrator
                                nom: modelData.nom
                                ligne: modelData.ligne
                                etat: ""
                                surligne: modelData.focus
                                barre: modelData.focus
                                aide: modelData.acces
                                acces: modelData.acces
                                onClique: cadre.modele.cliquerFenetre(modelData.id)
                            }
                        }
                    }
                }
            }
        }
    }
}
