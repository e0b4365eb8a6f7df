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
            Text { text: OutilsCartes.texte("Comptes locaux"); color: PaletteCartes.textPrimary; font.pixelSize: 12 }
            Text {
                text: OutilsCartes.texte("Choisissez le CLI dont vous gérez les identités.")
                color: PaletteCartes.textDim; font.pixelSize: 10
            }
        }
        // One segment per tool, drawn as the settings' other choices are: pills in a frame.
        Rectangle {
            id: choix
            objectName: "choixOutil"
            readonly property int n: panneau.modele.segments.length
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(Math.max(n, 1) * 132, 300)
            height: 28
            radius: 10
            color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.55)
            border.color: PaletteCartes.stroke
            border.width: 1
            Row {
                x: 3
                y: 3
                spacing: 2
                Repeater {
                    model: panneau.modele.segments
                    delegate: Rectangle {
                        id: segment
                        required property var modelData
                        readonly property string text: modelData.titre
                        readonly property bool choisi: panneau.modele.cliId === modelData.identifiant
                        objectName: "outil." + modelData.identifiant
                        width: (choix.width - 6 - 2 * (choix.n - 1)) / Math.max(choix.n, 1)
                        height: choix.height - 6
                        radius: 7
                        color: choisi ? PaletteCartes.orchestrator : "transparent"
                        Text {
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width - 8)
                            elide: Text.ElideRight
                            text: segment.text
                            color: segment.choisi ? PaletteCartes.bg : PaletteCartes.textDim
                            font.pixelSize: 11
                            font.weight: Font.Medium
                        }
                        ZoneBouton {
                            anchors.fill: parent
                            Accessible.selected: segment.choisi
                            Accessible.name: segment.text
                            onActionne: panneau.modele.cliId = segment.modelData.identifiant
                        }
                    }
                }
            }
        }
    }
    Text {
        objectName: "aucunOutil"
        visible: panneau.modele.outils.length === 0
        text: OutilsCartes.texte("Aucun CLI compatible trouvé sur cette machine.")
        color: PaletteCartes.textDim; font.pixelSize: 10
    }
    Column {
        visible: panneau.modele.outils.length > 0
        width: parent.width
        spacing: 8
        Row {
            width: parent.width
            Text {
                width: parent.width - relever.width
                text: OutilsCartes.texte("Compte actif"); color: PaletteCartes.textPrimary; font.pixelSize: 12
            }
            Text {
                id: relever
                objectName: "relever"
                text: panneau.modele.enCours ? OutilsCartes.texte("Relevé…") : OutilsCartes.texte("Relever")
                color: panneau.modele.enCours ? PaletteCartes.textFaint : PaletteCartes.orchestrator
                font.pointSize: PaletteCartes.pt(10.5); font.weight: Font.Medium
                ToolTip.visible: releverSurvol.hovered
                ToolTip.text: OutilsCartes.texte("Redemander les fenêtres restantes au fournisseur (5 min de cache sinon).")
                HoverHandler { id: releverSurvol }
                ZoneBouton {
                    anchors.fill: parent
                    enabled: !panneau.modele.enCours
                    Accessible.name: relever.text
                    Accessible.description: OutilsCartes.texte("Redemander les fenêtres restantes au fournisseur (5 min de cache sinon).")
                    onActionne: panneau.modele.relever(true)
                }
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
                    // By count, so a reload re-binds the rows in place and a double click or
                    // the name being edited survives the activation that a click makes.
                    model: panneau.modele.comptes.length
                    delegate: Item {
                        id: rangee
                        required property int index
                        readonly property var compte: panneau.modele.comptes[index] || ({})
                        readonly property bool edite: panneau.modele.edite !== "" && panneau.modele.edite === compte.identifiant
                        objectName: "compte." + compte.identifiant
                        width: lignes.width
                        // As tall with the name field open as without it.
                        height: Math.max(gauche.implicitHeight, champ.implicitHeight, droite.implicitHeight) + 20
                        function renommer() {
                            panneau.modele.editer(rangee.compte.identifiant)
                            champ.forceActiveFocus()
                        }
                        ZoneBouton {
                            id: zoneRangee
                            anchors.fill: parent
                            Accessible.selected: !!rangee.compte.servi
                            Accessible.selectable: true
                            Accessible.name: OutilsCartes.textef("Compte %@", [rangee.compte.nom])
                            onActionne: panneau.modele.activer(rangee.compte.identifiant)
                            // The keyboard's double click on the name.
                            Keys.onPressed: (evenement) => {
                                if (evenement.key === Qt.Key_F2) {
                                    evenement.accepted = true
                                    rangee.renommer()
                                }
                            }
                        }
                        Rectangle {
                            visible: rangee.index > 0
                            x: 10; width: parent.width - 10; height: 1
                            color: PaletteCartes.stroke
                        }
                        Row {
                            id: gauche
                            anchors.left: parent.left; anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8; height: 8; radius: 4
                                color: rangee.compte.servi ? PaletteCartes.orchestrator : PaletteCartes.textFaint
                                opacity: rangee.compte.servi ? 1 : 0.45
                            }
                            Text {
                                id: nom
                                objectName: "nom"
                                visible: !rangee.edite
                                anchors.verticalCenter: parent.verticalCenter
                                text: rangee.compte.nom || ""
                                color: PaletteCartes.textPrimary; font.pixelSize: 12; font.weight: Font.DemiBold
                                HoverHandler { id: nomSurvol }
                                TapHandler { onDoubleTapped: rangee.renommer() }
                                // A screen reader's way to the double click.
                                Accessible.role: Accessible.Button
                                Accessible.name: text
                                Accessible.description: ToolTip.text
                                Accessible.onPressAction: rangee.renommer()
                                ToolTip.visible: nomSurvol.hovered && !rangee.edite
                                ToolTip.delay: 600
                                ToolTip.text: rangee.compte.ajoute
                                              ? OutilsCartes.texte("Double-cliquez pour renommer.")
                                              : OutilsCartes.texte("Le compte d'origine de la CLI. Double-cliquez pour le nommer.")
                            }
                            TextField {
                                id: champ
                                objectName: "champNom"
                                AnneauFocus { rayon: 2 }
                                visible: rangee.edite
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, 190)
                                leftPadding: 6; rightPadding: 6; topPadding: 2; bottomPadding: 2
                                text: panneau.modele.nomEdite
                                onTextEdited: panneau.modele.nomEdite = text
                                color: PaletteCartes.textPrimary; font.pixelSize: 12; font.weight: Font.DemiBold
                                background: Rectangle {
                                    radius: 6
                                    color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.6)
                                    border.width: 1
                                    border.color: PaletteCartes.orchestrator
                                }
                                // Escape belongs to the field while it edits, not to the window. Once
                                // the edit ends the field lets the keyboard go, hidden as it is.
                                Keys.onShortcutOverride: (e) => { e.accepted = e.key === Qt.Key_Escape && rangee.edite }
                                // The keyboard goes back to the row it came from.
                                Keys.onEscapePressed: {
                                    panneau.modele.annulerNom()
                                    zoneRangee.forceActiveFocus()
                                }
                                onAccepted: {
                                    panneau.modele.validerNom(rangee.compte.identifiant)
                                    zoneRangee.forceActiveFocus()
                                }
                                onActiveFocusChanged: if (!activeFocus) panneau.modele.validerNom(rangee.compte.identifiant)
                            }
                            Rectangle {
                                objectName: "badge"
                                visible: (rangee.compte.badge || "") !== ""
                                anchors.verticalCenter: parent.verticalCenter
                                width: badge.implicitWidth + 12; height: badge.implicitHeight + 4
                                radius: height / 2
                                color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g,
                                               PaletteCartes.orchestrator.b, 0.14)
                                Text {
                                    id: badge
                                    anchors.centerIn: parent
                                    text: rangee.compte.badge || ""
                                    color: PaletteCartes.orchestrator
                                    font.pixelSize: 9; font.weight: Font.DemiBold; font.letterSpacing: 1.2
                                }
                            }
                        }
                        Row {
                            id: droite
                            anchors.right: parent.right; anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            Row {
                                id: jaugeBloc
                                objectName: "jaugeBloc"
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                HoverHandler { id: jaugeSurvol }
                                ToolTip.visible: jaugeSurvol.hovered && (rangee.compte.resume || "") !== ""
                                ToolTip.delay: 600
                                ToolTip.text: rangee.compte.resume || ""
                                Rectangle {
                                    visible: rangee.compte.restant !== undefined
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 120; height: 5; radius: 2.5
                                    color: Qt.rgba(PaletteCartes.textFaint.r, PaletteCartes.textFaint.g,
                                                   PaletteCartes.textFaint.b, 0.22)
                                    Rectangle {
                                        height: parent.height; radius: 2.5
                                        width: Math.max((rangee.compte.restant || 0) * parent.width / 100, 2)
                                        color: rangee.compte.avertissement ? PaletteCartes.warn : PaletteCartes.orchestrator
                                    }
                                }
                                Text {
                                    objectName: "jauge"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: rangee.compte.jauge || ""
                                    font.pointSize: PaletteCartes.pt(10.5); font.weight: Font.Medium
                                    color: rangee.compte.restant === undefined ? PaletteCartes.textFaint
                                         : rangee.compte.avertissement ? PaletteCartes.warn : PaletteCartes.textDim
                                }
                            }
                            Symbole {
                                objectName: "retirer"
                                visible: !!rangee.compte.ajoute
                                anchors.verticalCenter: parent.verticalCenter
                                nom: "minus.circle"; taille: 11; font.weight: Font.Medium; color: PaletteCartes.textFaint
                                HoverHandler { id: retirerSurvol }
                                ToolTip.visible: retirerSurvol.hovered
                                ToolTip.delay: 600
                                ToolTip.text: OutilsCartes.texte("Retirer de Harlune — le login reste sur le disque.")
                                ZoneBouton {
                                    anchors.fill: parent
                                    Accessible.name: OutilsCartes.texte("Retirer de Harlune — le login reste sur le disque.")
                                    onActionne: panneau.modele.retirer(rangee.compte.identifiant)
                                }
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
                            objectName: "libelleAjouterCompte"
                            text: OutilsCartes.texte("Ajouter un compte")
                            color: PaletteCartes.textPrimary; font.pointSize: PaletteCartes.pt(11.5); font.weight: Font.Medium
                        }
                    }
                    HoverHandler { id: ajoutSurvol }
                    ToolTip.visible: ajoutSurvol.hovered
                    ToolTip.delay: 600
                    ToolTip.text: OutilsCartes.texte("Crée un dossier de config vierge et ouvre un claude, ici même, le temps du /login.")
                    ZoneBouton {
                        anchors.fill: parent
                        Accessible.name: OutilsCartes.texte("Ajouter un compte")
                        onActionne: feuille.ouvrirPour(panneau.modele.cliId)
                    }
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
                            id: titreRoutage
                            objectName: "titreRoutage"
                            text: OutilsCartes.texte("Basculer quand un compte est à sec")
                            color: PaletteCartes.textPrimary; font.pointSize: PaletteCartes.pt(11.5); font.weight: Font.Medium
                        }
                        Text {
                            id: detailRoutage
                            width: parent.width
                            text: OutilsCartes.textef("Au-delà de %lld %% de fenêtre consommée, les prochains terminaux prennent le premier compte dont on SAIT qu'il a de la marge. Sans relevé, rien ne bascule.", [95])
                            color: PaletteCartes.textDim; font.pixelSize: 10; wrapMode: Text.Wrap
                        }
                    }
                    Switch {
                        id: bascule
                        objectName: "basculeRoutage"
                        anchors.right: parent.right; anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        checked: panneau.modele.autoRoute
                        palette.highlight: PaletteCartes.orchestrator
                        Accessible.name: titreRoutage.text
                        Accessible.description: detailRoutage.text
                        // A reader's Press only clicks, which flips nothing on its own.
                        Accessible.onPressAction: panneau.modele.autoRoute = !panneau.modele.autoRoute
                        onToggled: panneau.modele.autoRoute = checked
                    }
                    AnneauFocus { cible: bascule }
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
            color: PaletteCartes.textDim; font.pixelSize: 10; wrapMode: Text.Wrap
        }
    }
}
