import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Revue
import "qrc:/wexmoor/cards"

// The diff review of the Files window's selected file: header, basket panel, then the hunks
// or a message. Everything it shows comes from the review; every control calls it.
Rectangle {
    id: vue
    required property QtObject revue
    property color accent: PaletteCartes.orchestrator
    readonly property QtObject store: revue.store
    objectName: "vueRevueDiff"
    color: PaletteCartes.bg
    clip: true

    Accessible.role: Accessible.Grouping
    Accessible.name: revue.titreAccessible

    readonly property color fondHunk: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.5)
    readonly property color fondAjout: Qt.rgba(PaletteCartes.ok.r, PaletteCartes.ok.g, PaletteCartes.ok.b, 0.10)
    readonly property color fondRetrait: Qt.rgba(PaletteCartes.danger.r, PaletteCartes.danger.g, PaletteCartes.danger.b, 0.10)
    readonly property color teinteNumeros: PaletteCartes.textFaint
    // Read once for every row: a diff's first screen makes some forty of them at once.
    readonly property string aideLigne: OutilsCartes.texte("Cliquer pour commenter cette ligne")
    // The diff's lines and signs, in the terminal face in force.
    readonly property font policeLigne: PaletteCartes.mono(10.5, Font.Normal, PaletteCartes.zenT)

    Column {
        id: cadre
        anchors.fill: parent

        // ---- Header bar ----
        Column {
            id: barre
            width: parent.width
            topPadding: 6
            bottomPadding: 6
            leftPadding: 11
            rightPadding: 11
            spacing: 5
            Item {
                width: barre.width - 22
                height: Math.max(nomEtChiffres.implicitHeight, quitter.implicitHeight)
                Row {
                    spacing: 7
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - quitter.width - 8
                    Text {
                        objectName: "glypheRevue"
                        text: vue.revue.glypheFichier
                        color: PaletteCartes[vue.revue.teinteFichier]
                        font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Column {
                        id: nomEtChiffres
                        width: parent.width - 20
                        Text {
                            objectName: "nomFichierRevue"
                            width: parent.width
                            text: vue.revue.nomFichier
                            elide: Text.ElideMiddle
                            font: PaletteCartes.mono(11, Font.Normal, PaletteCartes.zenT)
                            color: PaletteCartes.textPrimary
                        }
                        Text {
                            objectName: "chiffresRevue"
                            text: vue.revue.chiffres
                            font.pointSize: PaletteCartes.pt(9)
                            color: PaletteCartes.textFaint
                        }
                    }
                }
                PiluleRevue {
                    id: quitter
                    objectName: "quitterRevue"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    titre: OutilsCartes.texte("Aperçu")
                    symbole: "doc.text"
                    aide: OutilsCartes.texte("Quitter la revue et revenir à l'aperçu")
                    onAction: vue.revue.basculerRevueFichiers()
                }
            }
            Item {
                width: barre.width - 22
                height: Math.max(badge.implicitHeight, envoyer.implicitHeight)
                visible: vue.revue.comptePanier > 0
                PiluleRevue {
                    id: badge
                    objectName: "badgePanier"
                    anchors.verticalCenter: parent.verticalCenter
                    titre: vue.revue.textePanier
                    symbole: "bubble.left.and.text.bubble.right"
                    teinte: vue.revue.compteAEnvoyer >= 1 ? vue.accent : PaletteCartes.textMuted
                    aide: OutilsCartes.texte("Le panier de la revue — tout ce qui est posé part en UN seul prompt")
                    onAction: vue.revue.basculerPanier()
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    PiluleRevue {
                        id: envoyer
                        objectName: "envoyerRevue"
                        visible: vue.revue.compteAEnvoyer >= 1
                        titre: vue.revue.libelleEnvoi
                        symbole: "paperplane.fill"
                        teinte: vue.accent
                        contour: vue.accent
                        aide: OutilsCartes.texte("Un seul prompt, ancré aux fichiers et aux lignes")
                        onAction: vue.revue.envoyerRevue("")
                    }
                    MenuAgentsRevue {
                        objectName: "envoyerARevue"
                        visible: vue.revue.autresAgents.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        agents: vue.revue.autresAgents
                        actifs: vue.revue.compteAEnvoyer > 0
                        section: OutilsCartes.texte("Le panier entier")
                        aide: OutilsCartes.texte("Envoyer à un autre agent que celui de la fenêtre")
                        onChoisi: (id) => vue.revue.envoyerRevue(id)
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }

        // ---- Basket panel: it opens and closes with a short ease-out ----
        Rectangle {
            id: panneau
            objectName: "panneauPanier"
            property real part: vue.store.panierOuvert ? 1 : 0
            Behavior on part {
                enabled: !OutilsCartes.reduit
                NumberAnimation { duration: 160; easing.type: Easing.OutQuad }
            }
            readonly property real hauteurOuverte: Math.min(170, listePanier.implicitHeight + 16)
            visible: part > 0
            width: parent.width
            height: hauteurOuverte * part
            clip: true
            color: PaletteCartes.cardFill
            Flickable {
                anchors.fill: parent
                contentHeight: listePanier.implicitHeight + 16
                clip: true
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                Column {
                    id: listePanier
                    x: 11
                    y: 8
                    width: parent.width - 22
                    spacing: 5
                    Repeater {
                        model: vue.revue.commentairesPanier
                        delegate: LigneCommentaireRevue {
                            required property var modelData
                            width: listePanier.width
                            commentaire: modelData
                            revue: vue.revue
                            accent: vue.accent
                        }
                    }
                }
            }
        }
        Rectangle { visible: panneau.visible; width: parent.width; height: 1; color: PaletteCartes.stroke }

        // ---- Body ----
        Item {
            id: corps
            width: parent.width
            height: vue.height - barre.height - 1 - (panneau.visible ? panneau.height + 1 : 0)

            Column {
                visible: vue.revue.messageCorps !== ""
                anchors.centerIn: parent
                width: parent.width - 40
                spacing: 8
                Symbole {
                    anchors.horizontalCenter: parent.horizontalCenter
                    nom: vue.revue.symboleCorps
                    taille: 13
                    color: PaletteCartes.textFaint
                }
                Text {
                    objectName: "messageCorpsRevue"
                    width: parent.width
                    text: vue.revue.messageCorps
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pointSize: PaletteCartes.pt(10.5)
                    color: PaletteCartes.textMuted
                }
            }

            ListView {
                id: hunks
                objectName: "hunksRevue"
                visible: vue.revue.messageCorps === ""
                anchors.fill: parent
                topMargin: 6
                bottomMargin: 6
                clip: true
                model: vue.revue.lignes
                reuseItems: true
                flickableDirection: Flickable.AutoFlickIfNeeded
                // A new diff's rows are made in the reset's own event, not in the frame that then
                // draws them: the two would hold the GUI thread together.
                Connections {
                    target: vue.revue.lignes
                    function onModelReset() { hunks.forceLayout() }
                }
                // As wide as the widest line: short rows stretch to it and the list scrolls sideways.
                contentWidth: Math.max(width, 92 + 10 + vue.revue.lignes.colonnesMax * largeurCar.advanceWidth + 40)
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
                TextMetrics { id: largeurCar; font: vue.policeLigne; text: "m" }

                // The current hunk's header goes to the top, eased (never when the list first shows).
                NumberAnimation {
                    id: defilement
                    target: hunks
                    property: "contentY"
                    duration: 180
                    easing.type: Easing.OutQuad
                }
                Connections {
                    target: vue.store
                    function onHunkChanged() {
                        const rangee = vue.revue.lignes.rangeeDuHunk(vue.store.hunk)
                        if (rangee < 0)
                            return
                        defilement.stop()
                        const avant = hunks.contentY
                        hunks.positionViewAtIndex(rangee, ListView.Beginning)
                        if (OutilsCartes.mouvementReduit())
                            return
                        defilement.from = avant
                        defilement.to = hunks.contentY
                        hunks.contentY = avant
                        defilement.start()
                    }
                }

                // A line row is made of its own few items, with nothing loaded: a new diff makes
                // some forty at once. Only a header, or a line carrying comments or the input,
                // loads more, below the line.
                delegate: Item {
                    id: rangee
                    required property int index
                    required property string genre
                    required property string texte
                    required property string ancien
                    required property string nouveau
                    required property string signe
                    required property string position
                    required property bool courant
                    required property var commentaires
                    required property bool ancree
                    readonly property bool estEntete: genre === "entete"
                    readonly property color teinte: genre === "ajout" ? PaletteCartes.ok
                                                    : genre === "retrait" ? PaletteCartes.danger : PaletteCartes.textDim
                    width: hunks.contentWidth
                    height: (estEntete ? 0 : ligne.height) + (annexe.item ? annexe.item.height : 0)

                    Rectangle {
                        id: ligne
                        objectName: rangee.estEntete ? "" : "ligneDiff." + (rangee.nouveau !== "" ? rangee.nouveau : "a" + rangee.ancien)
                        visible: !rangee.estEntete
                        width: parent.width
                        height: texteLigne.implicitHeight + 2
                        color: rangee.genre === "ajout" ? vue.fondAjout
                               : rangee.genre === "retrait" ? vue.fondRetrait : "transparent"
                        GouttiereDiff {
                            id: gouttiere
                            height: parent.height
                            ancien: rangee.ancien
                            nouveau: rangee.nouveau
                            signe: rangee.signe
                            teinteNumeros: vue.teinteNumeros
                            teinteSigne: rangee.teinte
                            policeSigne: vue.policeLigne
                        }
                        Text {
                            id: texteLigne
                            objectName: "texteLigneDiff"
                            x: gouttiere.width
                            y: 1
                            text: rangee.estEntete ? "" : rangee.texte
                            textFormat: Text.PlainText
                            font: vue.policeLigne
                            color: rangee.teinte
                        }
                        Text {
                            objectName: "marqueCommentaire"
                            x: texteLigne.x + texteLigne.width
                            y: 1
                            visible: !!rangee.commentaires && rangee.commentaires.length > 0
                            leftPadding: 8
                            text: "◗"
                            textFormat: Text.PlainText
                            font.pointSize: PaletteCartes.pt(9)
                            color: vue.accent
                        }
                        HoverHandler { id: survolLigne }
                        ToolTip.visible: survolLigne.hovered
                        ToolTip.text: vue.aideLigne
                        ToolTip.delay: 600
                        ZoneBouton {
                            anchors.fill: parent
                            rayonAnneau: 0
                            Accessible.name: (rangee.nouveau !== "" ? rangee.nouveau : rangee.ancien) + " " + texteLigne.text
                            Accessible.description: vue.aideLigne
                            onActionne: vue.revue.ouvrirLigne(rangee.index)
                        }
                    }
                    Loader {
                        id: annexe
                        y: rangee.estEntete ? 0 : ligne.height
                        width: parent.width
                        sourceComponent: rangee.estEntete ? enteteHunk
                                         : rangee.ancree || (!!rangee.commentaires && rangee.commentaires.length > 0) ? suiteLigne : null
                    }
                }

                Component {
                    id: enteteHunk
                    Rectangle {
                        id: entete
                        readonly property Item r: parent ? parent.parent : null
                        objectName: "enteteHunk"
                        width: parent ? parent.width : 0
                        height: texteEntete.implicitHeight + 8
                        color: r && r.courant ? PaletteCartes.cardFillHi : vue.fondHunk
                        // The current hunk's mark moves with a short ease.
                        Behavior on color {
                            enabled: !OutilsCartes.reduit
                            ColorAnimation { duration: 160; easing.type: Easing.OutQuad }
                        }
                        Text {
                            id: texteEntete
                            objectName: "texteHunk"
                            x: 11
                            anchors.verticalCenter: parent.verticalCenter
                            text: entete.r ? entete.r.texte : ""
                            font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                            color: entete.r && entete.r.courant ? vue.accent : PaletteCartes.textFaint
                            Behavior on color {
                                enabled: !OutilsCartes.reduit
                                ColorAnimation { duration: 160; easing.type: Easing.OutQuad }
                            }
                        }
                        Text {
                            objectName: "positionHunk"
                            x: Math.min(parent.width, hunks.width + hunks.contentX) - width - 11
                            anchors.verticalCenter: parent.verticalCenter
                            text: entete.r ? entete.r.position : ""
                            font.pointSize: PaletteCartes.pt(9)
                            color: PaletteCartes.textFaint
                        }
                    }
                }

                // What a line carries below it: its comments, then the input when it is the anchor.
                Component {
                    id: suiteLigne
                    Column {
                        id: bloc
                        readonly property Item r: parent ? parent.parent : null
                        width: parent ? parent.width : 0
                        Repeater {
                            model: bloc.r ? bloc.r.commentaires : []
                            delegate: Item {
                                required property var modelData
                                width: Math.min(bloc.width, hunks.width)
                                height: sous.implicitHeight + 4
                                LigneCommentaireRevue {
                                    id: sous
                                    x: 92
                                    y: 2
                                    width: parent.width - 102
                                    montrerAncre: false
                                    commentaire: modelData
                                    revue: vue.revue
                                    accent: vue.accent
                                }
                            }
                        }
                        Loader {
                            active: !!bloc.r && bloc.r.ancree
                            visible: active
                            width: Math.min(bloc.width, hunks.width)
                            sourceComponent: saisie
                        }
                    }
                }

                Component {
                    id: saisie
                    Item {
                        objectName: "saisieRevue"
                        height: colonneSaisie.implicitHeight + 12
                        Column {
                            id: colonneSaisie
                            x: 92
                            y: 4
                            width: parent.width - 102
                            spacing: 5
                            TextArea {
                                id: champ
                                objectName: "champCommentaire"
                                AnneauFocus { rayon: 7 }
                                width: parent.width
                                // From two to six lines, growing downwards with the text.
                                height: Math.min(Math.max(contentHeight, 2 * lignesChamp.lineSpacing),
                                                 6 * lignesChamp.lineSpacing) + 10
                                FontMetrics { id: lignesChamp; font: champ.font }
                                placeholderText: OutilsCartes.texte("Votre commentaire sur cette ligne…")
                                wrapMode: TextEdit.Wrap
                                font.pointSize: PaletteCartes.pt(10.5)
                                color: PaletteCartes.textPrimary
                                leftPadding: 8
                                rightPadding: 8
                                topPadding: 5
                                bottomPadding: 5
                                text: vue.store.brouillon
                                onTextChanged: if (text !== vue.store.brouillon) vue.store.brouillon = text
                                background: Rectangle {
                                    radius: 7
                                    color: PaletteCartes.cardFillHi
                                    border.width: 1
                                    border.color: Qt.rgba(vue.accent.r, vue.accent.g, vue.accent.b, 0.5)
                                }
                                Component.onCompleted: forceActiveFocus()
                            }
                            Row {
                                anchors.right: parent.right
                                spacing: 6
                                Text {
                                    objectName: "annulerCommentaire"
                                    text: OutilsCartes.texte("Annuler")
                                    font.pointSize: PaletteCartes.pt(10.5)
                                    color: PaletteCartes.textFaint
                                    ZoneBouton {
                                        anchors.fill: parent
                                        Accessible.name: parent.text
                                        onActionne: vue.store.annulerSaisie()
                                    }
                                }
                                Text {
                                    objectName: "validerCommentaire"
                                    text: vue.store.enEdition ? OutilsCartes.texte("Enregistrer") : OutilsCartes.texte("Ajouter au panier")
                                    font.pointSize: PaletteCartes.pt(10.5)
                                    font.weight: Font.DemiBold
                                    color: vue.accent
                                    ZoneBouton {
                                        anchors.fill: parent
                                        Accessible.name: parent.text
                                        onActionne: vue.revue.validerCommentaireRevue()
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
