import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"
import Wexmoor.Dessin

// The style of the next shapes and of the selected ones, the label or text of the one
// selected, and the arrangement of the selection. Which sections show is the store's answer.
Rectangle {
    id: panneauStyle
    objectName: "inspecteurDessin"
    property QtObject app: null
    property bool couleursOuvertes: false
    readonly property var sections: StoreDessin.sectionsInspecteur
    readonly property var choisie: StoreDessin.formeSelectionnee
    function montre(s) { return sections.indexOf(s) >= 0 }
    function choix(champ, valeur) { StoreDessin.choisirStyle(champ, valeur) }

    width: 224
    height: colonne.implicitHeight + 24
    radius: 12
    color: Qt.rgba(PaletteCartes.cardFillHi.r, PaletteCartes.cardFillHi.g, PaletteCartes.cardFillHi.b,
                   PaletteCartes.zen ? 1 : 0.52)
    border.color: PaletteCartes.stroke
    border.width: 1

    Ombre {
        objectName: "ombreStyle"
        z: -1
        sansCentre: true
        couleur: Qt.rgba(0, 0, 0, 0.3)
        flou: 14
        coins: panneauStyle.radius
        decalageY: 4
    }

    component Titre: Text {
        property string cle
        text: OutilsCartes.texte(cle).toUpperCase()
        font.pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
        color: PaletteCartes.textFaint
    }
    component Option: BoutonDessin {
        property bool actif: false
        width: 34; height: 28
        taille: 13
        poids: Font.Medium
        fond: Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g, PaletteCartes.stroke.b, actif ? 0.55 : 0.2)
    }
    component Champ: TextField {
        AnneauFocus { rayon: 7 }
        Layout.fillWidth: true
        font.pixelSize: 12
        font.weight: Font.Medium
        color: PaletteCartes.textPrimary
        leftPadding: 8; rightPadding: 8; topPadding: 5; bottomPadding: 5
        background: Rectangle {
            radius: 7
            color: Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g, PaletteCartes.stroke.b, 0.35)
        }
    }
    component Pastille: Rectangle {
        property string hex
        property bool grille: false
        radius: grille ? 5 : 6
        color: hex
        border.width: 1.5
        border.color: StoreDessin.couleur === hex ? PaletteCartes.textPrimary : "transparent"
        ZoneBouton {
            anchors.fill: parent
            rayonAnneau: parent.radius
            Accessible.name: OutilsCartes.textef("Couleur %@", [parent.hex])
            onActionne: {
                panneauStyle.choix("couleur", parent.hex)
                if (parent.grille)
                    panneauStyle.couleursOuvertes = false
            }
        }
    }

    ColumnLayout {
        id: colonne
        x: 12; y: 12
        width: panneauStyle.width - 24
        spacing: 12

        ColumnLayout {
            visible: panneauStyle.montre("Libellé")
            spacing: 6
            Titre { cle: "Libellé" }
            Champ {
                objectName: "champLibelle"
                placeholderText: OutilsCartes.texte("ex. chemin critique")
                text: panneauStyle.choisie.etiquette !== undefined ? panneauStyle.choisie.etiquette : ""
                onTextEdited: StoreDessin.majEtiquette(panneauStyle.choisie.id, text)
            }
        }
        ColumnLayout {
            visible: panneauStyle.montre("Texte")
            spacing: 6
            Titre { cle: "Texte" }
            Champ {
                placeholderText: OutilsCartes.texte("Votre annotation…")
                text: panneauStyle.choisie.texte !== undefined ? panneauStyle.choisie.texte : ""
                onTextEdited: StoreDessin.majTexte(panneauStyle.choisie.id, text)
            }
        }
        ColumnLayout {
            visible: panneauStyle.montre("Police")
            spacing: 6
            Titre { cle: "Police" }
            Row {
                spacing: 6
                Repeater {
                    model: [["manuscrite", "", "DejaVu Sans", true, "Manuscrite"], ["sansSerif", "A", "DejaVu Sans", false, "Sans empattement"],
                            ["serif", "Aa", "DejaVu Serif", true, "Avec empattement"], ["monospace", "</>", "DejaVu Sans Mono", false, "Monospace"]]
                    delegate: Option {
                        required property var modelData
                        symbole: modelData[0] === "manuscrite" ? "scribble" : ""
                        texte: modelData[1]
                        famille: modelData[2]
                        italique: modelData[3]
                        taille: modelData[0] === "manuscrite" ? 15 : 14
                        poids: Font.Normal
                        aide: OutilsCartes.texte(modelData[4])
                        actif: StoreDessin.policeTexte === modelData[0]
                        onClique: panneauStyle.choix("policeTexte", modelData[0])
                    }
                }
            }
        }
        ColumnLayout {
            visible: panneauStyle.montre("Taille")
            spacing: 6
            Titre { cle: "Taille" }
            Row {
                spacing: 6
                Repeater {
                    model: [12, 19, 28, 40, 56]
                    delegate: Option {
                        required property var modelData
                        objectName: "taille." + modelData
                        texte: "A"
                        famille: "DejaVu Serif"
                        taille: Math.min(modelData, 30)
                        nom: OutilsCartes.textef("Taille %lld", [modelData])
                        actif: StoreDessin.tailleTexte === modelData
                        onClique: panneauStyle.choix("tailleTexte", modelData)
                    }
                }
            }
            Slider {
                Layout.fillWidth: true
                from: 10; to: 64; stepSize: 1
                value: StoreDessin.tailleTexte
                Accessible.name: OutilsCartes.texte("Taille du texte")
                AnneauFocus { rayon: 4 }
                onMoved: StoreDessin.setTailleGlissee(value)
                onPressedChanged: if (!pressed) StoreDessin.appliquerStyleALaSelection()
            }
        }
        ColumnLayout {
            visible: panneauStyle.montre("Alignement")
            spacing: 6
            Titre { cle: "Alignement" }
            Row {
                spacing: 6
                Repeater {
                    model: [["gauche", "text.alignleft", "Aligner à gauche"], ["centre", "text.aligncenter", "Centrer"], ["droite", "text.alignright", "Aligner à droite"]]
                    delegate: Option {
                        required property var modelData
                        symbole: modelData[1]
                        aide: OutilsCartes.texte(modelData[2])
                        actif: StoreDessin.alignementTexte === modelData[0]
                        onClique: panneauStyle.choix("alignementTexte", modelData[0])
                    }
                }
            }
        }
        ColumnLayout {
            spacing: 6
            Titre { cle: "Trait" }
            Rectangle {
                objectName: "enteteCouleurs"
                Layout.fillWidth: true
                implicitHeight: 28
                radius: 7
                color: Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g, PaletteCartes.stroke.b, 0.25)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 7; anchors.rightMargin: 7
                    spacing: 8
                    Rectangle { width: 30; height: 22; radius: 6; color: StoreDessin.couleur }
                    Text { text: OutilsCartes.texte("Couleurs"); font.pixelSize: 10; font.weight: Font.Medium; color: PaletteCartes.textDim }
                    Item { Layout.fillWidth: true }
                    Symbole { nom: panneauStyle.couleursOuvertes ? "chevron.up" : "chevron.down"; taille: 10; font.weight: Font.DemiBold; color: PaletteCartes.textFaint }
                }
                ZoneBouton {
                    id: zoneCouleurs
                    anchors.fill: parent
                    hoverEnabled: true
                    Accessible.name: OutilsCartes.texte("Couleurs")
                    Accessible.description: OutilsCartes.texte("Ouvrir les couleurs du thème")
                    onActionne: panneauStyle.couleursOuvertes = !panneauStyle.couleursOuvertes
                }
                ToolTip.visible: zoneCouleurs.containsMouse
                ToolTip.text: OutilsCartes.texte("Ouvrir les couleurs du thème")
                ToolTip.delay: 500
            }
            Loader {
                Layout.fillWidth: true
                active: panneauStyle.couleursOuvertes
                visible: active
                sourceComponent: Grid {
                    columns: 8
                    spacing: 5
                    Repeater {
                        model: ["#f3eee2", "#d8b45a", "#b88a2e", "#8e6b23", "#6b4d19", "#352718", "#c47d6d", "#a84f43",
                                "#7f3433", "#c78fa4", "#a45f7c", "#743d59", "#8fb4bd", "#5c8997", "#35616f", "#7d9fc4",
                                "#506e9e", "#30466d", "#e8e0cc", "#b7b1a3", "#79756e", "#3e3b38", "#24252a", "#101114"]
                        delegate: Pastille {
                            required property var modelData
                            hex: modelData
                            grille: true
                            width: (colonne.width - 35) / 8
                            height: 19
                        }
                    }
                }
            }
            Row {
                spacing: 6
                Repeater {
                    model: ["#d8b45a", "#e8e0cc", "#7d9fc4", "#c47d6d", "#8fb4bd", "#c78fa4"]
                    delegate: Pastille {
                        required property var modelData
                        objectName: "couleur." + modelData
                        hex: modelData
                        width: 22; height: 22
                    }
                }
            }
        }
        ColumnLayout {
            spacing: 6
            Titre { cle: "Épaisseur" }
            Row {
                spacing: 6
                Repeater {
                    model: [1.5, 2.5, 4.5]
                    delegate: Option {
                        required property var modelData
                        objectName: "epaisseur." + modelData
                        height: 24
                        nom: OutilsCartes.textef("Épaisseur %.1f", [modelData])
                        actif: StoreDessin.epaisseur === modelData
                        onClique: panneauStyle.choix("epaisseur", modelData)
                        Rectangle { anchors.centerIn: parent; width: 22; height: modelData; radius: height / 2; color: PaletteCartes.textDim }
                    }
                }
            }
        }
        ColumnLayout {
            visible: panneauStyle.montre("Style du trait")
            spacing: 6
            Titre { cle: "Style du trait" }
            Row {
                spacing: 6
                Repeater {
                    model: [["plein", "line.diagonal", "Trait plein"], ["tiret", "line.diagonal.arrow", "Trait discontinu"], ["point", "ellipsis", "Trait pointillé"]]
                    delegate: Option {
                        required property var modelData
                        symbole: modelData[1]
                        aide: OutilsCartes.texte(modelData[2])
                        actif: StoreDessin.styleTrait === modelData[0]
                        onClique: panneauStyle.choix("styleTrait", modelData[0])
                    }
                }
            }
            Titre { cle: "Sloppiness" }
            Row {
                spacing: 6
                Repeater {
                    model: [["nette", "ruler", "Trait net"], ["esquisse", "scribble", "Esquisse"], ["manuscrite", "scribble.variable", "Manuscrit"]]
                    delegate: Option {
                        required property var modelData
                        symbole: modelData[1]
                        aide: OutilsCartes.texte(modelData[2])
                        actif: StoreDessin.rugosite === modelData[0]
                        onClique: panneauStyle.choix("rugosite", modelData[0])
                    }
                }
            }
        }
        ColumnLayout {
            spacing: 6
            Titre { cle: "Opacité" }
            Slider {
                Layout.fillWidth: true
                from: 0.15; to: 1
                value: StoreDessin.opacite
                Accessible.name: OutilsCartes.texte("Opacité du trait")
                AnneauFocus { rayon: 4 }
                onPressedChanged: pressed ? StoreDessin.debutGesteStyle() : StoreDessin.finGesteStyle()
                onMoved: StoreDessin.setOpaciteGlissee(value)
            }
        }
        ColumnLayout {
            visible: panneauStyle.montre("Arranger")
            spacing: 6
            Titre { cle: "Arranger" }
            Row {
                spacing: 8
                Repeater {
                    model: [["square.3.layers.3d.top.filled", "Devant"], ["square.3.layers.3d.bottom.filled", "Derrière"],
                            ["plus.square.on.square", "Dupliquer"], ["trash", "Supprimer"]]
                    delegate: BoutonDessin {
                        required property var modelData
                        required property int index
                        symbole: modelData[0]
                        aide: OutilsCartes.texte(modelData[1])
                        fond: Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g, PaletteCartes.stroke.b, 0.3)
                        onClique: [StoreDessin.avancerSelection, StoreDessin.reculerSelection,
                                   StoreDessin.dupliquerSelection, StoreDessin.supprimerSelection][index]()
                    }
                }
            }
        }
    }
}
