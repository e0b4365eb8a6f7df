import QtQuick
import Wexmoor.Cartes
import Wexmoor.Voliere
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/canvas"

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
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right; topMargin: 32; bottomMargin: 148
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
                    objectName: "enTeteVoliere"
                    width: parent.width
                    height: Math.max(titreVoliere.implicitHeight, compteVoliere.implicitHeight, replier.implicitHeight) + 24
                    Text {
                        id: titreVoliere
                        objectName: "titreVoliere"
                        x: 14; anchors.verticalCenter: parent.verticalCenter
                        text: OutilsCartes.texte("VOLIÈRE")
                        font.pixelSize: 10; font.weight: Font.ExtraBold; font.letterSpacing: 1.6
                        color: PaletteCartes.textMuted
                    }
                    Text {
                        id: compteVoliere
                        objectName: "compteVoliere"
                        anchors { right: replier.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        text: cadre.modele.agents.length
                        font.pixelSize: 11; font.weight: Font.Bold
                        color: PaletteCartes.textFaint
                    }
                    Symbole {
                        id: replier
                        objectName: "replierVoliere"
                        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                        nom: "sidebar.right"; taille: 10; font.weight: Font.DemiBold; color: PaletteCartes.textFaint
                        ZoneBouton {
                            anchors.fill: parent
                            anchors.margins: -6
                            Accessible.name: OutilsCartes.texte("Replier la Volière")
                            onActionne: cadre.modele.replier()
                        }
                    }
                }
                Rectangle { objectName: "regleVoliere"; width: parent.width; height: 1; color: PaletteCartes.stroke }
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
                    // Each waiting item's row says what it is and that its card is at the foot of the window.
                    Repeater {
                        model: couche.attentes
                        RangeeAttente {
                            required property var modelData
                            objectName: "attente:" + modelData.id
                            width: fixe.width
                            surface: modelData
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
                // One flat list of headings and rows, so only those scrolled into view are built.
                ListView {
                    id: liste
                    objectName: "listeVoliere"
                    anchors { top: fixe.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: {
                        const l = []
                        const section = (titre, rangees, genre) => {
                            if (titre !== "" && rangees.length > 0)
                                l.push({ genre: "titre", texte: titre })
                            for (const d of rangees)
                                l.push({ genre: genre, d: d })
                        }
                        section("", cadre.modele.agents, "agent")
                        section(OutilsCartes.texte("TERMINAUX"), cadre.modele.terminaux, "terminal")
                        section(OutilsCartes.texte("CONVERSATIONS"), cadre.modele.conversations, "conversation")
                        section(OutilsCartes.texte("UTILITAIRES"), cadre.modele.utilitaires, "utilitaire")
                        return l
                    }
                    delegate: Loader {
                        required property var modelData
                        width: ListView.view.width
                        sourceComponent: modelData.genre === "titre" ? titreListe
                                         : modelData.genre === "agent" ? rangeeAgent
                                         : modelData.genre === "terminal" ? rangeeTerminal
                                         : modelData.genre === "conversation" ? rangeeConversation
                                         : rangeeUtilitaire
                    }
                }
                Component {
                    id: titreListe
                    EnTeteVoliere { width: parent.width; texte: parent.modelData.texte; haut: 12 }
                }
                Component {
                    id: rangeeAgent
                    RangeeVoliere {
                        readonly property var d: parent.modelData.d
                        width: parent.width
                        objectName: "rangeeAgent-" + d.role
                        symbole: couche.symboleRole(d.role)
                        accent: couche.accentRole(d.role)
                        nom: d.nom
                        ligne: d.ligne
                        etat: d.etat
                        surligne: d.ouverte
                        barre: d.focus
                        aide: d.aide
                        acces: d.acces
                        onClique: cadre.modele.cliquerAgent(d.role, d.ouverte)
                    }
                }
                Component {
                    id: rangeeTerminal
                    RangeeVoliere {
                        readonly property var d: parent.modelData.d
                        width: parent.width
                        objectName: "rangeeTerminal-" + d.id
                        symbole: d.symbole
                        accent: couche.accentTeinte(d.teinte)
                        nom: d.nom
                        hote: d.hote
                        scene: d.scene
                        ligne: d.dossier
                        etat: d.etat
                        surligne: d.focus
                        aide: d.aide
                        acces: d.acces
                        app: couche.app
                        agentFichiers: d.id
                        onClique: cadre.modele.cliquerTerminal(d.id)
                    }
                }
                Component {
                    id: rangeeConversation
                    RangeeVoliere {
                        readonly property var d: parent.modelData.d
                        width: parent.width
                        symbole: d.symbole
                        marque: d.marque
                        accent: couche.accentTeinte(d.teinte)
                        nom: d.nom
                        hote: d.hote
                        ligne: d.detail
                        etat: d.etat
                        surligne: d.focus
                        barre: d.focus
                        aide: d.acces
                        acces: d.acces
                        onClique: cadre.modele.cliquerFenetre(d.id)
                    }
                }
                Component {
                    id: rangeeUtilitaire
                    RangeeVoliere {
                        readonly property var d: parent.modelData.d
                        width: parent.width
                        symbole: d.symbole
                        accent: PaletteCartes.orchestrator
                        nom: d.nom
                        ligne: d.ligne
                        etat: ""
                        surligne: d.focus
                        barre: d.focus
                        aide: d.acces
                        acces: d.acces
                        onClique: cadre.modele.cliquerFenetre(d.id)
                    }
                }
            }
        }
    }
}
