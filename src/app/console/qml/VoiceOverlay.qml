import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/aviary"
import "qrc:/wexmoor/background"
import "qrc:/wexmoor/browser"
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/mainwindow"
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/missions"
import "qrc:/wexmoor/orb"
import "qrc:/wexmoor/windows"
import Wexmoor.Console
import Wexmoor.Fond
import Wexmoor.Missions
import Wexmoor.Orbe

// The console bar: pushed to the foot of the window, the stack of what waits for the user, then
// the bottom row: the toolbar (and the zen chip) behind the console, both centred on the input
// row. The console's field is also the command palette's search field; its list unfolds upward.
// Around the input line, what the voice is doing: the state dot, the listening status or a toast
// as the field's prompt, the notices above the row and the microphone button beside it; the
// scene selector and the aviary button at the row's end.
Item {
    id: barre
    required property QtObject app
    required property QtObject surface
    required property QtObject guide
    property var attentes: []
    property QtObject vueRacine: null
    objectName: "voiceOverlay"

    readonly property QtObject voix: vueRacine ? vueRacine.voix : null
    readonly property QtObject fx: vueRacine ? vueRacine.fxVocal : null
    readonly property bool enregistre: voix ? voix.isRecording : false
    // The listening status and the toast shown inside the bar; "" for none.
    readonly property string etatEcoute: voix ? VoixConsole.etatEcoute(voix.partialTranscript, voix.isRecording, voix.dictee,
                                                                       voix.conversationActive, voix.handsFreeEnabled && voix.spotterListening)
                                              : ""
    readonly property string toastBarre: VoixConsole.toastDansLaBarre(app.hud.toast, app.hud.toastVisible, etatEcoute !== "",
                                                                      surface.texte, app.hud.toastUndoLabel !== "")

    // Rail clearance: the row keeps clear of a right-hand rail, except in zen mode.
    readonly property real degagement: app.apparence.zenMode ? 0 : Math.max(0, 1564 - width)
    // The console's narrowest usable width: its field keeps room to type beside its buttons.
    readonly property real largeurUtile: 460
    // The field's least width, whatever else the input row holds.
    readonly property real champMin: 230

    // What stands above the bottom row. The row is anchored to the window's foot on its own: a
    // column's layout waits for the next frame, and in between a click would meet the input
    // row where it stood before the suggestions moved it.
    Column {
        anchors.bottom: rangeeBas.top
        anchors.bottomMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 36
        spacing: 12
        PileAttenteLayer {
            anchors.horizontalCenter: parent.horizontalCenter
            width: implicitWidth
            height: implicitHeight
            attentes: barre.attentes
            cartes: ({ "card.approbations": carteApprobations, "card.capacites": carteCapacites,
                       "card.clarify": carteClarification,
                       "card.veille.rapport": carteRapportNuit,
                       "noeud-taches": carteTaches,
                       "card.mcp.pending": carteOutilTenu,
                       "card.page.pending": carteActionPage })
        }

        // The toast line: a toast with an undo, or one that the busy bar cannot hold.
        // It rises from the foot of the window as it fades in, and goes back down as it fades out,
        // showing the toast it had until it is gone.
        Rectangle {
            id: ligneToast
            objectName: "ligneToast"
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property bool montre: barre.app.hud.toastVisible && barre.toastBarre === ""
            property string texte: ""
            readonly property string texteActuel: VoixConsole.borner(barre.app.hud.toast, 4, 70)
            onTexteActuelChanged: if (texteActuel !== "") texte = texteActuel
            Component.onCompleted: texte = texteActuel
            visible: opacity > 0
            opacity: montre ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
            // From its place down to the foot of the window.
            readonly property real glisse: rangeeBas.height + 12 + height
            transform: Translate {
                objectName: "glisseToast"
                y: ligneToast.montre ? 0 : ligneToast.glisse
                Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
            }
            width: Math.min(520, rangToast.implicitWidth + 36)
            height: rangToast.implicitHeight + 22
            radius: 18
            color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.96)
            border.color: PaletteCartes.stroke
            Accessible.role: Accessible.Grouping
            Accessible.name: texte
            Ombre {
                objectName: "ombreToast"
                z: -1
                sansCentre: true
                couleur: Qt.rgba(0, 0, 0, barre.app.apparence.zenMode ? 0.08 : 0.25)
                flou: 10
                coins: 18
                decalageY: 4
            }
            Row {
                id: rangToast
                x: 18
                y: 11
                spacing: 8
                Symbole {
                    nom: barre.app.hud.toastEchec ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
                    taille: 13
                    color: barre.app.hud.toastEchec ? PaletteCartes.warn : PaletteCartes.ok
                }
                Text {
                    objectName: "texteToast"
                    width: Math.min(implicitWidth, 520 - 36 - 16 - (annuler.visible ? annuler.width + 17 : 0))
                    text: ligneToast.texte
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: PaletteCartes.textPrimary
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                }
                Rectangle { visible: annuler.visible; width: 1; height: 16; color: PaletteCartes.stroke }
                Text {
                    id: annuler
                    objectName: "boutonAnnulerToast"
                    visible: barre.app.hud.toastUndoLabel !== ""
                    text: barre.app.hud.toastUndoLabel
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: PaletteCartes.orchestrator
                    ZoneBouton {
                        id: zoneAnnuler
                        anchors.fill: parent
                        hoverEnabled: true
                        Accessible.name: parent.text
                        Accessible.description: OutilsCartes.texte("Annuler ce geste — restaure la conversation")
                        onActionne: if (barre.vueRacine) barre.vueRacine.annulerToast()
                    }
                    ToolTip.visible: zoneAnnuler.containsMouse
                    ToolTip.delay: 600
                    ToolTip.text: OutilsCartes.texte("Annuler ce geste — restaure la conversation")
                }
            }
        }

        // What the last command changed, with its undo; withheld while the user speaks.
        BandeauConfirmation {
            objectName: "bandeauConfirmation"
            app: barre.app
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(520, implicitWidth)
            readonly property bool montre: barre.fx !== null && barre.fx.confirmationVisible && !barre.enregistre
            visible: opacity > 0
            opacity: montre ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
        }

        // The voice engine's status or error.
        Rectangle {
            objectName: "capsuleStatutVoix"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: barre.voix !== null && barre.voix.statusMessage !== ""
            width: texteStatut.implicitWidth + 24
            height: texteStatut.implicitHeight + 12
            radius: height / 2
            color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.96)
            border.color: Qt.rgba(PaletteCartes.danger.r, PaletteCartes.danger.g, PaletteCartes.danger.b, 0.4)
            Text {
                id: texteStatut
                objectName: "texteStatutVoix"
                anchors.centerIn: parent
                text: barre.voix ? barre.voix.statusMessage : ""
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: PaletteCartes.danger
            }
        }
    }

    // The bottom row.
    Item {
        id: rangeeBas
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 36
        height: consoleCol.height + 16

        Row {
            id: outils
            x: 0
            width: parent.width
            anchors.verticalCenter: undefined
            y: consoleCol.y + consoleCol.height - ligne.height / 2 - height / 2
            height: 34
            OutilsBarre {
                id: outilsBarre
                app: barre.app
                surface: barre.surface
                guide: barre.guide
                dansLaConsole: barre.surface.outilsDansLaConsole
            }
        }
        // Zen mode's chip fades in and out with the mode.
        ZenChip {
            anchors.right: parent.right
            y: outils.y
            app: barre.app
            surface: barre.surface
            visible: opacity > 0
            opacity: barre.app.apparence.zenMode ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        }

        // The console column: suggestions above the input row, on one pill background.
        Rectangle {
            id: consoleCol
            objectName: "consoleColonne"
            // Centred clear of the toolbar and the rail while the window is wide. In a narrow one
            // the column keeps a usable width and stands right of the toolbar, the rail's
            // clearance giving way first; the microphone's 74 points stay beside it.
            readonly property real gauche: outilsBarre.width + 24
            readonly property real centree: rangeeBas.width - 2 * gauche - barre.degagement - 74
            // Never narrower than the input row with its field at its 230 points.
            readonly property real largeurMin: 16 + 18 + pointEtat.width + barre.champMin + boutonPalette.width
                                               + boutonGuide.width + sceneDansLaBarre.width + outilsDedans.width
                                               + (outilsDedans.visible ? 5 : 4) * 10
            width: Math.max(largeurMin, Math.min(760, Math.max(barre.largeurUtile, centree), rangeeBas.width - gauche - 74))
            x: Math.max(gauche, Math.min((rangeeBas.width - barre.degagement - width - 74) / 2,
                                         rangeeBas.width - 74 - width))
            height: colonne.height + ligne.height
            radius: ligne.height / 2
            color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.9)
            // While recording the border breathes with the speaker's voice.
            readonly property real souffle: barre.enregistre && !barre.app.apparence.zenMode && !OutilsCartes.reduit
                                           ? Math.min(barre.voix.audioLevel, 1) : 0
            border.width: barre.enregistre ? 1.5 + 1.5 * souffle : champ.activeFocus ? 1.5 : 1
            border.color: barre.enregistre
                          ? Qt.rgba(PaletteCartes.danger.r, PaletteCartes.danger.g, PaletteCartes.danger.b, 0.55 + 0.45 * souffle)
                          : champ.activeFocus
                          ? Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.8)
                          : PaletteCartes.stroke
            Behavior on border.color { ColorAnimation { duration: 200; easing.type: Easing.OutQuad } }
            // The glow, centred under the pill: the voice's red breathing with its level, the
            // accent while the field has the keyboard, nothing otherwise.
            Ombre {
                objectName: "lueurConsole"
                z: -1
                couleur: barre.enregistre ? PaletteCartes.danger : PaletteCartes.orchestrator
                opacity: barre.enregistre ? 0.2 + 0.35 * consoleCol.souffle : champ.activeFocus ? 0.4 : 0
                visible: opacity > 0
                flou: barre.enregistre ? Math.round(6 + 8 * consoleCol.souffle) : 8
                coins: consoleCol.radius
                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
            }

            // The suggestions column, unrolling upward out of the input row.
            Item {
                id: colonne
                objectName: "colonneSuggestions"
                width: parent.width
                readonly property bool montre: barre.surface.montre
                height: montre ? suggestions.implicitHeight + 1 : 0
                clip: true
                enabled: montre
                // Unrolls with a quick start and a soft landing, rolls back accelerating; a plain
                // short ease-out when the desktop asks for less motion.
                readonly property int dureeDepli: OutilsCartes.reduit ? 180 : montre ? 340 : 220
                Behavior on height {
                    NumberAnimation {
                        duration: colonne.dureeDepli
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: OutilsCartes.reduit ? [0, 0, 0.58, 1, 1, 1]
                                            : colonne.montre ? [0.3, 0.9, 0.3, 1.0, 1, 1]
                                            : [0.42, 0, 1, 1, 1, 1]
                    }
                }
                PaletteSuggestions {
                    id: suggestions
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 1
                    width: parent.width
                    height: implicitHeight
                    surface: barre.surface
                    ouverte: colonne.montre
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    x: 12
                    width: parent.width - 24
                    height: 1
                    color: PaletteCartes.stroke
                }
            }

            // The input row.
            Item {
                id: ligne
                anchors.top: colonne.bottom
                width: parent.width
                height: 46
                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 18
                    spacing: 10
                    PointEtatConsole {
                        id: pointEtat
                        anchors.verticalCenter: parent.verticalCenter
                        focus_: champ.activeFocus
                        enregistre: barre.enregistre
                        ecoute: barre.etatEcoute !== ""
                        Accessible.role: Accessible.Indicator
                        Accessible.ignored: barre.etatEcoute === "" && barre.toastBarre === ""
                        Accessible.name: barre.etatEcoute !== "" ? barre.etatEcoute : barre.toastBarre
                    }
                    TextInput {
                        id: champ
                        objectName: "champConsole"
                        width: Math.max(barre.champMin,
                                        parent.width - pointEtat.width - boutonPalette.width - boutonGuide.width
                                        - sceneDansLaBarre.width - outilsDedans.width
                                        - (outilsDedans.visible ? 5 : 4) * parent.spacing)
                        anchors.verticalCenter: parent.verticalCenter
                        text: barre.surface.texte
                        font.pixelSize: 13
                        color: PaletteCartes.textPrimary
                        selectionColor: PaletteCartes.orchestrator
                        clip: true
                        // A reader finds the field where every order is typed, named by its
                        // invitation; what its prompt says instead (listening, a toast) comes
                        // as the description.
                        Accessible.role: Accessible.EditableText
                        Accessible.name: OutilsCartes.texte("Écrivez ou parlez…")
                        Accessible.description: barre.etatEcoute !== "" ? barre.etatEcoute : barre.toastBarre
                        Accessible.focusable: true
                        Accessible.editable: true
                        onTextEdited: barre.surface.editer(text)
                        Keys.onReturnPressed: (e) => { barre.surface.toucheEntree() }
                        Keys.onEnterPressed: (e) => { barre.surface.toucheEntree() }
                        Keys.onDownPressed: (e) => { e.accepted = barre.surface.toucheBas() }
                        Keys.onUpPressed: (e) => { e.accepted = barre.surface.toucheHaut() }
                        Keys.onTabPressed: (e) => { e.accepted = barre.surface.toucheTab() }
                        Keys.onEscapePressed: (e) => { e.accepted = barre.surface.toucheEchap() }
                        // The prompt: the listening status, else a toast, else the invitation.
                        Text {
                            objectName: "invitationConsole"
                            anchors.verticalCenter: parent.verticalCenter
                            width: champ.width
                            elide: Text.ElideRight
                            visible: champ.text.length === 0
                            readonly property bool voixOuToast: barre.etatEcoute !== "" || barre.toastBarre !== ""
                            text: barre.etatEcoute !== "" ? barre.etatEcoute
                                  : barre.toastBarre !== "" ? barre.toastBarre
                                  : OutilsCartes.texte("Écrivez ou parlez…")
                            font.family: voixOuToast ? Qt.application.font.family : "serif"
                            font.italic: !voixOuToast
                            font.weight: voixOuToast ? Font.Medium : Font.Normal
                            font.pixelSize: 13
                            color: barre.etatEcoute !== "" ? (barre.enregistre ? PaletteCartes.danger : PaletteCartes.orchestrator)
                                   : barre.toastBarre !== "" ? (barre.app.hud.toastEchec ? PaletteCartes.warn : PaletteCartes.ok)
                                   : PaletteCartes.textDim
                        }
                        Connections {
                            target: barre.surface
                            function onDemandeFocusChanged() { champ.forceActiveFocus() }
                        }
                    }
                    Rectangle {
                        id: boutonPalette
                        objectName: "boutonPalette"
                        anchors.verticalCenter: parent.verticalCenter
                        width: libellePalette.implicitWidth + 14
                        height: libellePalette.implicitHeight + 6
                        radius: 6
                        color: "transparent"
                        border.color: PaletteCartes.stroke
                        Text {
                            id: libellePalette
                            anchors.centerIn: parent
                            text: barre.surface.touches("⌘K")
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: PaletteCartes.textMuted
                        }
                        ZoneBouton {
                            id: zonePalette
                            anchors.fill: parent
                            hoverEnabled: true
                            Accessible.name: OutilsCartes.texte("Ouvrir la palette de commandes")
                            onActionne: barre.surface.basculerDepuisBouton()
                        }
                        ToolTip.visible: zonePalette.containsMouse
                        ToolTip.delay: 600
                        ToolTip.text: barre.surface.touches(OutilsCartes.texte("Ouvrir la palette (⌘K)"))
                    }
                    BoutonGuide {
                        id: boutonGuide
                        anchors.verticalCenter: parent.verticalCenter
                        surface: barre.surface
                        guide: barre.guide
                        bare: false
                        compact: true
                        entree: "boutonConsole"
                    }
                    // The scene selector and the aviary, each after its separator.
                    Row {
                        id: sceneDansLaBarre
                        objectName: "sceneEtVoliere"
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Rectangle { width: 1; height: 18; color: PaletteCartes.stroke; anchors.verticalCenter: parent.verticalCenter }
                        SelecteurScene { app: barre.app; anchors.verticalCenter: parent.verticalCenter }
                        Rectangle { width: 1; height: 18; color: PaletteCartes.stroke; anchors.verticalCenter: parent.verticalCenter }
                        BoutonVoliere {
                            anchors.verticalCenter: parent.verticalCenter
                            app: barre.app
                            attentes: barre.attentes
                        }
                    }
                    Row {
                        id: outilsDedans
                        objectName: "outilsDansLaConsole"
                        visible: barre.surface.outilsDansLaConsole
                        width: visible ? implicitWidth : 0
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Rectangle { width: 1; height: 18; color: PaletteCartes.stroke; anchors.verticalCenter: parent.verticalCenter }
                        OutilsBarreContenu { surface: barre.surface; guide: barre.guide }
                    }
                }
            }
        }

        // The companion, or the microphone while the companion is off, centred on the input row.
        Loader {
            x: consoleCol.x + consoleCol.width + 14
            y: consoleCol.y + consoleCol.height - ligne.height / 2 - height / 2
            width: 60
            height: 76
            sourceComponent: OutilsCompagnon.actif ? compagnon : micro
            // The bar's end, where the spoken gestures' trace starts.
            onLoaded: OutilsCompagnon.suivreAncre(item)
        }
        Component {
            id: compagnon
            CompagnonBarre { app: barre.app }
        }
        Component {
            id: micro
            MicButton {
                app: barre.app
                voix: barre.voix
                vueRacine: barre.vueRacine
            }
        }
    }

    // The waiting cards this bar knows how to draw, each at the size it has on the canvas.
    function tailleAttente(id, defaut) {
        for (const a of barre.attentes)
            if (a.id === id && a.taille !== undefined)
                return a.taille
        return defaut
    }
    ModeleApprobations { id: approbations; app: barre.app }
    Component {
        id: carteApprobations
        ApprobationsCard {
            modele: approbations
            taille: barre.tailleAttente("card.approbations",
                                        Qt.size(380, Math.min(46 * Math.max(1, approbations.nombre) + 96, 420)))
        }
    }
    ModeleRapportNuit { id: rapportNuit; app: barre.app }
    Component {
        id: carteRapportNuit
        NightReportCard {
            // Read again as the card is built: a report closed meanwhile shows nothing.
            visible: rapportNuit.present
            modele: rapportNuit
            taille: barre.tailleAttente("card.veille.rapport", Qt.size(380, 184))
        }
    }
    Component {
        id: carteOutilTenu
        PendingToolCard {
            // Read again as the card is built: a call dropped meanwhile shows nothing.
            visible: call.qualified !== undefined
            call: barre.app.mcpCockpit.pendingTool
            onConfirm: barre.app.mcpCockpit.confirmPendingTool()
            onCancel: barre.app.mcpCockpit.cancelPendingTool()
        }
    }
    Component {
        id: carteActionPage
        PendingPageActionCard { app: barre.app }
    }
    ModeleClarification { id: clarification; app: barre.app }
    Component {
        id: carteClarification
        ClarifyCard {
            modele: clarification
            taille: barre.tailleAttente("card.clarify", Qt.size(360, 260))
            onSubmit: reponse => clarification.soumettre(reponse)
            onCancel: clarification.annuler()
        }
    }
    ModeleTaches { id: taches; app: barre.app }
    Component {
        id: carteTaches
        CarteTachesVue {
            modele: taches
            taille: barre.tailleAttente("noeud-taches", Qt.size(360, Math.min(64 + 42 * Math.max(1, taches.nombre), 430)))
        }
    }
    ModeleCapacites { id: capacites; app: barre.app }
    Component {
        id: carteCapacites
        CapacitesCard {
            objectName: "carteCapacites"
            readonly property size taille: barre.tailleAttente("card.capacites", Qt.size(520, 360))
            width: taille.width
            height: taille.height
            sections: capacites.sections
            onExemple: phrase => VoixConsole.direExemple(barre.app, phrase)
            onDebloquer: VoixConsole.ouvrirReglagesVoix()
            onFermer: barre.app.capacitesVisible = false
        }
    }
}
