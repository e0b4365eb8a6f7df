import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The sound page: the master level, the event sounds with a preview of each, the mixer of the
// two voices. The values are read once, as the page is built; every move is stored at once.
Column {
    id: page
    property QtObject navigation
    spacing: 20

    ModeleSon { id: modele }

    component Entete: Text {
        font.pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
        color: PaletteCartes.textFaint
    }
    component Trait: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: PaletteCartes.stroke
    }
    // A title above its explanation, taking the width the level control leaves.
    component Textes: Column {
        property string titre
        property string detail
        spacing: 2
        Text {
            width: parent.width
            text: parent.titre
            font.pixelSize: 12
            color: PaletteCartes.textPrimary
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: parent.detail
            font.pixelSize: 10
            color: PaletteCartes.textDim
            wrapMode: Text.Wrap
        }
    }
    // Small speaker, slider, large speaker, the level in whole percent. Each step of a drag
    // is handed on through `regle`.
    component Niveau: Row {
        id: niveau
        property real valeur
        property string pourcentage
        property bool reglable: true
        signal regle(real valeur)
        spacing: 8
        Symbole {
            anchors.verticalCenter: parent.verticalCenter
            width: 13
            nom: "speaker.wave.1.fill"
            taille: 10
            font.weight: Font.DemiBold
            color: PaletteCartes.textFaint
        }
        Slider {
            id: curseur
            objectName: "curseur"
            AnneauFocus { rayon: 4 }
            anchors.verticalCenter: parent.verticalCenter
            width: niveau.width - 2 * 13 - 3 * niveau.spacing - 42
            from: 0
            to: 1
            value: niveau.valeur
            enabled: niveau.reglable
            palette.highlight: PaletteCartes.orchestrator
            onMoved: niveau.regle(value)
        }
        Symbole {
            anchors.verticalCenter: parent.verticalCenter
            width: 13
            nom: "speaker.wave.3.fill"
            taille: 10
            font.weight: Font.DemiBold
            color: PaletteCartes.textFaint
        }
        Text {
            objectName: "pourcentage"
            anchors.verticalCenter: parent.verticalCenter
            width: 42
            horizontalAlignment: Text.AlignRight
            text: niveau.pourcentage
            font.pointSize: PaletteCartes.pt(10.5)
            font.weight: Font.Medium
            color: PaletteCartes.textDim
        }
    }
    // A title and its explanation on the left, a level control 310 wide on the right.
    component RangeeNiveau: Item {
        id: rangee
        property string titre
        property string detail
        property real valeur
        property string pourcentage
        property real marge: 12
        property real margeVerticale: 9
        signal regle(real valeur)
        width: parent ? parent.width : 0
        implicitHeight: Math.max(textes.implicitHeight, commande.implicitHeight) + 2 * margeVerticale
        Textes {
            id: textes
            x: rangee.marge
            anchors.verticalCenter: parent.verticalCenter
            width: rangee.width - 2 * rangee.marge - commande.width - 12
            titre: rangee.titre
            detail: rangee.detail
        }
        Niveau {
            id: commande
            objectName: "niveau." + rangee.titre
            anchors.right: parent.right
            anchors.rightMargin: rangee.marge
            anchors.verticalCenter: parent.verticalCenter
            width: 310
            valeur: rangee.valeur
            pourcentage: rangee.pourcentage
            onRegle: (v) => rangee.regle(v)
        }
    }

    Column {
        width: page.width
        spacing: 10
        Entete { text: OutilsCartes.texte("MASTER") }
        Rectangle {
            width: parent.width
            height: master.height
            radius: 12
            color: PaletteCartes.cardFill
            border.color: PaletteCartes.stroke
            border.width: 1
            RangeeNiveau {
                id: master
                objectName: "master"
                margeVerticale: 12
                titre: OutilsCartes.texte("Audio Harlune")
                detail: OutilsCartes.texte("Volume commun des sons et des voix de l'app.")
                valeur: modele.volumeMaster
                pourcentage: modele.pourcentage(modele.volumeMaster)
                onRegle: (v) => modele.volumeMaster = v
            }
        }
    }

    Trait {}

    Column {
        width: page.width
        spacing: 10
        Entete { text: OutilsCartes.texte("ÉVÉNEMENTS") }
        BasculeReglage {
            titre: OutilsCartes.texte("Sons d'événements")
            detail: OutilsCartes.texte("Les sons qui signalent qu'un agent attend votre attention, termine ou échoue.")
            valeur: modele.actifs
            onBascule: (v) => modele.actifs = v
        }
        Rectangle {
            width: parent.width
            height: niveauEvenements.height + 16
            radius: 10
            color: PaletteCartes.cardFill
            Niveau {
                id: niveauEvenements
                objectName: "niveau.evenements"
                x: 12
                y: 8
                width: parent.width - 24
                valeur: modele.volume
                pourcentage: modele.pourcentage(modele.volume)
                reglable: modele.actifs
                onRegle: (v) => modele.volume = v
            }
        }
        Rectangle {
            width: parent.width
            height: liste.height
            radius: 12
            color: PaletteCartes.cardFill
            border.color: PaletteCartes.stroke
            border.width: 1
            Column {
                id: liste
                width: parent.width
                Repeater {
                    model: modele.evenements
                    delegate: Column {
                        id: evenement
                        required property var modelData
                        required property int index
                        width: liste.width
                        Trait { visible: evenement.index > 0 }
                        Item {
                            width: parent.width
                            height: Math.max(titreEvenement.implicitHeight, 24) + 16
                            Text {
                                id: titreEvenement
                                objectName: "titreEvenement." + evenement.modelData.id
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 24 - 28 - 12
                                text: evenement.modelData.titre
                                font.pointSize: PaletteCartes.pt(11.5)
                                color: PaletteCartes.textPrimary
                                elide: Text.ElideRight
                            }
                            Rectangle {
                                objectName: "ecouter." + evenement.modelData.id
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: 28
                                height: 24
                                radius: 12
                                color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g,
                                               PaletteCartes.orchestrator.b, 0.14)
                                Symbole {
                                    anchors.centerIn: parent
                                    nom: "play.fill"
                                    taille: 10
                                    color: PaletteCartes.orchestrator
                                }
                                ZoneBouton {
                                    id: zoneEcouter
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    cursorShape: Qt.PointingHandCursor
                                    Accessible.name: evenement.modelData.bulle
                                    onActionne: modele.ecouter(evenement.modelData.id)
                                }
                                ToolTip.visible: zoneEcouter.containsMouse
                                ToolTip.delay: 600
                                ToolTip.text: evenement.modelData.bulle
                            }
                        }
                    }
                }
            }
        }
    }

    Trait {}

    Column {
        width: page.width
        spacing: 8
        Entete { text: OutilsCartes.texte("MIXER") }
        Rectangle {
            width: parent.width
            height: mixer.height
            radius: 10
            color: PaletteCartes.cardFill
            Column {
                id: mixer
                width: parent.width
                RangeeNiveau {
                    objectName: "conversation"
                    titre: OutilsCartes.texte("Conversation temps réel")
                    detail: OutilsCartes.texte("La voix de la session Conversationnel ou Fusion.")
                    valeur: modele.volumeConversation
                    pourcentage: modele.pourcentage(modele.volumeConversation)
                    onRegle: (v) => modele.volumeConversation = v
                }
                Trait {}
                RangeeNiveau {
                    objectName: "reponses"
                    titre: OutilsCartes.texte("Réponses parlées")
                    detail: OutilsCartes.texte("Confirmations, annonces et réponses vocales.")
                    valeur: modele.volumeReponses
                    pourcentage: modele.pourcentage(modele.volumeReponses)
                    onRegle: (v) => modele.volumeReponses = v
                }
            }
        }
    }
}
