import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/drawing"
import "qrc:/wexmoor/focus"
import "qrc:/wexmoor/orb"
import "qrc:/wexmoor/terminals"

// The appearance page, under the heading the window draws: the named themes as cards, the
// companion, the ambiances, the terminal font, then the canvas drawing and window settings.
Column {
    id: page
    objectName: "pageApparence"
    property QtObject navigation
    readonly property ModeleApparence modele: ModeleApparence {}
    spacing: 20

    component Legende: Text {
        font.pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
        color: PaletteCartes.textFaint
    }
    component Separateur: Rectangle {
        width: page.width
        height: 1
        color: PaletteCartes.stroke
    }
    // A row's title, then a rule to the right edge.
    component EnteteRangee: Item {
        property alias titre: libelle.text
        width: page.width
        height: libelle.implicitHeight + 6
        Text {
            id: libelle
            y: 6
            font.pixelSize: 10
            font.weight: Font.Medium
            font.letterSpacing: 1.6
            color: PaletteCartes.textMuted
        }
        Rectangle {
            x: libelle.implicitWidth + 10
            anchors.verticalCenter: libelle.verticalCenter
            width: parent.width - x
            height: 1
            color: PaletteCartes.stroke
        }
    }
    // The theme's name over its tagline, then its accent dot.
    component BarreTheme: Rectangle {
        id: barre
        property var theme: ({})
        property real marge: 10
        property real taillesNom: 13
        property real point: 9
        property real ecart: 1
        width: parent ? parent.width : 0
        height: textes.implicitHeight + 2 * (marge === 10 ? 7 : 10)
        color: theme.carte || "transparent"
        Column {
            id: textes
            x: barre.marge
            width: parent.width - 2 * barre.marge - barre.point - 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: barre.ecart
            Text {
                width: parent.width
                text: barre.theme.nom || ""
                font: PaletteCartes.cardTitle(barre.taillesNom, PaletteCartes.zenT)
                color: barre.theme.textePrincipal || PaletteCartes.textPrimary
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: barre.theme.tagline || ""
                font.pixelSize: 10
                font.weight: barre.marge === 10 ? Font.Medium : Font.Normal
                font.italic: true
                color: barre.theme.texteDim || PaletteCartes.textDim
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Rectangle {
            anchors.right: parent.right
            anchors.rightMargin: barre.marge
            anchors.verticalCenter: parent.verticalCenter
            width: barre.point
            height: barre.point
            radius: barre.point / 2
            color: barre.theme.accent || PaletteCartes.orchestrator
        }
    }
    component GrilleThemes: Grid {
        id: grille
        property var themes: []
        readonly property int colonnes: Math.max(1, Math.floor((page.width + 10) / (200 + 10)))
        columns: colonnes
        columnSpacing: 10
        rowSpacing: 10
        Repeater {
            model: grille.themes
            delegate: Item {
                id: vignette
                required property var modelData
                objectName: "carteTheme." + modelData.id
                width: (page.width - 10 * (grille.colonnes - 1)) / grille.colonnes
                height: bande.height + barre.height
                BandeFondTheme {
                    id: bande
                    objectName: "bande." + vignette.modelData.id
                    width: parent.width
                    height: 76
                    rayon: 10
                    fichier: vignette.modelData.fond
                    couleur: vignette.modelData.bg
                }
                BarreTheme {
                    id: barre
                    y: bande.height
                    theme: vignette.modelData
                    radius: 10
                    // Square where it meets the band.
                    Rectangle { width: parent.width; height: 10; color: parent.color }
                    z: -1
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: "transparent"
                    border.width: vignette.modelData.actif ? 1.5 : 1
                    border.color: vignette.modelData.actif ? PaletteCartes.orchestrator : PaletteCartes.stroke
                }
                ZoneBouton {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    rayonAnneau: 10
                    Accessible.name: OutilsCartes.textef("Thème %@", [vignette.modelData.nom])
                    Accessible.description: vignette.modelData.tagline
                    onActionne: page.modele.choisirTheme(vignette.modelData.nom)
                }
            }
        }
    }

    // ---- Theme ----
    Column {
        objectName: "blocTheme"
        width: page.width
        spacing: 10
        Legende { text: OutilsCartes.texte("THÈME") }

        EnteteRangee {
            visible: page.modele.affiche.id !== undefined
            titre: OutilsCartes.texte("À L'AFFICHE")
        }
        Item {
            id: affiche
            objectName: "carteAffiche"
            visible: page.modele.affiche.id !== undefined
            width: page.width
            height: visible ? bandeAffiche.height + barreAffiche.height : 0
            Accessible.role: Accessible.StaticText
            Accessible.name: OutilsCartes.textef("Thème actif : %@", [page.modele.affiche.nom || ""])
            BandeFondTheme {
                id: bandeAffiche
                width: parent.width
                height: 148
                rayon: 12
                fichier: page.modele.affiche.fond || ""
                couleur: page.modele.affiche.bg || "transparent"
                Rectangle {
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 10
                    width: badge.implicitWidth + 16
                    height: badge.implicitHeight + 6
                    radius: height / 2
                    color: page.modele.affiche.accent || PaletteCartes.orchestrator
                    Text {
                        id: badge
                        anchors.centerIn: parent
                        text: OutilsCartes.texte("ACTIF")
                        font.pixelSize: 9
                        font.weight: Font.DemiBold
                        font.letterSpacing: 1.4
                        color: page.modele.affiche.bg || PaletteCartes.bg
                    }
                }
            }
            BarreTheme {
                id: barreAffiche
                y: bandeAffiche.height
                theme: page.modele.affiche
                marge: 14
                taillesNom: 16
                point: 12
                ecart: 2
                radius: 12
                z: -1
                Rectangle { width: parent.width; height: 12; color: parent.color }
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.width: 1.5
                border.color: PaletteCartes.orchestrator
            }
        }

        EnteteRangee { titre: OutilsCartes.texte("SOMBRES") }
        GrilleThemes { objectName: "grilleSombres"; themes: page.modele.sombres }
        EnteteRangee { titre: OutilsCartes.texte("CLAIRS") }
        GrilleThemes { objectName: "grilleClairs"; themes: page.modele.clairs }

        Text {
            width: page.width
            text: OutilsCartes.texte("Un thème habille tout : les couleurs du produit, le terminal et le fond du canvas. Clairs et sombres au choix — le mode Zen garde son raccourci.")
            font.pixelSize: 10
            color: PaletteCartes.textDim
            wrapMode: Text.Wrap
        }
    }

    Separateur {}

    // ---- Companion ----
    BasculeReglage {
        id: compagnon
        objectName: "basculeCompagnon"
        width: page.width
        titre: OutilsCartes.texte("Le compagnon au bout de la barre")
        detail: OutilsCartes.texte("Un petit visage à la place du micro — il dit ce que fait l'app : à l'écoute, en réflexion, au travail, en attente de vous. Décoché, la barre retrouve son bouton micro.")
        valeur: Defauts.revision, Defauts.lire("wx.compagnon", true) !== false
        onBascule: (v) => {
            repertoire.ouvert = false
            Defauts.ecrire("wx.compagnon", v)
        }
    }
    Column {
        id: repertoire
        objectName: "repertoireCompagnon"
        property bool ouvert: false
        visible: compagnon.valeur
        width: page.width
        spacing: 10
        Text {
            objectName: "voirRepertoire"
            text: (repertoire.ouvert ? "▾ " : "▸ ") + OutilsCartes.texte("Voir tout son répertoire")
            font.pixelSize: 10
            color: PaletteCartes.textDim
            ZoneBouton {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                Accessible.name: OutilsCartes.texte("Voir tout son répertoire")
                onActionne: repertoire.ouvert = !repertoire.ouvert
            }
        }
        Loader {
            width: page.width
            active: repertoire.ouvert
            visible: active
            sourceComponent: PlancheCompagnon { width: page.width }
        }
    }

    Separateur {}

    AmbiancesPanneau { width: page.width }

    Separateur {}

    // ---- Terminal font ----
    Column {
        id: police
        objectName: "policeTerminalPanneau"
        width: page.width
        spacing: 8
        Legende { text: OutilsCartes.texte("POLICE DU TERMINAL") }
        Rectangle {
            width: page.width
            height: cartePolice.implicitHeight + 24
            radius: 12
            color: PaletteCartes.cardFill
            border.width: 1
            border.color: PaletteCartes.stroke
            Column {
                id: cartePolice
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 10
                Item {
                    width: parent.width
                    height: Math.max(textesTaille.implicitHeight, pilules.height)
                    Column {
                        id: textesTaille
                        width: parent.width - pilules.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            text: OutilsCartes.texte("Taille du texte des terminaux")
                            font.pixelSize: 12
                            color: PaletteCartes.textPrimary
                        }
                        Text {
                            width: parent.width
                            text: OutilsCartes.texte("S'applique aux terminaux ouverts ensuite.")
                            font.pixelSize: 10
                            color: PaletteCartes.textDim
                            wrapMode: Text.Wrap
                        }
                    }
                    Rectangle {
                        id: pilules
                        objectName: "pilulesTaille"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: rangeeTailles.implicitWidth + 6
                        height: rangeeTailles.implicitHeight + 6
                        radius: 10
                        color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.55)
                        border.width: 1
                        border.color: PaletteCartes.stroke
                        Row {
                            id: rangeeTailles
                            x: 3
                            y: 3
                            spacing: 2
                            Repeater {
                                model: page.modele.tailles
                                delegate: Rectangle {
                                    id: pilule
                                    required property var modelData
                                    objectName: "taille." + modelData.points
                                    width: 34
                                    height: 20.25 + 10
                                    radius: 7
                                    color: modelData.choisie ? PaletteCartes.orchestrator : "transparent"
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        anchors.bottom: parent.bottom
                                        anchors.bottomMargin: 5
                                        objectName: "lettreTaille." + pilule.modelData.points
                                        text: "A"
                                        font.family: "monospace"
                                        font.pointSize: PaletteCartes.pt(pilule.modelData.points * 1.35)
                                        font.weight: pilule.modelData.choisie ? Font.DemiBold : Font.Normal
                                        color: pilule.modelData.choisie ? PaletteCartes.bg : PaletteCartes.textDim
                                    }
                                    ZoneBouton {
                                        id: zonePilule
                                        anchors.fill: parent
                                        hoverEnabled: true
                                        rayonAnneau: 7
                                        Accessible.name: pilule.modelData.accessible
                                        Accessible.selected: pilule.modelData.choisie
                                        onActionne: page.modele.choisirTaille(pilule.modelData.points)
                                    }
                                    ToolTip.visible: zonePilule.containsMouse
                                    ToolTip.delay: 600
                                    ToolTip.text: modelData.bulle
                                }
                            }
                        }
                    }
                }
                // A terminal at the chosen size, in the theme's own terminal colours.
                Rectangle {
                    objectName: "apercuTerminal"
                    width: parent.width
                    height: lignes.implicitHeight + 16
                    radius: 8
                    color: page.modele.fondTerminal
                    border.width: 1
                    border.color: PaletteCartes.stroke
                    Accessible.role: Accessible.StaticText
                    Accessible.name: OutilsCartes.texte("Aperçu du terminal à la taille choisie")
                    Column {
                        id: lignes
                        x: 10
                        y: 8
                        width: parent.width - 20
                        spacing: 2
                        property real taille: page.modele.taille
                        Behavior on taille { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
                        Text {
                            textFormat: Text.RichText
                            text: "<span style='color:" + PaletteCartes.ok + "'>❯ </span>"
                                  + "<span style='color:" + page.modele.encreTerminal + "'>claude</span>"
                            font.family: "monospace"
                            font.pointSize: PaletteCartes.pt(lignes.taille)
                        }
                        Text {
                            objectName: "apercuTerminal.ligne"
                            text: OutilsCartes.texte("  Le crew est prêt. 3 agents au ravinel.")
                            font.family: "monospace"
                            font.pointSize: PaletteCartes.pt(lignes.taille)
                            color: page.modele.encreTerminal
                            opacity: 0.75
                            elide: Text.ElideRight
                            width: parent.width
                        }
                        Text {
                            text: "  ~/brelvo · main ✱"
                            font.family: "monospace"
                            font.pointSize: PaletteCartes.pt(lignes.taille)
                            color: page.modele.accentTheme
                            elide: Text.ElideRight
                            width: parent.width
                        }
                    }
                }
                ChoixPoliceRangee {
                    objectName: "choixPoliceRangee"
                    width: parent.width
                    rangee: page.modele.rangee
                    stroke: PaletteCartes.stroke
                    accent: PaletteCartes.orchestrator
                    fond: PaletteCartes.bg
                    carteHi: PaletteCartes.cardFillHi
                    textePrincipal: PaletteCartes.textPrimary
                    texteDim: PaletteCartes.textDim
                    texteFaible: PaletteCartes.textFaint
                    avertissement: PaletteCartes.warn
                    danger: PaletteCartes.danger
                }
            }
        }
    }

    Separateur {}

    // ---- Canvas and windows ----
    BarreDessinPanneau {
        id: dessin
        width: page.width
        property bool pret: false
        outilsDansLaConsole: Defauts.lire("barre.outilsDansLaConsole", false) === true
        rangerALOuverture: Defauts.lire("harlune.rangerOuverture.v1", true) !== false
        rangerALaFermeture: Defauts.lire("harlune.rangerFermeture.v1", true) !== false
        zoomSemantique: Defauts.lire("palier.actif", true) !== false
        // Nothing is written by the page being shown, only by a choice.
        Component.onCompleted: pret = true
        onOutilsDansLaConsoleChanged: if (pret) Defauts.ecrire("barre.outilsDansLaConsole", outilsDansLaConsole)
        onRangerALOuvertureChanged: if (pret) Defauts.ecrire("harlune.rangerOuverture.v1", rangerALOuverture)
        onRangerALaFermetureChanged: if (pret) Defauts.ecrire("harlune.rangerFermeture.v1", rangerALaFermeture)
        onZoomSemantiqueChanged: if (pret) Defauts.ecrire("palier.actif", zoomSemantique)
    }
}
