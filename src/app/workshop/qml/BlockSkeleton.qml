import QtQuick
import QtQuick.Layouts
import Wexmoor.Cartes
import Wexmoor.Atelier

// The placeholder of one block, shaped from the block's own counts, in a dashed frame.
Item {
    id: squelette
    property var bloc: ({})
    property real zenT: PaletteCartes.zenT
    readonly property string kind: bloc.kind || ""
    readonly property var n: bloc.squelette || ({ elements: 1, colonnes: 1, lignes: 2, titre: false })

    objectName: "squelette." + kind
    implicitHeight: interieur.implicitHeight + 14
    height: implicitHeight

    Loader {
        id: interieur
        x: 7
        y: 7
        width: squelette.width - 14
        sourceComponent: {
            switch (squelette.kind) {
            case "kpis": return tuiles
            case "table": return tableau
            case "bars": return jauges
            case "buttons": return pilules
            case "form": return formulaire
            case "chart": return graphique
            default: return texte
            }
        }
    }
    CadreTirets {
        anchors.fill: parent
        couleur: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, PaletteCartes.zen ? 0.4 : 0.55)
    }

    Component {
        id: tuiles
        RowLayout {
            spacing: 10
            Repeater {
                model: squelette.n.elements
                delegate: Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: colonneTuile.implicitHeight + 16
                    radius: 10
                    color: PaletteCartes.cardFillHi
                    border.width: 1
                    border.color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.25)
                    Column {
                        id: colonneTuile
                        x: 10; y: 8
                        spacing: 6
                        SkelBar { hauteur: 20; largeur: 46; rayon: 5; width: 46 }
                        SkelBar { hauteur: 8; largeur: 60; rayon: 3; width: 60 }
                    }
                }
            }
        }
    }
    Component {
        id: tableau
        Rectangle {
            implicitHeight: lignesTableau.implicitHeight
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: PaletteCartes.stroke
            clip: true
            Column {
                id: lignesTableau
                width: parent.width
                Repeater {
                    model: squelette.n.lignes + 1
                    delegate: Rectangle {
                        required property int index
                        width: lignesTableau.width
                        height: 12 + (index === 0 ? 8 : 9)
                        color: index === 0 ? PaletteCartes.cardFillHi : "transparent"
                        // Only the table's own top corners are round: the header's lower edge
                        // meets the first row square.
                        radius: index === 0 ? 8 : 0
                        Rectangle {
                            visible: index === 0
                            y: parent.height / 2
                            width: parent.width
                            height: parent.height / 2
                            color: parent.color
                        }
                        RowLayout {
                            x: 10; y: 6
                            width: parent.width - 20
                            spacing: 12
                            Repeater {
                                model: squelette.n.colonnes
                                delegate: SkelBar { hauteur: index === 0 ? 8 : 9; rayon: 3; Layout.fillWidth: true }
                            }
                        }
                    }
                }
            }
        }
    }
    Component {
        id: jauges
        Column {
            spacing: 8
            Repeater {
                model: squelette.n.elements
                delegate: Column {
                    width: interieur.width
                    spacing: 3
                    SkelBar { hauteur: 8; largeur: 90; rayon: 3; width: 90 }
                    SkelBar { hauteur: 8; rayon: 4; width: parent.width }
                }
            }
        }
    }
    Component {
        id: texte
        Column {
            spacing: 6
            SkelBar { hauteur: 9; rayon: 3; width: interieur.width }
            SkelBar { hauteur: 9; rayon: 3; width: interieur.width }
            SkelBar { hauteur: 9; largeur: 180; rayon: 3; width: Math.min(180, interieur.width) }
        }
    }
    Component {
        id: pilules
        Row {
            spacing: 8
            Repeater {
                model: squelette.n.elements
                delegate: SkelBar { hauteur: 26; largeur: 96; rayon: 13; width: 96 }
            }
        }
    }
    Component {
        id: formulaire
        Column {
            spacing: 10
            SkelBar { hauteur: 12; largeur: 140; rayon: 4; width: 140 }
            Repeater {
                model: squelette.n.elements
                delegate: SkelBar { hauteur: 28; rayon: 7; width: interieur.width }
            }
        }
    }
    Component {
        id: graphique
        Column {
            spacing: 6
            SkelBar { visible: squelette.n.titre; hauteur: 10; largeur: 120; rayon: 4; width: 120 }
            SkelBar { hauteur: 120; rayon: 8; width: interieur.width }
            SkelBar { hauteur: 8; largeur: 100; rayon: 3; width: 100 }
        }
    }
}
