import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The local accounts of the agent tools: the tool picker, the served account marked, each
// account's remaining usage, and the automatic switch to an account that has margin.
Column {
    id: panneau
    objectName: "comptesPanneau"
    spacing: 10
    width: 520
    property ComptesCLIPanneau modele: ComptesCLIPanneau {}
    Component.onCompleted: modele.relever(false)

    FeuilleAjoutCompte {
        id: feuille
        onTermine: {
            panneau.modele.recharger()
            panneau.modele.relever(true)
        }
    }

    Row {
        width: parent.width
        spacing: 12
        Column {
            width: parent.width - choix.width - 12
            Text { text: OutilsCartes.texte("Comptes locaux"); color: PaletteCartes.textPrimary; font.pixelSize: 15 }
            Text {
                text: OutilsCartes.texte("Choisissez le CLI dont vous gérez les identités.")
                color: PaletteCartes.textDim; font.pixelSize: 12
            }
        }
        Row {
            id: choix
            Repeater {
                model: panneau.modele.outils
                delegate: Button {
                    required property string modelData
                    objectName: "outil." + modelData
                    text: modelData
                    checkable: true
                    checked: panneau.modele.cliId === modelData
                    onClicked: panneau.modele.cliId = modelData
                }
            }
        }
    }
    Text {
        objectName: "aucunOutil"
        visible: panneau.modele.outils.length === 0
        text: OutilsCartes.texte("Aucun CLI compatible trouvé sur ce Mac.")
        color: PaletteCartes.textDim; font.pixelSize: 12
    }
    Column {
        visible: panneau.modele.outils.length > 0
        width: parent.width
        spacing: 8
        Row {
            width: parent.width
            Text {
                width: parent.width - relever.width
                text: OutilsCartes.texte("Compte actif"); color: PaletteCartes.textPrimary; font.pixelSize: 15
            }
            Text {
                id: relever
                objectName: "relever"
                text: panneau.modele.enCours ? OutilsCartes.texte("Relevé…") : OutilsCartes.texte("Relever")
                color: panneau.modele.enCours ? PaletteCartes.textFaint : PaletteCartes.orchestrator
                font.pixelSize: 13; font.weight: Font.Medium
                ToolTip.visible: releverSurvol.hovered
                ToolTip.text: OutilsCartes.texte("Redemander les fenêtres restantes au fournisseur (5 min de cache sinon).")
                HoverHandler { id: releverSurvol }
                TapHandler { enabled: !panneau.modele.enCours; onTapped: panneau.modele.relever(true) }
            }
        }
        Rectangle {
            width: parent.width
            height: lignes.implicitHeight
            radius: 12
            color: PaletteCartes.cardFill
            border.width: 1
            border.color: PaletteCartes.stroke
            Column {
                id: lignes
                width: parent.width
                Repeater {
                    model: panneau.modele.comptes
                    delegate: Item {
                        id: rangee
                        required property var modelData
                        required property int index
                        objectName: "compte." + modelData.identifiant
                        width: lignes.width
                        height: 40
                        Accessible.role: Accessible.Button
                        Accessible.name: OutilsCartes.textef("Compte %@", [modelData.nom])
                        Accessible.selected: modelData.servi
                        TapHandler { onTapped: panneau.modele.activer(rangee.modelData.identifiant) }
                        Rectangle {
                            visible: rangee.index > 0
                            x: 10; width: parent.width - 10; height: 1
                            color: PaletteCartes.stroke
                        }
                        Row {
                            anchors.left: parent.left; anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8; height: 8; radius: 4
                                color: rangee.modelData.servi ? PaletteCartes.orchestrator : PaletteCartes.textFaint
                                opacity: rangee.modelData.servi ? 1 : 0.45
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: rangee.modelData.nom
                                color: PaletteCartes.textPrimary; font.pixelSize: 15; font.weight: Font.DemiBold
                            }
                            Rectangle {
                                objectName: "badge"
                                visible: rangee.modelData.badge !== ""
                                anchors.verticalCenter: parent.verticalCenter
                                width: badge.implicitWidth + 12; height: badge.implicitHeight + 4
                                radius: height / 2
                                color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g,
                                               PaletteCartes.orchestrator.b, 0.14)
                                Text {
                                    id: badge
                                    anchors.centerIn: parent
                                    text: rangee.modelData.badge
                                    color: PaletteCartes.orchestrator
                                    font.pixelSize: 11; font.weight: Font.DemiBold; font.letterSpacing: 1.2
                                }
                            }
                        }
                        Row {
                            anchors.right: parent.right; anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            Rectangle {
                                visible: rangee.modelData.restant !== undefined
                                anchors.verticalCenter: parent.verticalCenter
                                width: 120; height: 5; radius: 2.5
                                color: Qt.rgba(PaletteCartes.textFaint.r, PaletteCartes.textFaint.g,
                                               PaletteCartes.textFaint.b, 0.22)
                                Rectangle {
                                    height: parent.height; radius: 2.5
                                    width: Math.max((rangee.modelData.restant || 0) * parent.width / 100, 2)
                                    color: rangee.modelData.avertissement ? PaletteCartes.warn : PaletteCartes.orchestrator
                                }
                            }
                            Text {
                                objectName: "jauge"
                                anchors.verticalCenter: parent.verticalCenter
                                text: rangee.modelData.jauge
                                font.pixelSize: 13; font.weight: Font.Medium
                                color: rangee.modelData.restant === undefined ? PaletteCartes.textFaint
                                     : rangee.modelData.avertissement ? PaletteCartes.warn : PaletteCartes.textDim
                            }
                            Symbole {
                                objectName: "retirer"
                                visible: rangee.modelData.ajoute
                                anchors.verticalCenter: parent.verticalCenter
                                nom: "minus.circle"; taille: 11; color: PaletteCartes.textFaint
                                ToolTip.text: OutilsCartes.texte("Retirer de Harlune — le login reste sur le disque.")
                                TapHandler { onTapped: panneau.modele.retirer(rangee.modelData.identifiant) }
                            }
                        }
                    }
                }
                Rectangle { x: 10; width: parent.width - 10; height: 1; color: PaletteCartes.stroke }
                Item {
                    objectName: "ajouterCompte"
                    width: parent.width
                    height: ajout.implicitHeight + 20
                    Row {
                        id: ajout
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Symbole {
                            anchors.verticalCenter: parent.verticalCenter
                            nom: "plus"; taille: 11; font.weight: Font.Medium; color: PaletteCartes.orchestrator
                        }
                        Text {
                            text: OutilsCartes.texte("Ajouter un compte")
                            color: PaletteCartes.textPrimary; font.pixelSize: 14; font.weight: Font.Medium
                        }
                    }
                    HoverHandler { id: ajoutSurvol }
                    ToolTip.visible: ajoutSurvol.hovered
                    ToolTip.delay: 600
                    ToolTip.text: OutilsCartes.texte("Crée un dossier de config vierge et ouvre un claude, ici même, le temps du /login.")
                    Accessible.role: Accessible.Button
                    Accessible.name: OutilsCartes.texte("Ajouter un compte")
                    TapHandler { onTapped: feuille.ouvrirPour(panneau.modele.cliId) }
                }
                Rectangle { x: 10; width: parent.width - 10; height: 1; color: PaletteCartes.stroke }
                Item {
                    width: parent.width
                    height: Math.max(bascule.implicitHeight, libelles.implicitHeight) + 20
                    Column {
                        id: libelles
                        anchors.left: parent.left; anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - bascule.width - 36
                        spacing: 1
                        Text {
                            text: OutilsCartes.texte("Basculer quand un compte est à sec")
                            color: PaletteCartes.textPrimary; font.pixelSize: 14; font.weight: Font.Medium
                        }
                        Text {
                            width: parent.width
                            text: OutilsCartes.textef("Au-delà de %lld %% de fenêtre consommée, les prochains terminaux prennent le premier compte dont on SAIT qu'il a de la marge. Sans relevé, rien ne bascule.", [95])
                            color: PaletteCartes.textDim; font.pixelSize: 12; wrapMode: Text.Wrap
                        }
                    }
                    Switch {
                        id: bascule
                        objectName: "basculeRoutage"
                        anchors.right: parent.right; anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        checked: panneau.modele.autoRoute
                        onToggled: panneau.modele.autoRoute = checked
                    }
                }
            }
        }
        // What the sheet had to say as it closed on a kept account.
        Text {
            objectName: "avisFeuille"
            visible: !feuille.visible && text !== ""
            width: parent.width
            text: feuille.modele.avis
            color: PaletteCartes.warn; font.pixelSize: 10; wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: OutilsCartes.texte("Les comptes ajoutés restent locaux au CLI sélectionné. Les agents déjà ouverts conservent leur compte.")
            color: PaletteCartes.textDim; font.pixelSize: 12; wrapMode: Text.Wrap
        }
    }
}
