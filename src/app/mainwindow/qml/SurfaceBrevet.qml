import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The tutorial made visible: while a flight is under way, a panel at the top right with the
// current mission, its dial and the feathers; at the end, the diploma over the dimmed window.
// Outside these two layers clicks pass to the canvas. The store holds every rule.
Item {
    id: surface
    required property QtObject app
    required property QtObject brevet
    required property QtObject vueRacine
    required property QtObject guide
    objectName: "surfaceBrevet"

    readonly property bool panneauVisible: brevet.ouvert && !brevet.diplome && !app.accueilVisible
    readonly property var mission: brevet.mission
    readonly property bool reduit: OutilsCartes.mouvementReduit()
    // A terminal holding the keyboard keeps its keys for its program: the mission's Ctrl key or
    // letter would reach the tool instead of the cockpit.
    readonly property bool clavierAuTerminal: {
        for (let i = surface.Window.activeFocusItem; i; i = i.parent)
            if (i.objectName === "vueTerminal")
                return true
        return false
    }
    readonly property bool toucheCockpit: (mission.consigne || []).some(m => m.genre === "touche" && (m.texte.startsWith("Ctrl+") || /^[A-Z]$/.test(m.texte)))

    function teinte(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    // One paragraph: keys and words keep their own font and colour, the rest takes the block's.
    // The size goes in points: rich text reads a pixel size as a whole number.
    function consigne(morceaux) {
        const police = "font-family:'" + PaletteCartes.familleMono + "'; font-size:" + PaletteCartes.pt(11.5) + "pt; "
        let html = ""
        for (const m of morceaux || []) {
            if (m.genre === "touche")
                html += "<span style=\"" + police + "font-weight:600; color:" + PaletteCartes.textPrimary + "\">" + m.texte + "</span>"
            else if (m.genre === "code")
                html += "<span style=\"" + police + "color:" + PaletteCartes.cyanEdge + "\">" + m.texte + "</span>"
            else
                html += m.texte
        }
        return html
    }

    // The flight clock: once a second while the tutorial is open and the window can be seen, so
    // a closed tutorial or a hidden window is never redrawn; the dial catches up when it shows.
    Timer {
        objectName: "horlogeBrevet"
        interval: 1000
        repeat: true
        running: surface.brevet.ouvert && !surface.app.animationsPaused
        triggeredOnStart: true
        onTriggered: surface.brevet.tiquer()
    }

    // The progress dial: a ring of the feathers over the missions, and the flight time.
    component CadranBrevet: Item {
        id: cadran
        property int plumes
        property int total
        property string temps
        property real ratio: plumes / Math.max(total, 1)
        Behavior on ratio { enabled: !surface.reduit; SpringAnimation { spring: 4; damping: 0.45; epsilon: 0.001 } }
        width: 42
        height: 42
        Accessible.role: Accessible.ProgressBar
        Accessible.name: OutilsCartes.texte("Vol en cours")
        Accessible.description: OutilsCartes.textef("%d plumes sur %d", [plumes, total]) + ", " + temps
        onRatioChanged: anneau.requestPaint()
        Canvas {
            id: anneau
            objectName: "anneauCadran"
            anchors.fill: parent
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.lineWidth = 1.5
                ctx.strokeStyle = PaletteCartes.stroke
                ctx.beginPath()
                ctx.arc(21, 21, 20.25, 0, 2 * Math.PI)
                ctx.stroke()
                if (cadran.ratio <= 0)
                    return
                ctx.strokeStyle = PaletteCartes.orchestrator
                ctx.lineCap = "round"
                ctx.beginPath()
                ctx.arc(21, 21, 20.25, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * Math.min(cadran.ratio, 1))
                ctx.stroke()
            }
        }
        Text {
            objectName: "tempsCadran"
            anchors.centerIn: parent
            text: cadran.temps
            font: PaletteCartes.mono(11, Font.DemiBold, PaletteCartes.zenT)
            color: PaletteCartes.textBody
        }
    }

    // ---- The panel.
    Rectangle {
        id: panneau
        objectName: "panneauBrevet"
        width: 298
        height: hud.implicitHeight
        y: 14
        x: surface.panneauVisible ? surface.width - width - 14 : surface.width + 8
        Behavior on x { enabled: !surface.reduit; SpringAnimation { spring: 3.2; damping: 0.32; epsilon: 0.5 } }
        visible: x < surface.width
        radius: 14
        color: surface.teinte(PaletteCartes.cardFill, 0.92)
        border.color: PaletteCartes.stroke
        border.width: 1
        clip: true
        MouseArea { anchors.fill: parent } // the panel's own clicks stay on it

        Column {
            id: hud
            width: parent.width
            visible: surface.mission.numero !== undefined

            // The header: mission number and flight, the dial.
            Item {
                width: parent.width
                height: tete.height + 12
                Item {
                    id: tete
                    x: 14
                    y: 12
                    width: parent.width - 28
                    height: Math.max(lignes.height, dial.height)
                    Column {
                        id: lignes
                        spacing: 4
                        Text {
                            objectName: "numeroMission"
                            text: OutilsCartes.textef("MISSION %d / %d", [surface.mission.numero || 0, surface.brevet.total])
                            font.family: PaletteCartes.familleMono
                            font.pixelSize: 11
                            font.bold: true
                            font.letterSpacing: 1.3
                            color: PaletteCartes.textMuted
                        }
                        Text {
                            objectName: "volMission"
                            text: surface.mission.vol || ""
                            font.family: PaletteCartes.familleMono
                            font.pixelSize: 10
                            font.weight: Font.Medium
                            font.letterSpacing: 0.8
                            color: PaletteCartes.textFaint
                        }
                    }
                    CadranBrevet {
                        id: dial
                        objectName: "cadranBrevet"
                        anchors.right: parent.right
                        plumes: surface.brevet.plumes
                        total: surface.brevet.total
                        temps: surface.brevet.duree
                    }
                }
            }

            // The mission: title, instruction, phrase, reason, and the button that types the phrase.
            Item {
                width: parent.width
                height: bloc.height + 10 + 12
                Column {
                    id: bloc
                    x: 14
                    y: 10
                    width: parent.width - 28
                    spacing: 7
                    Text {
                        objectName: "titreMission"
                        width: parent.width
                        text: surface.mission.titre || ""
                        wrapMode: Text.WordWrap
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: PaletteCartes.textPrimary
                    }
                    Text {
                        objectName: "consigneMission"
                        width: parent.width
                        textFormat: Text.RichText
                        text: surface.consigne(surface.mission.consigne)
                        wrapMode: Text.WordWrap
                        font.pointSize: PaletteCartes.pt(12.5)
                        color: PaletteCartes.textBody
                    }
                    Text {
                        objectName: "clavierAuTerminal"
                        visible: surface.clavierAuTerminal && surface.toucheCockpit
                        width: parent.width
                        text: OutilsCartes.texte("Le clavier est dans un terminal, qui garde ses touches : Ctrl+Shift+Échap le rend au cockpit.")
                        wrapMode: Text.WordWrap
                        font.pixelSize: 12
                        color: PaletteCartes.warn
                    }
                    Rectangle {
                        visible: !!surface.mission.phrase
                        width: puce.implicitWidth + 16
                        height: puce.implicitHeight + 10
                        radius: 8
                        color: surface.teinte(PaletteCartes.orchestrator, 0.16)
                        Row {
                            id: puce
                            anchors.centerIn: parent
                            spacing: 6
                            Symbole { nom: "mic.fill"; taille: 9; color: PaletteCartes.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                objectName: "phraseMission"
                                text: OutilsCartes.textef("« %@ »", [surface.mission.phrase || ""])
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                color: PaletteCartes.textPrimary
                            }
                        }
                    }
                    Text {
                        objectName: "pourquoiMission"
                        width: parent.width
                        textFormat: Text.RichText
                        text: surface.consigne(surface.mission.pourquoiMorceaux)
                        wrapMode: Text.WordWrap
                        font.pointSize: PaletteCartes.pt(11.5)
                        color: PaletteCartes.textMuted
                    }
                    Item {
                        visible: !!surface.mission.phrase
                        width: poser.width
                        height: poser.height + 2
                        PrimaryPillButton {
                            id: poser
                            objectName: "poserDansLaBarre"
                            y: 2
                            Text { text: OutilsCartes.texte("Poser dans la barre"); color: poser.encre; font.pixelSize: 12; font.weight: Font.Medium }
                            onClicked: surface.vueRacine.poserDansLaBarre(surface.mission.phrase)
                        }
                    }
                }
            }

            Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }

            // The footer: feathers, the streak from three, and the two ways on.
            Item {
                width: parent.width
                height: pied.height + 9 + 11
                Row {
                    id: pied
                    x: 14
                    y: 9
                    width: parent.width - 28
                    spacing: 7
                    Symbole {
                        id: feuille
                        nom: "leaf.fill"
                        taille: 10
                        color: PaletteCartes.orchestrator
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "plumesBrevet"
                        text: OutilsCartes.textef("%lld", [surface.brevet.plumes])
                        font: PaletteCartes.mono(12, Font.DemiBold, PaletteCartes.zenT)
                        color: PaletteCartes.textBody
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Symbole {
                        id: cloche
                        visible: surface.brevet.serie >= 3
                        nom: "bell.fill"
                        taille: 10
                        color: PaletteCartes.warn
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "serieBrevet"
                        visible: surface.brevet.serie >= 3
                        text: OutilsCartes.textef("×%d", [surface.brevet.serie])
                        font: PaletteCartes.mono(11, Font.Medium, PaletteCartes.zenT)
                        color: PaletteCartes.warn
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Item {
                        width: pied.width - x - passer.width - quitter.width - 2 * pied.spacing
                        height: 1
                    }
                    Text {
                        id: passer
                        objectName: "passerBrevet"
                        text: OutilsCartes.texte("passer")
                        font.pointSize: PaletteCartes.pt(11.5)
                        font.underline: true
                        color: PaletteCartes.textMuted
                        anchors.verticalCenter: parent.verticalCenter
                        ZoneBouton {
                            anchors.fill: parent
                            anchors.margins: -4
                            cursorShape: Qt.PointingHandCursor
                            Accessible.name: passer.text
                            onActionne: surface.brevet.sauter()
                        }
                    }
                    Text {
                        id: quitter
                        objectName: "quitterBrevet"
                        text: OutilsCartes.texte("quitter")
                        font.pointSize: PaletteCartes.pt(11.5)
                        font.underline: true
                        color: PaletteCartes.textFaint
                        anchors.verticalCenter: parent.verticalCenter
                        ZoneBouton {
                            anchors.fill: parent
                            anchors.margins: -4
                            cursorShape: Qt.PointingHandCursor
                            Accessible.name: quitter.text
                            onActionne: surface.brevet.quitter()
                        }
                    }
                }
            }
        }

        // The leaf, and the bell from a streak of three, bounce at each mission done.
        property int ticVu: surface.brevet.tic
        onTicVuChanged: if (!surface.reduit) rebond.restart()
        SequentialAnimation {
            id: rebond
            ParallelAnimation {
                NumberAnimation { target: feuille; property: "scale"; to: 1.35; duration: 120; easing.type: Easing.OutQuad }
                NumberAnimation { target: cloche; property: "scale"; to: 1.35; duration: 120; easing.type: Easing.OutQuad }
            }
            ParallelAnimation {
                NumberAnimation { target: feuille; property: "scale"; to: 1; duration: 220; easing.type: Easing.OutBounce }
                NumberAnimation { target: cloche; property: "scale"; to: 1; duration: 220; easing.type: Easing.OutBounce }
            }
        }
    }

    // ---- The diploma.
    component Stat: Column {
        property string valeur
        property string libelle
        spacing: 2
        Text {
            objectName: "valeurStat"
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.valeur
            font: PaletteCartes.mono(20, Font.DemiBold, PaletteCartes.zenT)
            color: PaletteCartes.cyanEdge
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: OutilsCartes.texte(parent.libelle).toUpperCase()
            font.pixelSize: 10
            font.letterSpacing: 0.8
            color: PaletteCartes.textMuted
        }
    }

    Item {
        id: diplome
        objectName: "diplomeBrevet"
        anchors.fill: parent
        opacity: surface.brevet.diplome ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { enabled: !surface.reduit; NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }

        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.62)
            MouseArea { anchors.fill: parent; enabled: surface.brevet.diplome; onClicked: surface.brevet.fermer() }
        }

        Rectangle {
            id: carte
            objectName: "carteDiplome"
            anchors.centerIn: parent
            width: 430
            height: contenu.height + 60
            radius: 18
            color: PaletteCartes.cardFill
            border.color: PaletteCartes.strokeHi
            border.width: 1
            MouseArea { anchors.fill: parent } // the card's clicks never reach the backdrop
            Ombre {
                objectName: "ombreDiplome"
                z: -1
                sansCentre: true
                couleur: Qt.rgba(0, 0, 0, 0.6)
                flou: 40
                coins: 18
                decalageY: 24
            }

            Column {
                id: contenu
                x: 30
                y: 30
                width: parent.width - 60

                // The seal: the feathers over the missions.
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 86
                    height: 86 + 16
                    // Drawn 1.5 wider on each side: the arc is stroked on the square's own circle.
                    Canvas {
                        id: sceau
                        objectName: "sceauDiplome"
                        x: -1.5
                        y: -1.5
                        width: 89
                        height: 89
                        property real ratio: surface.brevet.plumes / Math.max(surface.brevet.total, 1)
                        onRatioChanged: requestPaint()
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            ctx.lineWidth = 3
                            ctx.strokeStyle = PaletteCartes.stroke
                            ctx.beginPath()
                            ctx.arc(44.5, 44.5, 41.5, 0, 2 * Math.PI)
                            ctx.stroke()
                            if (ratio <= 0)
                                return
                            const g = ctx.createLinearGradient(1.5, 1.5, 87.5, 87.5)
                            g.addColorStop(0, PaletteCartes.cyanEdge)
                            g.addColorStop(1, PaletteCartes.orchestrator)
                            ctx.strokeStyle = g
                            ctx.lineCap = "round"
                            ctx.beginPath()
                            ctx.arc(44.5, 44.5, 43, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * Math.min(ratio, 1))
                            ctx.stroke()
                        }
                    }
                    Text {
                        objectName: "plumesSceau"
                        anchors.centerIn: sceau
                        text: OutilsCartes.textef("%lld", [surface.brevet.plumes])
                        font: PaletteCartes.mono(27, Font.DemiBold, PaletteCartes.zenT)
                        color: PaletteCartes.textPrimary
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    objectName: "titreDiplome"
                    text: OutilsCartes.texte("BREVET DE HARLUNERIE")
                    font.family: PaletteCartes.familleMono
                    font.pixelSize: 10
                    font.bold: true
                    font.letterSpacing: 1.6
                    color: PaletteCartes.textMuted
                }
                Item { width: 1; height: 4 }
                Text {
                    objectName: "gradeBrevet"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: surface.brevet.grade
                    font.pixelSize: 25
                    font.weight: Font.DemiBold
                    color: PaletteCartes.textPrimary
                }
                Item { width: 1; height: 8 }
                Text {
                    objectName: "motBrevet"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(330, implicitWidth)
                    text: surface.brevet.mot
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 13
                    color: PaletteCartes.textBody
                }
                Item { width: 1; height: 18 }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 26
                    Stat { objectName: "statPlumes"; valeur: OutilsCartes.textef("%lld", [surface.brevet.plumes]); libelle: "plumes" }
                    Stat { objectName: "statVol"; valeur: surface.brevet.duree; libelle: "de vol" }
                    Stat { objectName: "statSerie"; valeur: "×" + surface.brevet.meilleureSerie; libelle: "meilleure série" }
                }
                Item { width: 1; height: 20 }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 10
                    PrimaryPillButton {
                        id: prendre
                        objectName: "prendreLesCommandes"
                        Text { text: OutilsCartes.texte("Prendre les commandes"); color: prendre.encre; font.pixelSize: 13; font.weight: Font.Medium }
                        onClicked: surface.brevet.fermer()
                    }
                    SecondaryPillButton {
                        objectName: "ouvrirLeGuide"
                        title: OutilsCartes.texte("Ouvrir le guide")
                        onAction: {
                            surface.brevet.fermer()
                            surface.guide.ouvrirDepuis("boutonOutils")
                        }
                    }
                }
            }
        }
    }
}
