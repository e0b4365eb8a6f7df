import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Scenes
import "qrc:/wexmoor/cards"

// The recipe editor: the scene's windows photographed, one row each (agent, folder, document
// path, removal), a name, and saving. Draws nothing while closed; the backdrop, the close
// button, "Annuler" and Escape close it without saving.
Item {
    id: overlay
    required property QtObject app
    readonly property QtObject fiche: FicheRecette
    objectName: "ficheRecette"
    visible: opacity > 0
    opacity: fiche.visible ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
    Accessible.role: Accessible.Dialog
    Accessible.name: OutilsCartes.texte("Recette du canvas")

    Connections {
        target: overlay.fiche
        function onVisibleChanged() { if (overlay.fiche.visible) champNom.forceActiveFocus() }
    }

    Rectangle {
        objectName: "voileFicheRecette"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
        MouseArea {
            anchors.fill: parent
            enabled: overlay.fiche.visible
            onClicked: overlay.fiche.fermer()
        }
    }

    component Champ: Row {
        property alias libelle: etiquette.text
        spacing: 10
        Text {
            id: etiquette
            width: 58
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 10
            color: PaletteCartes.textMuted
        }
    }

    component ChampTexte: TextField {
        AnneauFocus { rayon: 6 }
        width: 300
        padding: 0
        leftPadding: 8; rightPadding: 8; topPadding: 4; bottomPadding: 4
        placeholderText: "~/…"
        font.pointSize: PaletteCartes.pt(11.5)
        color: PaletteCartes.textPrimary
        placeholderTextColor: PaletteCartes.textFaint
        background: Rectangle {
            radius: 6
            color: Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g, PaletteCartes.stroke.b, 0.3)
        }
    }

    Item {
        id: carte
        objectName: "carteFicheRecette"
        anchors.centerIn: parent
        width: 520
        height: colonne.implicitHeight + 32
        visible: overlay.fiche.visible
        Keys.onEscapePressed: event => {
            overlay.fiche.fermer()
            event.accepted = true
        }

        Ombre { couleur: Qt.rgba(0, 0, 0, 0.4); flou: 24; coins: 14; decalageY: 8 }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: PaletteCartes.cardFill
            border.color: PaletteCartes.stroke
            border.width: 1
        }
        // The card takes clicks so that they do not reach the backdrop.
        MouseArea { anchors.fill: parent }

        Column {
            id: colonne
            x: 16; y: 16
            width: parent.width - 32
            spacing: 14

            // Header.
            Item {
                width: parent.width
                height: Math.max(titres.implicitHeight, 22)
                Row {
                    spacing: 10
                    anchors.verticalCenter: parent.verticalCenter
                    Symbole {
                        anchors.verticalCenter: parent.verticalCenter
                        nom: "square.3.layers.3d.top.filled"; taille: 14; font.weight: Font.DemiBold
                        color: PaletteCartes.orchestrator
                    }
                    Column {
                        id: titres
                        spacing: 1
                        Text {
                            text: OutilsCartes.texte("Recette du canvas")
                            font: PaletteCartes.cardTitle(14, PaletteCartes.zenT)
                            color: PaletteCartes.textPrimary
                        }
                        Text {
                            objectName: "sousTitreFicheRecette"
                            text: OutilsCartes.texte("La scène, prête à se relancer à la demande.")
                            font.pixelSize: 10
                            color: PaletteCartes.textDim
                        }
                    }
                }
                Item {
                    objectName: "fermerFicheRecette"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    width: 22; height: 22
                    Symbole { anchors.centerIn: parent; nom: "xmark"; taille: 9; font.weight: Font.Bold; color: PaletteCartes.textFaint }
                    ZoneBouton {
                        anchors.fill: parent
                        Accessible.name: OutilsCartes.texte("Fermer la fiche")
                        onActionne: overlay.fiche.fermer()
                    }
                }
            }

            // Name.
            TextField {
                id: champNom
                objectName: "nomRecette"
                AnneauFocus { rayon: 8 }
                width: parent.width
                leftPadding: 10; rightPadding: 10; topPadding: 7; bottomPadding: 7
                placeholderText: OutilsCartes.texte("Nom de la recette")
                placeholderTextColor: PaletteCartes.textFaint
                Accessible.name: OutilsCartes.texte("Nom de la recette")
                font.pixelSize: 13
                color: PaletteCartes.textPrimary
                text: overlay.fiche.nom
                onTextEdited: overlay.fiche.nom = text
                onAccepted: overlay.fiche.enregistrer()
                background: Rectangle {
                    radius: 8
                    color: Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g, PaletteCartes.stroke.b, 0.3)
                }
            }

            // Windows.
            Text {
                objectName: "ficheRecetteVide"
                visible: overlay.fiche.nombre === 0
                width: parent.width
                wrapMode: Text.Wrap
                text: OutilsCartes.texte("Cette scène n'a aucune fenêtre à photographier — la recette serait vide.")
                font.pixelSize: 10
                color: PaletteCartes.textMuted
            }
            Flickable {
                objectName: "lignesFicheRecette"
                visible: overlay.fiche.nombre > 0
                width: parent.width
                height: Math.min(lignes.implicitHeight, 320)
                contentHeight: lignes.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: lignes
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: overlay.fiche.lignes
                        Rectangle {
                            id: rangee
                            required property int index
                            required property string titre
                            required property string nature
                            required property string symbole
                            required property string agent
                            required property string dossier
                            required property string chemin
                            required property string place
                            objectName: "ligneRecette:" + index
                            width: lignes.width
                            height: contenu.implicitHeight + 16
                            radius: 9
                            color: Qt.rgba(PaletteCartes.cardFillHi.r, PaletteCartes.cardFillHi.g,
                                           PaletteCartes.cardFillHi.b, 0.6)
                            Column {
                                id: contenu
                                x: 10; y: 8
                                width: parent.width - 20
                                spacing: 7
                                Item {
                                    width: parent.width
                                    height: 24
                                    Row {
                                        spacing: 9
                                        anchors.verticalCenter: parent.verticalCenter
                                        Rectangle {
                                            width: 24; height: 24; radius: 6
                                            color: Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g,
                                                           PaletteCartes.stroke.b, 0.35)
                                            Symbole {
                                                anchors.centerIn: parent
                                                nom: rangee.symbole; taille: 11
                                                color: PaletteCartes.orchestrator
                                            }
                                        }
                                        Text {
                                            objectName: "titreLigne:" + rangee.index
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: contenu.width - 24 - 9 - lieu.implicitWidth - 18 - 26
                                            text: rangee.titre
                                            elide: Text.ElideMiddle
                                            font.pointSize: PaletteCartes.pt(11.5)
                                            font.weight: Font.Medium
                                            color: PaletteCartes.textPrimary
                                        }
                                    }
                                    Row {
                                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                        spacing: 8
                                        Text {
                                            id: lieu
                                            objectName: "placeLigne:" + rangee.index
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: rangee.place
                                            font.pixelSize: 10
                                            color: PaletteCartes.textFaint
                                        }
                                        Item {
                                            objectName: "retirerLigne:" + rangee.index
                                            width: 18; height: 18
                                            ToolTip.visible: zoneRetirer.containsMouse
                                            ToolTip.delay: 600
                                            ToolTip.text: OutilsCartes.texte("Retirer cette fenêtre de la recette")
                                            Symbole { anchors.centerIn: parent; nom: "xmark"; taille: 9; font.weight: Font.Bold; color: PaletteCartes.textFaint }
                                            ZoneBouton {
                                                id: zoneRetirer
                                                anchors.fill: parent
                                                hoverEnabled: true
                                                Accessible.name: OutilsCartes.textef("Retirer %@ de la recette", [rangee.titre])
                                                onActionne: overlay.fiche.retirer(rangee.index)
                                            }
                                        }
                                    }
                                }
                                Champ {
                                    visible: rangee.nature === "terminal"
                                    libelle: OutilsCartes.texte("Agent")
                                    Item {
                                        objectName: "agentLigne:" + rangee.index
                                        width: faceAgent.implicitWidth
                                        height: faceAgent.implicitHeight
                                        Row {
                                            id: faceAgent
                                            spacing: 5
                                            Text {
                                                objectName: "faceAgentLigne:" + rangee.index
                                                text: rangee.agent
                                                font.pointSize: PaletteCartes.pt(11.5)
                                                font.weight: Font.Medium
                                                color: PaletteCartes.textPrimary
                                            }
                                            Symbole {
                                                anchors.verticalCenter: parent.verticalCenter
                                                nom: "chevron.up.chevron.down"; taille: 8; font.weight: Font.Bold
                                                color: PaletteCartes.textFaint
                                            }
                                        }
                                        ZoneBouton {
                                            anchors.fill: parent
                                            Accessible.role: Accessible.ComboBox
                                            Accessible.name: OutilsCartes.texte("Agent de ce terminal")
                                            Accessible.description: rangee.agent
                                            onActionne: menuAgents.popup()
                                        }
                                        Menu {
                                            id: menuAgents
                                            Repeater {
                                                model: overlay.fiche.agents
                                                MenuItem {
                                                    required property var modelData
                                                    objectName: "agent:" + modelData.id
                                                    text: modelData.titre
                                                    onTriggered: overlay.fiche.choisirAgent(rangee.index, modelData.id)
                                                }
                                            }
                                        }
                                    }
                                }
                                Champ {
                                    visible: rangee.nature === "terminal"
                                    libelle: OutilsCartes.texte("Dossier")
                                    ChampTexte {
                                        objectName: "dossierLigne:" + rangee.index
                                        Accessible.name: OutilsCartes.texte("Dossier de travail du terminal")
                                        text: rangee.dossier
                                        onTextEdited: overlay.fiche.ecrireDossier(rangee.index, text)
                                    }
                                }
                                Champ {
                                    visible: rangee.nature === "document"
                                    libelle: OutilsCartes.texte("Chemin")
                                    ChampTexte {
                                        objectName: "cheminLigne:" + rangee.index
                                        Accessible.name: OutilsCartes.texte("Chemin du document")
                                        text: rangee.chemin
                                        onTextEdited: overlay.fiche.ecrireChemin(rangee.index, text)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Footer.
            Row {
                anchors.right: parent.right
                spacing: 12
                Text {
                    objectName: "annulerFicheRecette"
                    anchors.verticalCenter: parent.verticalCenter
                    text: OutilsCartes.texte("Annuler")
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: PaletteCartes.textMuted
                    ZoneBouton {
                        anchors.fill: parent
                        Accessible.name: parent.text
                        onActionne: overlay.fiche.fermer()
                    }
                }
                Rectangle {
                    objectName: "enregistrerFicheRecette"
                    readonly property bool actif: overlay.fiche.nombre > 0
                    width: libelleEnregistrer.implicitWidth + 28
                    height: libelleEnregistrer.implicitHeight + 14
                    radius: height / 2
                    color: PaletteCartes.orchestrator
                    opacity: actif ? 1 : 0.5
                    Text {
                        id: libelleEnregistrer
                        objectName: "libelleEnregistrerFicheRecette"
                        anchors.centerIn: parent
                        text: OutilsCartes.texte("Enregistrer la recette")
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: PaletteCartes.bg
                    }
                    ZoneBouton {
                        anchors.fill: parent
                        enabled: parent.actif
                        rayonAnneau: height / 2
                        Accessible.name: OutilsCartes.texte("Enregistrer la recette")
                        onActionne: overlay.fiche.enregistrer()
                    }
                }
            }
        }
    }
}
