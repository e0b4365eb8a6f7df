import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Fichiers
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/aviary"
import "qrc:/wexmoor/review"

// The Files window's front face under its header: the agent selector and its lock, the
// headline and the tabs; then the tree column and, while the preview is unfolded and a file
// is selected, the inspector with that file's preview.
Column {
    id: recto
    required property QtObject app
    property real largeur: width
    readonly property ModeleRectoFichiers modele: ModeleRectoFichiers { app: recto.app }
    readonly property bool cote: largeur >= 560
    anchors.fill: parent
    objectName: "rectoFichiersCorps"
    // How far the inspector is unfolded: it folds and unfolds with an ease-out.
    property real partInspecteur: modele.inspecteur ? 1 : 0
    Behavior on partInspecteur {
        enabled: !OutilsCartes.reduit
        NumberAnimation { duration: 180; easing.type: Easing.OutQuad }
    }
    // How far the diff review has taken the preview's place: switching the review on or off
    // cross-fades the two with an ease-out.
    property real partRevue: app.revueDiff.store.actif && modele.selection !== "" ? 1 : 0
    Behavior on partRevue {
        enabled: !OutilsCartes.reduit
        NumberAnimation { duration: 180; easing.type: Easing.OutQuad }
    }

    // ---- The headline band.
    Rectangle {
        id: chapeau
        width: recto.width
        height: bande.implicitHeight + 14
        color: PaletteCartes.cardFill
        Column {
            id: bande
            x: 11; y: 7
            width: parent.width - 22
            spacing: 4
            Row {
                width: parent.width
                spacing: 7
                Item {
                    id: selecteur
                    objectName: "selecteurAgent"
                    width: face.implicitWidth
                    height: face.implicitHeight
                    Row {
                        id: face
                        spacing: 6
                        GlypheNoeud {
                            anchors.verticalCenter: parent.verticalCenter
                            symbole: recto.modele.agentSymbole
                            accent: recto.modele.accent
                            cote: 17
                            rayon: 5
                            taillePolice: 9
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: recto.modele.agentNom
                            font: PaletteCartes.cardTitle(12.5, PaletteCartes.zenT)
                            color: PaletteCartes.textPrimary
                        }
                        Symbole {
                            anchors.verticalCenter: parent.verticalCenter
                            nom: "chevron.down"; taille: 7; font.bold: true
                            color: PaletteCartes.textFaint
                        }
                    }
                    ZoneBouton {
                        id: zoneSelecteur
                        anchors.fill: parent
                        hoverEnabled: true
                        Accessible.name: recto.modele.agentNom
                        Accessible.description: OutilsCartes.texte("Choisir l'agent inspecté — le choix verrouille la fenêtre sur lui")
                        onActionne: menu.popup()
                    }
                    ToolTip.visible: zoneSelecteur.containsMouse
                    ToolTip.text: OutilsCartes.texte("Choisir l'agent inspecté — le choix verrouille la fenêtre sur lui")
                    Menu {
                        id: menu
                        Repeater {
                            model: recto.modele.agents
                            delegate: MenuItem {
                                required property var modelData
                                text: modelData.nom
                                onTriggered: recto.modele.choisirAgent(modelData.id)
                            }
                        }
                        MenuSeparator { visible: recto.modele.agents.length > 0; height: visible ? implicitHeight : 0 }
                        MenuItem {
                            text: OutilsCartes.texte("Suivre le regard")
                            onTriggered: recto.modele.suivreLeRegard()
                        }
                    }
                }
                Item { width: Math.max(6, parent.width - selecteur.width - cadenas.width - 14); height: 1 }
                BoutonChrome {
                    id: cadenas
                    objectName: "cadenasFichiers"
                    anchors.verticalCenter: parent.verticalCenter
                    symbole: recto.modele.verrouille ? "lock.fill" : "lock.open"
                    libelle: recto.modele.verrouille
                             ? OutilsCartes.texte("Déverrouiller — la fenêtre reprend le suivi du regard")
                             : OutilsCartes.texte("Verrouiller sur cet agent — la fenêtre cesse de suivre le regard")
                    avecTeinte: recto.modele.verrouille
                    teinte: recto.modele.accent
                    onAction: recto.modele.basculerVerrou()
                }
            }
            Text {
                objectName: "chapeauFichiers"
                width: parent.width
                text: recto.modele.chapeau
                font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                color: PaletteCartes.textMuted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Row {
                spacing: 4
                Repeater {
                    model: recto.modele.onglets
                    delegate: Rectangle {
                        id: onglet
                        required property var modelData
                        objectName: "onglet." + modelData.cle
                        width: libelleOnglet.implicitWidth + 18
                        height: libelleOnglet.implicitHeight + 6
                        radius: 7
                        color: modelData.choisi ? PaletteCartes.cardFillHi : "transparent"
                        border.width: 1
                        border.color: modelData.choisi ? PaletteCartes.stroke : "transparent"
                        Text {
                            id: libelleOnglet
                            objectName: "libelleOnglet"
                            anchors.centerIn: parent
                            text: onglet.modelData.libelle
                            font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                            color: onglet.modelData.choisi ? PaletteCartes.textPrimary : PaletteCartes.textFaint
                        }
                        ZoneBouton {
                            id: zoneOnglet
                            anchors.fill: parent
                            hoverEnabled: true
                            rayonAnneau: onglet.radius
                            Accessible.name: onglet.modelData.libelle
                            Accessible.selected: onglet.modelData.choisi
                            onActionne: recto.modele.choisirOnglet(onglet.modelData.cle)
                        }
                        ToolTip.visible: zoneOnglet.containsMouse
                        ToolTip.text: modelData.aide
                    }
                }
            }
        }
    }

    // ---- The body: the tree column, then the inspector beside it or under it.
    Grid {
        id: corps
        width: recto.width
        height: recto.height - chapeau.height
        columns: recto.cote ? 3 : 1
        readonly property real largeurArbre: recto.cote ? recto.modele.largeurArbre(recto.largeur) : width

        ListView {
            id: arbre
            objectName: "arbreFichiers"
            width: corps.largeurArbre
            height: recto.cote ? corps.height : corps.height * (1 - 0.55 * recto.partInspecteur)
            clip: true
            spacing: 1
            topMargin: 6; bottomMargin: 6; leftMargin: 6; rightMargin: 6
            model: recto.modele.rangees
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Rectangle { z: -1; anchors.fill: parent; color: PaletteCartes.bg }
            delegate: Loader {
                id: ligne
                required property var modelData
                width: arbre.width - 12
                sourceComponent: modelData.genre === "titre" ? titre : modelData.genre === "vide" ? vide : rangee
                Component {
                    id: titre
                    Row {
                        spacing: 6
                        leftPadding: 6; rightPadding: 6; topPadding: 7; bottomPadding: 2
                        Text { text: ligne.modelData.texte; font.pixelSize: 9; font.weight: Font.DemiBold
                               font.letterSpacing: 1.1; color: PaletteCartes.textFaint }
                        Text { text: ligne.modelData.compte; font.pixelSize: 9; color: PaletteCartes.textFaint }
                    }
                }
                Component {
                    id: vide
                    Text {
                        objectName: "videFichiers"
                        width: ligne.width
                        leftPadding: 8; rightPadding: 8; topPadding: 14; bottomPadding: 14
                        text: ligne.modelData.texte
                        wrapMode: Text.Wrap
                        font.pointSize: PaletteCartes.pt(10.5)
                        color: PaletteCartes.textFaint
                        ToolTip.visible: zoneVide.containsMouse
                        ToolTip.text: ligne.modelData.aide
                        Accessible.description: ligne.modelData.aide
                        MouseArea { id: zoneVide; anchors.fill: parent; hoverEnabled: true }
                    }
                }
                Component {
                    id: rangee
                    Rectangle {
                        objectName: "rangee." + ligne.modelData.chemin
                        width: ligne.width
                        height: contenuRangee.implicitHeight + 6
                        radius: 6
                        color: ligne.modelData.choisi ? PaletteCartes.cardFillHi : "transparent"
                        Row {
                            id: contenuRangee
                            x: ligne.modelData.profondeur * 12 + 6
                            y: 3
                            width: parent.width - x - 6
                            spacing: 6
                            Item {
                                width: 11; height: nomRangee.implicitHeight
                                Symbole {
                                    visible: ligne.modelData.dossier
                                    anchors.centerIn: parent
                                    nom: ligne.modelData.deplie ? "chevron.down" : "chevron.right"
                                    taille: 7; font.bold: true
                                    color: PaletteCartes.textFaint
                                }
                                Text {
                                    objectName: "glypheRangee"
                                    visible: !ligne.modelData.dossier
                                    anchors.centerIn: parent
                                    text: ligne.modelData.glyphe
                                    font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                                    color: PaletteCartes[ligne.modelData.teinte] || PaletteCartes.textMuted
                                }
                            }
                            Text {
                                id: nomRangee
                                objectName: "nomRangee"
                                width: Math.max(20, contenuRangee.width - 17 - marques.width - 10)
                                text: ligne.modelData.texte
                                font: PaletteCartes.mono(11, Font.Normal, PaletteCartes.zenT)
                                color: ligne.modelData.dossier ? PaletteCartes.textFaint : PaletteCartes.textDim
                                elide: Text.ElideMiddle
                            }
                            Row {
                                id: marques
                                spacing: 5
                                anchors.verticalCenter: nomRangee.verticalCenter
                                Repeater {
                                    model: ligne.modelData.marques
                                    delegate: Text {
                                        required property string modelData
                                        text: modelData
                                        font.pixelSize: 9
                                        leftPadding: modelData === OutilsCartes.texte("neuf") ? 4 : 0
                                        rightPadding: leftPadding
                                        color: modelData === "\u25C9" ? PaletteCartes.warn
                                             : modelData.startsWith("+") ? PaletteCartes.ok
                                             : modelData.startsWith("\u2212") ? PaletteCartes.danger
                                             : modelData === OutilsCartes.texte("neuf") ? PaletteCartes.forge
                                             : PaletteCartes.textFaint
                                        ToolTip.visible: modelData === "\u25C9" && zoneMarque.containsMouse
                                        ToolTip.text: ligne.modelData.explication
                                        Rectangle {
                                            visible: parent.modelData === OutilsCartes.texte("neuf")
                                            anchors.fill: parent
                                            radius: 4
                                            color: "transparent"
                                            border.width: 1
                                            border.color: Qt.rgba(PaletteCartes.forge.r, PaletteCartes.forge.g,
                                                                  PaletteCartes.forge.b, 0.4)
                                        }
                                        MouseArea { id: zoneMarque; anchors.fill: parent; hoverEnabled: true
                                                    acceptedButtons: Qt.NoButton }
                                    }
                                }
                            }
                        }
                        ZoneBouton {
                            anchors.fill: parent
                            rayonAnneau: 6
                            Accessible.name: ligne.modelData.texte
                            onActionne: recto.modele.toucher(ligne.modelData.chemin, ligne.modelData.dossier)
                        }
                    }
                }
            }
        }
        Rectangle {
            visible: recto.partInspecteur > 0
            opacity: recto.partInspecteur
            width: recto.cote ? 1 : corps.width
            height: recto.cote ? corps.height : 1
            color: PaletteCartes.stroke
        }
        Item {
            objectName: "voletInspecteur"
            visible: recto.partInspecteur > 0
            opacity: recto.partInspecteur
            width: recto.cote ? corps.width - corps.largeurArbre - 1 : corps.width
            height: recto.cote ? corps.height : corps.height - arbre.height - 1
            Item {
                objectName: "voletApercu"
                anchors.fill: parent
                visible: recto.partRevue < 1
                opacity: 1 - recto.partRevue
                ApercuFichierVue {
                    id: inspecteur
                    objectName: "inspecteurFichiers"
                    anchors.fill: parent
                    visible: recto.modele.contenu !== undefined
                    chemin: recto.modele.selection
                    contenu: recto.modele.contenu
                    accent: recto.modele.accent
                    avecEpingler: true
                    avecOuvrir: true
                    avecCopier: true
                    onEpingler: recto.modele.epingler()
                    onOuvrir: recto.modele.ouvrir()
                    onCopierChemin: recto.modele.copierChemin()
                    avecRevue: true
                    onRevue: recto.app.revueDiff.basculerRevueFichiers()
                }
            }
            // The preview read again from the changed file fades in with an ease-out.
            Connections {
                target: recto.modele
                function onApercuRecharge() { if (!OutilsCartes.reduit) fonduApercu.restart() }
            }
            NumberAnimation {
                id: fonduApercu
                target: inspecteur; property: "opacity"
                from: 0; to: 1; duration: 180; easing.type: Easing.OutQuad
            }
            // While the review is on, the selected file's diff takes the preview's place.
            VueRevueDiff {
                id: revueFichiers
                anchors.fill: parent
                visible: recto.partRevue > 0 && recto.modele.selection !== ""
                opacity: recto.partRevue
                // The review fading out no longer takes the pointer or the keys.
                enabled: recto.app.revueDiff.store.actif
                revue: recto.app.revueDiff
                accent: recto.modele.accent
            }
        }
    }
}
