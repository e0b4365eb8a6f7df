import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Accueil
import "qrc:/wexmoor/cards"
import Wexmoor.Console

// The welcome card of every launch: the name and tagline, three ways to start (a new scene on a
// folder, a scene on a known host, the microphone), the recent scenes and how many sessions kept
// running while the cockpit was closed. Every action, a click beside the card and Escape close it.
Item {
    id: accueil
    required property QtObject app
    required property QtObject vueRacine
    required property QtObject survivants
    readonly property real largeur: 400
    objectName: "accueilOverlay"
    focus: true

    ModeleAccueil { id: modele; app: accueil.app }

    NumberAnimation on opacity { from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }

    // A click anywhere beside the card closes the welcome.
    MouseArea {
        anchors.fill: parent
        onClicked: accueil.vueRacine.fermerAccueil()
    }
    Keys.onEscapePressed: accueil.vueRacine.fermerAccueil()

    Rectangle {
        id: carte
        objectName: "carteAccueil"
        x: 72
        anchors.verticalCenter: parent.verticalCenter
        width: accueil.largeur
        height: contenu.implicitHeight + 68
        radius: 22
        // A background only over a wallpaper.
        readonly property bool fond: accueil.app.apparence.wallpaperURL.toString() !== ""
        color: fond ? Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.42) : "transparent"
        border.width: fond ? 1 : 0
        border.color: PaletteCartes.strokeHi
        MouseArea { anchors.fill: parent } // clicks on the card stay on it
        Ombre {
            objectName: "ombreAccueil"
            z: -1
            visible: carte.fond
            couleur: Qt.rgba(0, 0, 0, 0.35)
            flou: 30
            coins: 22
            decalageY: 14
        }

        Column {
            id: contenu
            x: 32
            y: 34
            width: parent.width - 64
            spacing: 0
            Text {
                objectName: "titreAccueil"
                text: "HARLUNE"
                font.family: "serif"
                font.pixelSize: 46
                font.letterSpacing: 4
                color: PaletteCartes.textPrimary
            }
            Item { width: 1; height: 10 }
            Text {
                text: OutilsCartes.texte("un crew qui code, et qui se souvient")
                font.family: "serif"
                font.pixelSize: 14
                font.italic: true
                color: PaletteCartes.textDim
            }
            Item { width: 1; height: 26 }
            Row {
                id: actions
                objectName: "actionsAccueil"
                width: parent.width
                spacing: 10
                Rectangle {
                    id: boutonNouvelle
                    objectName: "nouvelleScene"
                    width: rangeeNouvelle.implicitWidth + 32
                    height: rangeeNouvelle.implicitHeight + 22
                    radius: height / 2
                    color: PaletteCartes.orchestrator
                    readonly property color encre: PaletteCartes.zen ? "white" : Qt.rgba(0, 0, 0, 0.85)
                    Row {
                        id: rangeeNouvelle
                        anchors.centerIn: parent
                        spacing: 7
                        Text {
                            id: texteNouvelle
                            text: OutilsCartes.texte("Nouvelle scène")
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: boutonNouvelle.encre
                        }
                        Symbole {
                            anchors.verticalCenter: parent.verticalCenter
                            nom: "arrow.right"
                            taille: 14
                            font.weight: Font.DemiBold
                            color: boutonNouvelle.encre
                        }
                    }
                    ZoneBouton {
                        anchors.fill: parent
                        rayonAnneau: height / 2
                        Accessible.name: texteNouvelle.text
                        onActionne: modele.nouvelleScene()
                    }
                }
                Rectangle {
                    id: boutonDistant
                    objectName: "distant"
                    readonly property bool actif: modele.hotes.length > 0
                    width: texteDistant.implicitWidth + 32
                    height: texteDistant.implicitHeight + 22
                    radius: height / 2
                    color: "transparent"
                    border.width: 1
                    border.color: PaletteCartes.strokeHi
                    opacity: actif ? 1 : 0.4
                    Text {
                        id: texteDistant
                        anchors.centerIn: parent
                        text: OutilsCartes.texte("Distant")
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: PaletteCartes.textPrimary
                    }
                    ZoneBouton {
                        anchors.fill: parent
                        enabled: boutonDistant.actif
                        rayonAnneau: height / 2
                        Accessible.name: texteDistant.text
                        onActionne: menuHotes.popup(boutonDistant, 0, boutonDistant.height + 4)
                    }
                    Menu {
                        id: menuHotes
                        objectName: "menuHotes"
                        Instantiator {
                            model: modele.hotes
                            delegate: MenuItem {
                                required property string modelData
                                objectName: "hote:" + modelData
                                text: modelData
                                onTriggered: modele.sceneDistante(modelData)
                            }
                            onObjectAdded: (index, objet) => menuHotes.insertItem(index, objet)
                            onObjectRemoved: (index, objet) => menuHotes.removeItem(objet)
                        }
                    }
                }
                Item {
                    width: Math.max(0, actions.width - boutonNouvelle.width - boutonDistant.width - boutonMicro.width
                                       - 3 * actions.spacing)
                    height: 1
                }
                Rectangle {
                    id: boutonMicro
                    objectName: "microAccueil"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    radius: 20
                    color: "transparent"
                    border.width: 1
                    border.color: PaletteCartes.strokeHi
                    Symbole {
                        anchors.centerIn: parent
                        nom: "mic.fill"
                        taille: 14
                        font.weight: Font.DemiBold
                        color: PaletteCartes.orchestrator
                    }
                    ZoneBouton {
                        id: zoneMicro
                        anchors.fill: parent
                        hoverEnabled: true
                        rayonAnneau: height / 2
                        Accessible.name: aideMicro.text
                        onActionne: modele.micro()
                    }
                    ToolTip {
                        id: aideMicro
                        visible: zoneMicro.containsMouse
                        delay: 600
                        text: OutilsCartes.textef("Maintiens %@", [VoixConsole.toucheCommande])
                    }
                }
            }
            Item { width: 1; height: 28; visible: recents.visible }
            Column {
                id: recents
                objectName: "recentsAccueil"
                visible: modele.recents.length > 0
                width: parent.width
                spacing: 0
                Row {
                    width: parent.width
                    spacing: 12
                    Text {
                        id: titreRecents
                        anchors.verticalCenter: parent.verticalCenter
                        text: OutilsCartes.texte("Récents").toUpperCase()
                        font.family: "monospace"
                        font.pixelSize: 10
                        font.letterSpacing: 2
                        color: PaletteCartes.textFaint
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - titreRecents.width - parent.spacing
                        height: 1
                        color: PaletteCartes.stroke
                    }
                }
                Item { width: 1; height: 2 }
                Repeater {
                    model: modele.recents
                    delegate: Item {
                        id: ligne
                        required property var modelData
                        required property int index
                        objectName: "recent:" + modelData.id
                        width: recents.width
                        height: contenuLigne.implicitHeight + 18
                        Row {
                            id: contenuLigne
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            spacing: 11
                            Symbole {
                                anchors.verticalCenter: parent.verticalCenter
                                nom: "folder"
                                taille: 12
                                color: PaletteCartes.textFaint
                            }
                            Column {
                                id: nomEtChemin
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 23 - 11 - sessions.width - 8
                                spacing: 1
                                Text {
                                    objectName: "nomRecent"
                                    width: parent.width
                                    text: ligne.modelData.nom
                                    elide: Text.ElideRight
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                    color: PaletteCartes.textPrimary
                                }
                                Text {
                                    objectName: "cheminRecent"
                                    visible: ligne.modelData.chemin !== ""
                                    width: parent.width
                                    text: ligne.modelData.chemin
                                    elide: Text.ElideMiddle
                                    font.family: "monospace"
                                    font.pixelSize: 11
                                    color: PaletteCartes.textFaint
                                }
                            }
                            Row {
                                id: sessions
                                objectName: "sessionsRecent"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: ligne.modelData.vivants >= 1
                                spacing: 5
                                Accessible.role: Accessible.StaticText
                                Accessible.name: ligne.modelData.libelleSessions
                                Rectangle {
                                    objectName: "pointRecent"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 6
                                    height: 6
                                    radius: 3
                                    color: ligne.modelData.attend ? PaletteCartes.warn : PaletteCartes.ok
                                }
                                Text {
                                    text: ligne.modelData.vivants
                                    font.family: "monospace"
                                    font.pixelSize: 11
                                    color: PaletteCartes.textDim
                                }
                            }
                        }
                        Rectangle {
                            objectName: "filetRecent"
                            visible: ligne.index < modele.recents.length - 1
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: PaletteCartes.stroke
                        }
                        ZoneBouton {
                            anchors.fill: parent
                            Accessible.name: ligne.modelData.nom
                            onActionne: modele.ouvrirRecent(ligne.modelData.id)
                        }
                    }
                }
            }
            Item { width: 1; height: 20; visible: ligneNuit.visible }
            Row {
                id: ligneNuit
                objectName: "ligneNuit"
                visible: accueil.survivants && accueil.survivants.nombre > 0
                spacing: 7
                Symbole {
                    objectName: "luneAccueil"
                    anchors.verticalCenter: parent.verticalCenter
                    nom: "moon"
                    taille: 11
                    color: PaletteCartes.textFaint
                }
                Text {
                    readonly property int n: accueil.survivants ? accueil.survivants.nombre + accueil.survivants.nonListees : 0
                    text: n === 1 ? OutilsCartes.texte("1 session a continué sans vous")
                                  : OutilsCartes.textef("%lld sessions ont continué sans vous", [n])
                    font.pixelSize: 11
                    color: PaletteCartes.textDim
                }
            }
        }
    }
}
