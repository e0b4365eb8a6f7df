import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The launcher table: a picker of the tools installed or installable here, and the card of the
// chosen one (its state, where it was found, its no-guard-rail switch, its extra flags, or its
// installer). The choice is the page's; each tool keeps its own settings.
Column {
    id: table
    required property QtObject modele
    readonly property var carte: modele.carte
    readonly property bool disponible: !!carte.disponible
    readonly property color teinte: carte.teinte === "forge" ? PaletteCartes.forge
                                  : carte.teinte === "alerte" ? Qt.rgba(1.0, 0.62, 0.24, 1)
                                  : carte.teinte === "ok" ? PaletteCartes.ok : PaletteCartes.orchestrator
    spacing: 8

    Item {
        width: table.width
        height: Math.max(entete.implicitHeight, resonder.implicitHeight)
        Column {
            id: entete
            width: parent.width - resonder.width - 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                text: OutilsCartes.texte("Lanceur sélectionné")
                color: PaletteCartes.textPrimary
                font.pixelSize: 12
            }
            Text {
                width: parent.width
                text: OutilsCartes.texte("Réglez un CLI à la fois ; les autres restent accessibles dans le menu.")
                color: PaletteCartes.textDim
                font.pixelSize: 10
                wrapMode: Text.Wrap
            }
        }
        Text {
            id: resonder
            objectName: "resonder"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: OutilsCartes.texte("Re-sonder")
            color: PaletteCartes.orchestrator
            font.pointSize: PaletteCartes.pt(10.5)
            font.weight: Font.Medium
            ToolTip.visible: resonderSurvol.hovered
            ToolTip.delay: 600
            ToolTip.text: OutilsCartes.texte("Relire le disque — utile juste après une installation.")
            HoverHandler { id: resonderSurvol }
            ZoneBouton {
                anchors.fill: parent
                Accessible.name: parent.text
                onActionne: table.modele.resonder()
            }
        }
    }

    Text {
        objectName: "aucunLanceur"
        visible: table.modele.lanceurs.length === 0
        width: table.width
        text: OutilsCartes.texte("Aucun CLI installé ou installable trouvé sur cette machine.")
        color: PaletteCartes.textDim
        font.pixelSize: 10
        wrapMode: Text.Wrap
    }

    ComboBox {
        id: choix
        objectName: "choixLanceur"
        AnneauFocus { rayon: 2 }
        visible: table.modele.lanceurs.length > 0
        width: table.width
        model: table.modele.lanceurs
        textRole: "libelle"
        valueRole: "id"
        // The first tool listed stands in for a choice that is no longer listed; the choice stays.
        currentIndex: {
            const liste = table.modele.lanceurs
            for (let i = 0; i < liste.length; ++i)
                if (liste[i].id === table.modele.choisi)
                    return i
            return 0
        }
        onActivated: function (i) { table.modele.choisi = table.modele.lanceurs[i].id }
        Accessible.name: OutilsCartes.texte("Lanceur")
    }

    Rectangle {
        id: fiche
        objectName: "carteLanceur." + (table.carte.id || "")
        visible: table.modele.lanceurs.length > 0
        width: table.width
        height: contenu.implicitHeight + 16
        radius: 12
        color: PaletteCartes.cardFill
        border.width: 1
        border.color: PaletteCartes.stroke
        Accessible.role: Accessible.Grouping
        Accessible.name: table.carte.accessible || ""

        Column {
            id: contenu
            x: 12
            y: 8
            width: parent.width - 24

            Item {
                width: parent.width
                height: Math.max(32, titres.implicitHeight)
                Item {
                    id: marque
                    width: 24
                    height: 24
                    anchors.verticalCenter: parent.verticalCenter
                    MarqueCLI {
                        visible: !!table.carte.marque
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        cote: 22
                        cli: table.carte.id || ""
                        monochrome: table.teinte
                        opacity: table.disponible ? 1 : 0.45
                    }
                    Rectangle {
                        visible: !table.carte.marque
                        anchors.fill: parent
                        radius: 7
                        gradient: Gradient {
                            GradientStop {
                                position: 0
                                color: Qt.rgba(table.teinte.r, table.teinte.g, table.teinte.b, table.disponible ? 0.85 : 0.25)
                            }
                            GradientStop {
                                position: 1
                                color: Qt.rgba(table.teinte.r, table.teinte.g, table.teinte.b, table.disponible ? 0.4 : 0.12)
                            }
                        }
                        Symbole {
                            anchors.centerIn: parent
                            nom: table.carte.symbole || ""
                            taille: 11
                            font.weight: Font.Bold
                            color: Qt.rgba(1, 1, 1, table.disponible ? 1 : 0.6)
                        }
                    }
                }
                Column {
                    id: titres
                    anchors.left: marque.right
                    anchors.leftMargin: 10
                    anchors.right: badge.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1
                    Text {
                        text: table.carte.titre || ""
                        color: table.disponible ? PaletteCartes.textPrimary : PaletteCartes.textDim
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "cheminLanceur"
                        width: parent.width
                        text: table.carte.chemin || ""
                        color: PaletteCartes.textFaint
                        font.pointSize: PaletteCartes.pt(10.5)
                        elide: Text.ElideMiddle
                    }
                }
                Rectangle {
                    id: badge
                    objectName: "badgeLanceur"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    readonly property color couleur: table.disponible ? PaletteCartes.ok : PaletteCartes.textFaint
                    width: libelleBadge.implicitWidth + 14
                    height: libelleBadge.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(couleur.r, couleur.g, couleur.b, 0.12)
                    Text {
                        id: libelleBadge
                        anchors.centerIn: parent
                        text: table.carte.badge || ""
                        color: badge.couleur
                        font.pixelSize: 9
                        font.weight: Font.DemiBold
                        font.letterSpacing: 1.2
                    }
                }
            }

            Rectangle { visible: !!table.carte.gardeFou; width: parent.width; height: 1; color: PaletteCartes.stroke }
            Item {
                objectName: "rangeeGardeFou"
                visible: !!table.carte.gardeFou
                width: parent.width
                height: gardeFou.implicitHeight + 16
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    readonly property color couleur: table.carte.fonce ? PaletteCartes.warn : PaletteCartes.textDim
                    Symbole {
                        anchors.verticalCenter: parent.verticalCenter
                        nom: "bolt.fill"
                        taille: 10.5
                        font.weight: Font.Medium
                        color: parent.couleur
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "libelleGardeFou"
                        text: OutilsCartes.texte("Sans garde-fou")
                        color: parent.couleur
                        font.pointSize: PaletteCartes.pt(10.5)
                        font.weight: Font.Medium
                    }
                }
                Switch {
                    id: gardeFou
                    objectName: "basculeGardeFou"
                    AnneauFocus {}
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    scale: 0.8
                    checked: !!table.carte.fonce
                    palette.highlight: PaletteCartes.orchestrator
                    Accessible.name: OutilsCartes.texte("Sans garde-fou")
                    Accessible.description: table.carte.aideGardeFou || ""
                    onToggled: {
                        const voulu = checked
                        checked = Qt.binding(function () { return !!table.carte.fonce })
                        table.modele.ecrireFonce(table.carte.id, voulu)
                    }
                }
                HoverHandler { id: gardeFouSurvol }
                ToolTip.visible: gardeFouSurvol.hovered
                ToolTip.delay: 600
                ToolTip.text: table.carte.aideGardeFou || ""
            }

            Rectangle { visible: table.disponible; width: parent.width; height: 1; color: PaletteCartes.stroke }
            Item {
                objectName: "rangeeFlags"
                visible: table.disponible
                width: parent.width
                height: champ.implicitHeight + 16
                Symbole {
                    id: drapeau
                    anchors.verticalCenter: parent.verticalCenter
                    nom: "flag"
                    taille: 10.5
                    color: PaletteCartes.textFaint
                }
                TextField {
                    id: champ
                    objectName: "champFlags"
                    AnneauFocus { rayon: 2 }
                    anchors.left: drapeau.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    placeholderText: OutilsCartes.texte("Flags supplémentaires")
                    placeholderTextColor: PaletteCartes.textFaint
                    color: PaletteCartes.textPrimary
                    font.pointSize: PaletteCartes.pt(10.5)
                    leftPadding: 0
                    background: null
                    Component.onCompleted: text = table.carte.flags || ""
                    // Stored at each keystroke; what the page reads back never overwrites the
                    // field being typed in.
                    onTextEdited: table.modele.ecrireFlags(table.carte.id, text)
                    Connections {
                        target: table.modele
                        function onCarteChanged() {
                            if (!champ.activeFocus)
                                champ.text = table.carte.flags || ""
                        }
                    }
                }
            }

            Rectangle { visible: !!table.carte.installable; width: parent.width; height: 1; color: PaletteCartes.stroke }
            Item {
                objectName: "rangeeInstaller"
                visible: !!table.carte.installable
                width: parent.width
                height: installer.implicitHeight + 16
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: OutilsCartes.texte("Non installé")
                    color: PaletteCartes.textDim
                    font.pointSize: PaletteCartes.pt(10.5)
                    font.weight: Font.Medium
                }
                Row {
                    id: installer
                    objectName: "installer"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Symbole {
                        anchors.verticalCenter: parent.verticalCenter
                        nom: "arrow.down.circle"
                        taille: 10.5
                        color: PaletteCartes.orchestrator
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: OutilsCartes.texte("Installer")
                        color: PaletteCartes.orchestrator
                        font.pointSize: PaletteCartes.pt(10.5)
                        font.weight: Font.Medium
                    }
                    HoverHandler { id: installerSurvol }
                    ToolTip.visible: installerSurvol.hovered
                    ToolTip.delay: 600
                    ToolTip.text: table.carte.aideInstaller || ""
                }
                ZoneBouton {
                    anchors.fill: installer
                    Accessible.name: OutilsCartes.texte("Installer")
                    onActionne: table.modele.installer(table.carte.id)
                }
            }
        }
    }
}
