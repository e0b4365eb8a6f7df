import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// One journal conversation: its blocks (the user's messages on the right, the agent's
// reasoning folded with its tools, its answers with code boxes), then the input line with
// the token counter.
Rectangle {
    id: corps
    property QtObject conversation
    // The approval prompt on the terminal's screen (empty when none) and how to answer it.
    property var demande: ({})
    signal repondre(string idChoix)
    // The ACP window draws the agent's permission requests; the journal does not.
    property bool permissions: false
    readonly property bool ecrit: conversation ? conversation.cible : false
    readonly property bool enAttente: demande !== undefined && demande.choix !== undefined
    // The prompt the panel shows: kept while the panel leaves after an answer.
    property var montree: ({})
    readonly property bool aMontrer: montree !== undefined && montree.choix !== undefined
    function garder() {
        if (demande !== undefined && demande.choix !== undefined)
            montree = demande
    }
    onDemandeChanged: garder()
    // A conversation opens where its list starts: only blocks that arrive once it is shown bring
    // the view to the bottom.
    property bool ouvert: false
    function ouvrir() {
        ouvert = false
        Qt.callLater(function() { corps.ouvert = true })
    }
    onConversationChanged: ouvrir()
    Component.onCompleted: {
        garder()
        ouvrir()
    }
    // Less motion asked by the desktop: the panel only fades, the journal jumps to its end.
    readonly property bool reduit: OutilsCartes.reduit

    objectName: "corpsJournal"
    color: PaletteCartes.cardFill

    // The user's words as typed, with 3 pixels added between their lines.
    function interligne(texte) {
        const echappe = texte.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        return "<p style=\"white-space:pre-wrap; line-height:3px; -qt-line-height-type:line-distance\">" + echappe + "</p>"
    }

    // "cyan" is the system's own cyan (the dark appearance's), not a theme colour.
    function teinte(nom) {
        return nom === "cyan" ? "#64d2ff" : (PaletteCartes[nom] !== undefined ? PaletteCartes[nom] : PaletteCartes.textBody)
    }

    Binding {
        target: corps.conversation ? corps.conversation.blocs : null
        property: "couleurCode"
        value: PaletteCartes.forge.toString()
        when: corps.conversation !== null
    }

    ListView {
        id: liste
        objectName: "blocsJournal"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: panneau.top; margins: 10 }
        clip: true
        spacing: 11
        model: corps.conversation ? corps.conversation.blocs : null
        ScrollBar.vertical: ScrollBar {}
        // Each new block brings the view back to the bottom, gliding there briefly (the journal
        // jumps when the desktop asks for less motion); a block growing does not.
        onCountChanged: if (corps.ouvert) Qt.callLater(allerAuBas)
        function allerAuBas() {
            defile.stop()
            const depart = contentY
            positionViewAtEnd()
            const arrivee = contentY
            if (corps.reduit && !corps.permissions || Math.abs(arrivee - depart) < 1)
                return
            contentY = depart
            defile.from = depart
            defile.to = arrivee
            defile.start()
        }
        NumberAnimation {
            id: defile
            objectName: "defileJournal"
            target: liste
            property: "contentY"
            duration: 150
            easing.type: Easing.OutQuad
            // Rows met on the way may measure otherwise than estimated: the end is met exactly.
            onFinished: liste.positionViewAtEnd()
        }

        // A hidden text takes no room in the column: neither sets its own height, which with
        // its padding would loop on its implicit height.
        header: Column {
            width: liste.width
            Text {
                width: liste.width
                visible: liste.count === 0
                topPadding: 24
                objectName: "etatJournal"
                text: corps.conversation ? corps.conversation.etat : ""
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 11
                color: PaletteCartes.textFaint
            }
            // A long session keeps only its newest entries: said where the older ones were.
            Text {
                width: liste.width
                objectName: "plusAnciensJournal"
                readonly property string texteOmis: corps.conversation && corps.conversation.plusAnciens !== undefined
                                                    ? corps.conversation.plusAnciens : ""
                visible: texteOmis.length > 0
                bottomPadding: 11
                text: texteOmis
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 10; font.italic: true
                color: PaletteCartes.textFaint
            }
        }

        delegate: Loader {
            required property string genre
            required property string texte
            required property var outils
            required property var reponse
            required property string resume
            required property int blocId
            required property var requete
            required property string titre
            required property string verdict
            width: ListView.view.width
            sourceComponent: genre === "moi" ? bulleMoi : genre === "prose" ? prose
                           : genre === "raisonnement" ? raisonnement
                           : genre === "tropLongue" ? tropLongue
                           : genre === "permission" && corps.permissions ? permission : null
            property string texteBloc: texte
            property var outilsBloc: outils
            property var reponseBloc: reponse
            property string resumeBloc: resume
            property int idBloc: blocId
            property var requeteBloc: requete
            property string titreBloc: titre
            property string verdictBloc: verdict
        }
    }

    Component {
        id: permission
        Rectangle {
            objectName: "permissionACP"
            width: parent ? parent.width : 0
            implicitHeight: pilePermission.implicitHeight + 18
            radius: 9
            color: Qt.alpha(PaletteCartes.warn, 0.1)
            border.color: Qt.alpha(PaletteCartes.warn, 0.45)
            Column {
                id: pilePermission
                x: 9; y: 9
                width: parent.width - 18
                spacing: 7
                Row {
                    spacing: 6
                    Symbole {
                        objectName: "symbolePermissionACP"
                        anchors.verticalCenter: parent.verticalCenter
                        nom: "exclamationmark.triangle.fill"; taille: 10; color: PaletteCartes.warn
                    }
                    Text {
                        objectName: "titrePermissionACP"
                        width: pilePermission.width - 20
                        anchors.verticalCenter: parent.verticalCenter
                        text: titreBloc
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                        font.pointSize: PaletteCartes.pt(11.5)
                        color: PaletteCartes.textPrimary
                    }
                }
                Text {
                    objectName: "verdictACP"
                    visible: verdictBloc.length > 0
                    text: verdictBloc
                    font.family: "monospace"; font.pixelSize: 10
                    color: PaletteCartes.textMuted
                }
                Row {
                    visible: verdictBloc.length === 0
                    spacing: 7
                    Text {
                        objectName: "autoriserACP"
                        text: corps.conversation ? corps.conversation.autoriser : ""
                        font.pixelSize: 11; color: PaletteCartes.textPrimary
                        ZoneBouton {
                            anchors.fill: parent
                            Accessible.name: parent.text
                            onActionne: corps.conversation.repondrePermission(idBloc, requeteBloc, true)
                        }
                    }
                    Text {
                        objectName: "refuserACP"
                        text: corps.conversation ? corps.conversation.refuser : ""
                        font.pixelSize: 11; color: PaletteCartes.textPrimary
                        ZoneBouton {
                            anchors.fill: parent
                            Accessible.name: parent.text
                            onActionne: corps.conversation.repondrePermission(idBloc, requeteBloc, false)
                        }
                    }
                }
            }
        }
    }

    // An entry of the transcript too long to be read: said in its place.
    Component {
        id: tropLongue
        Text {
            objectName: "entreeTropLongue"
            width: parent ? parent.width : 0
            text: texteBloc
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 11; font.italic: true
            color: PaletteCartes.textMuted
        }
    }

    Component {
        id: bulleMoi
        Item {
            objectName: "bulleMoi"
            width: parent ? parent.width : 0
            implicitHeight: bulle.height
            Rectangle {
                id: bulle
                anchors.right: parent.right
                width: Math.min(parent.width - 34, texteMoi.implicitWidth + 20)
                height: texteMoi.implicitHeight + 14
                color: "transparent"
                BulleConversation {
                    objectName: "formeBulle"
                    anchors.fill: parent
                    versLaDroite: true
                    rayon: 13
                    cassure: 4
                    fond: Qt.alpha(PaletteCartes.orchestrator, 0.22)
                    trait: Qt.alpha(PaletteCartes.orchestrator, 0.40)
                }
                TextEdit {
                    id: texteMoi
                    objectName: "texteMoi"
                    anchors { fill: parent; margins: 7; leftMargin: 10; rightMargin: 10 }
                    readOnly: true
                    selectByMouse: true
                    wrapMode: Text.Wrap
                    textFormat: TextEdit.RichText
                    text: corps.interligne(texteBloc)
                    // The room goes between lines: none after the last.
                    bottomPadding: -3
                    font.pixelSize: 12
                    color: PaletteCartes.textPrimary
                }
            }
        }
    }

    Component {
        id: prose
        Item {
            id: reponse
            objectName: "proseAgent"
            width: parent ? parent.width : 0
            implicitHeight: fond.height
            // The answer as the model cuts it at its fences: prose pieces with their inline marks,
            // code pieces verbatim; a long prose piece comes in sections laid end to end, so that
            // an answer streaming in lays out its last section only.
            readonly property var morceaux: reponseBloc
            readonly property bool avecCode: morceaux ? morceaux.avecCode : false
            Rectangle {
                id: fond
                // The bubble hugs its widest prose line, up to the row less the room kept on the
                // right; a code box takes all the room the bubble has.
                width: Math.max(0, Math.min(parent.width - 34, reponse.avecCode ? Infinity : pile.naturelle + 20))
                height: pile.implicitHeight + 16
                color: "transparent"
                BulleConversation {
                    objectName: "formeBulle"
                    anchors.fill: parent
                    versLaDroite: false
                    rayon: 13
                    cassure: 4
                    fond: PaletteCartes.cardFillHi
                    trait: PaletteCartes.stroke
                }
                Column {
                    id: pile
                    x: 10; y: 8
                    width: fond.width - 20
                    // Pieces stand 4 apart; the sections of one piece touch.
                    spacing: 0
                    // The widest unwrapped line of the prose pieces. Each piece is made and laid
                    // out inside this stack before the stack places them, so the bubble has its
                    // width, and the row its true height, when the list first places the row.
                    readonly property real naturelle: {
                        let l = 40
                        for (let i = 0; i < children.length; ++i)
                            if (children[i].naturelle !== undefined)
                                l = Math.max(l, children[i].naturelle + 2)
                        return l
                    }
                    // The code editors of the piece that the section `rang` belongs to.
                    function editeursDuMorceau(rang) {
                        const rangees = []
                        for (let i = 0; i < children.length; ++i)
                            if (children[i].editeurCode !== undefined && children[i].editeurCode !== null)
                                rangees[children[i].index] = children[i]
                        let debut = rang, fin = rang
                        while (debut > 0 && rangees[debut] && rangees[debut].suite && rangees[debut - 1])
                            --debut
                        while (rangees[fin + 1] && rangees[fin + 1].suite)
                            ++fin
                        const editeurs = []
                        for (let j = debut; j <= fin; ++j)
                            if (rangees[j])
                                editeurs.push(rangees[j].editeurCode)
                        return editeurs
                    }
                    // Selects or lets go of the whole piece, but for `sauf`.
                    function choisirMorceau(rang, oui, sauf) {
                        for (const e of editeursDuMorceau(rang))
                            if (e !== sauf)
                                oui ? e.selectAll() : e.deselect()
                    }
                    function morceauChoisi(rang) {
                        const editeurs = editeursDuMorceau(rang)
                        return editeurs.length > 0 && editeurs.every(e => e.length > 0 && e.selectionStart === 0 && e.selectionEnd === e.length)
                    }
                    Repeater {
                        model: reponse.morceaux
                        delegate: Item {
                            id: morceau
                            required property int index
                            required property bool code
                            required property string html
                            required property string texte
                            required property bool suite
                            required property bool fin
                            readonly property real naturelle: code ? 0 : texteProse.implicitWidth
                            readonly property real ecart: index > 0 && !suite ? 4 : 0
                            // The code editor of a code section, for the piece's other sections.
                            readonly property var editeurCode: code ? texteCode : null
                            width: pile.width
                            implicitHeight: ecart + (code ? cadre.height : texteProse.height)
                            TextEdit {
                                id: texteProse
                                objectName: morceau.code ? "" : "morceauProse"
                                visible: !morceau.code
                                y: morceau.ecart
                                width: parent.width
                                readOnly: true
                                selectByMouse: true
                                textFormat: TextEdit.RichText
                                wrapMode: TextEdit.Wrap
                                // 3 pixels added between lines; the room goes between them, none
                                // after the piece's last.
                                text: morceau.code ? "" : "<p style=\"line-height:3px; -qt-line-height-type:line-distance\">"
                                                           + morceau.html + "</p>"
                                bottomPadding: morceau.fin ? -3 : 0
                                font.pixelSize: 12
                                color: PaletteCartes.textPrimary
                                HoverHandler {
                                    cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
                                }
                                ToolTip.visible: hoveredLink !== ""
                                ToolTip.text: hoveredLink
                            }
                            // A long code box comes in sections too: each draws its stretch of
                            // the one box, the margin and rounded corners only where the box
                            // starts and ends.
                            Item {
                                id: cadre
                                visible: morceau.code
                                y: morceau.ecart
                                width: parent.width
                                height: visible ? texteCode.height + (morceau.suite ? 0 : 9) + (morceau.fin ? 9 : 0) : 0
                                clip: morceau.suite || !morceau.fin
                                Rectangle {
                                    id: boite
                                    objectName: morceau.code ? "boiteCode" : ""
                                    y: morceau.suite ? -radius : 0
                                    width: parent.width
                                    height: parent.height + (morceau.suite ? radius : 0) + (morceau.fin ? 0 : radius)
                                    radius: 8
                                    color: Qt.alpha(PaletteCartes.bg, 0.55)
                                }
                                // Long lines wrap inside the box: nothing scrolls sideways.
                                TextEdit {
                                    id: texteCode
                                    objectName: morceau.code ? "texteCode" : ""
                                    x: 9; y: morceau.suite ? 0 : 9
                                    width: parent.width - 18
                                    readOnly: true
                                    selectByMouse: true
                                    textFormat: TextEdit.PlainText
                                    wrapMode: TextEdit.Wrap
                                    text: morceau.code ? morceau.texte : ""
                                    font.family: "monospace"
                                    font.pointSize: PaletteCartes.pt(10.5)
                                    color: PaletteCartes.textBody
                                    // Selecting all and copying take the whole box, whatever the
                                    // section the keys were typed in.
                                    Keys.onPressed: (evenement) => {
                                        if (evenement.matches(StandardKey.SelectAll)) {
                                            pile.choisirMorceau(morceau.index, true)
                                            evenement.accepted = true
                                        } else if (evenement.matches(StandardKey.Copy) && pile.morceauChoisi(morceau.index)) {
                                            reponse.morceaux.copierMorceau(morceau.index)
                                            evenement.accepted = true
                                        }
                                    }
                                    onActiveFocusChanged: if (!activeFocus) pile.choisirMorceau(morceau.index, false)
                                    // A new selection in the section lets go of the others'.
                                    onSelectedTextChanged: if (activeFocus && !(selectionStart === 0 && selectionEnd === length))
                                                               pile.choisirMorceau(morceau.index, false, texteCode)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: raisonnement
        Item {
            id: bloc
            objectName: "raisonnement"
            property bool ouvert: false
            width: parent ? parent.width : 0
            implicitHeight: colonne.implicitHeight
            Rectangle { width: 2; height: parent.height; color: Qt.alpha(PaletteCartes.forge, 0.35) }
            Column {
                id: colonne
                x: 10
                width: parent.width - 10
                spacing: 4
                ZoneBouton {
                    objectName: "enteteRaisonnement"
                    width: colonne.width
                    height: entete.implicitHeight
                    Accessible.name: corps.conversation ? corps.conversation.reflexion : ""
                    onActionne: bloc.ouvert = !bloc.ouvert
                    Row {
                        id: entete
                        spacing: 5
                        Symbole {
                            objectName: "chevronRaisonnement"
                            nom: "chevron.right"; taille: 8; font.bold: true; color: PaletteCartes.forge
                            rotation: bloc.ouvert ? 90 : 0
                            Behavior on rotation { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
                        }
                        Text {
                            objectName: "titreRaisonnement"
                            text: corps.conversation ? corps.conversation.reflexion : ""
                            font.family: "monospace"; font.pixelSize: 10; font.letterSpacing: 0.8
                            color: PaletteCartes.forge
                        }
                        Text {
                            objectName: "resumeRaisonnement"
                            text: resumeBloc
                            font.pixelSize: 10
                            color: PaletteCartes.textMuted
                            elide: Text.ElideRight
                        }
                    }
                }
                // What it thought and the tools it ran, opening and closing with the chevron.
                Item {
                    id: contenu
                    objectName: "contenuRaisonnement"
                    width: colonne.width
                    height: bloc.ouvert ? dedans.implicitHeight : 0
                    // Shown from the click on, so that its column lays its rows out; hidden once
                    // it has closed.
                    visible: bloc.ouvert || height > 0
                    clip: true
                    Behavior on height { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
                    Column {
                        id: dedans
                        width: parent.width
                        spacing: 4
                        // Made while it shows, and until it has closed.
                        readonly property bool monte: bloc.ouvert || contenu.height > 0
                        // The thought verbatim, in sections laid end to end, so that a thought
                        // streaming in lays out its last section only.
                        Column {
                            objectName: "penseeRaisonnement"
                            visible: dedans.monte && texteBloc.length > 0
                            width: dedans.width
                            Repeater {
                                model: dedans.monte ? reponseBloc : null
                                delegate: Text {
                                    required property string texte
                                    objectName: "sectionPensee"
                                    width: dedans.width
                                    text: texte
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.italic: true; font.pixelSize: 11
                                    color: PaletteCartes.textMuted
                                }
                            }
                        }
                        Repeater {
                            model: dedans.monte ? outilsBloc : []
                            delegate: Item {
                                id: rangeeOutil
                                required property var modelData
                                objectName: "rangeeOutil"
                                width: dedans.width
                                height: 17
                                Row {
                                    spacing: 6
                                    anchors.verticalCenter: parent.verticalCenter
                                    Rectangle {
                                        width: 17; height: 17; radius: 5
                                        color: "transparent"
                                        border.color: Qt.alpha(corps.teinte(rangeeOutil.modelData.teinte), 0.35)
                                        Symbole { objectName: "symboleOutil"; anchors.centerIn: parent; nom: rangeeOutil.modelData.symbole; taille: 9; color: corps.teinte(rangeeOutil.modelData.teinte) }
                                    }
                                    Text {
                                        id: titreOutil
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: rangeeOutil.modelData.titre.length > 0 ? rangeeOutil.modelData.titre : rangeeOutil.modelData.genre
                                        textFormat: Text.PlainText
                                        font.pixelSize: 11
                                        color: PaletteCartes.textPrimary
                                    }
                                    // The file it worked on, by its last name, on one line.
                                    Text {
                                        objectName: "fichierOutil"
                                        readonly property var morceaux: (rangeeOutil.modelData.chemin || "").split("/").filter(m => m.length > 0)
                                        visible: morceaux.length > 0
                                        anchors.verticalCenter: parent.verticalCenter
                                        // What the row leaves past the title, the square and the state mark.
                                        width: Math.max(0, Math.min(implicitWidth, rangeeOutil.width - 17 - 6 - titreOutil.width - 6 - 4 - 12))
                                        text: morceaux.length > 0 ? morceaux[morceaux.length - 1] : ""
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.family: "monospace"; font.pixelSize: 10
                                        color: PaletteCartes.textMuted
                                    }
                                }
                                // The state mark, pushed to the row's trailing edge.
                                Symbole {
                                    objectName: "marqueOutil"
                                    visible: rangeeOutil.modelData.etat === "completed"
                                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                    nom: "checkmark"; taille: 8; font.bold: true; color: PaletteCartes.ok
                                }
                                BusyIndicator {
                                    objectName: "outilEnCours"
                                    visible: rangeeOutil.modelData.etat === "in_progress"
                                    running: visible
                                    width: 12; height: 12
                                    padding: 0
                                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The prompt waiting on the terminal's screen, answered by a click.
    Rectangle {
        id: panneau
        objectName: "panneauApprobation"
        anchors { left: parent.left; right: parent.right; bottom: ligne.top; margins: corps.enAttente ? 8 : 0 }
        height: corps.enAttente ? pilePanneau.implicitHeight + 16 : 0
        // It fades in rising from the foot of the body, and leaves the same way down; only the
        // fade when the desktop asks for less motion. The journal above makes room meanwhile.
        visible: opacity > 0
        // A prompt already answered takes no more clicks while it leaves.
        enabled: corps.enAttente
        opacity: corps.enAttente ? 1 : 0
        readonly property real glisse: corps.enAttente || corps.reduit ? 0 : pilePanneau.implicitHeight + 16 + ligne.height
        transform: Translate {
            objectName: "glissePanneau"
            y: panneau.glisse
            Behavior on y { NumberAnimation { duration: corps.reduit ? 0 : 320; easing.type: Easing.OutCubic } }
        }
        radius: 10
        color: Qt.alpha(PaletteCartes.warn, 0.10)
        border.color: Qt.alpha(PaletteCartes.warn, 0.45)
        Behavior on height { NumberAnimation { duration: corps.reduit ? 180 : 320; easing.type: corps.reduit ? Easing.OutQuad : Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: corps.reduit ? 180 : 320; easing.type: corps.reduit ? Easing.OutQuad : Easing.OutCubic } }
        Column {
            id: pilePanneau
            x: 10; y: 8
            width: panneau.width - 20
            spacing: 6
            Row {
                spacing: 5
                Symbole { nom: "exclamationmark.triangle.fill"; taille: 10; color: PaletteCartes.warn }
                Text {
                    text: corps.aMontrer ? corps.montree.titre : ""
                    font.pixelSize: 10; font.weight: Font.DemiBold
                    color: PaletteCartes.warn
                }
            }
            TextEdit {
                objectName: "questionApprobation"
                width: pilePanneau.width
                readOnly: true; selectByMouse: true
                wrapMode: Text.Wrap
                textFormat: TextEdit.PlainText
                text: corps.aMontrer ? corps.montree.question : ""
                font.family: "monospace"; font.pixelSize: 11
                color: PaletteCartes.textPrimary
            }
            Repeater {
                model: corps.aMontrer ? corps.montree.choix : []
                delegate: ZoneBouton {
                    id: ligneChoix
                    required property var modelData
                    objectName: "choix." + modelData.id
                    width: pilePanneau.width
                    height: Math.max(17, libelleChoix.implicitHeight + 2)
                    Accessible.name: modelData.libelle
                    onActionne: corps.repondre(modelData.id)
                    Row {
                        spacing: 6
                        // The key or the box, in one 15-point square centred on the label.
                        Rectangle {
                            objectName: "toucheChoix"
                            visible: ligneChoix.modelData.coche === undefined
                            anchors.verticalCenter: parent.verticalCenter
                            width: 15; height: 15; radius: 4
                            color: Qt.alpha(PaletteCartes.warn, 0.18)
                            Text {
                                anchors.centerIn: parent
                                text: ligneChoix.modelData.touche
                                font.family: "monospace"; font.pixelSize: 10; font.bold: true
                                color: PaletteCartes.warn
                            }
                        }
                        Symbole {
                            objectName: "caseChoix"
                            visible: ligneChoix.modelData.coche !== undefined
                            anchors.verticalCenter: parent.verticalCenter
                            width: 15; height: 15
                            nom: ligneChoix.modelData.coche === true ? "checkmark.square.fill" : "square"
                            taille: 11
                            color: ligneChoix.modelData.coche === true ? PaletteCartes.warn : PaletteCartes.textFaint
                        }
                        Text {
                            id: libelleChoix
                            objectName: "libelleChoix"
                            anchors.verticalCenter: parent.verticalCenter
                            width: pilePanneau.width - 21
                            text: ligneChoix.modelData.libelle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 11
                            color: PaletteCartes.textPrimary
                        }
                    }
                }
            }
            Rectangle {
                visible: corps.aMontrer && corps.montree.actions.length > 0
                width: pilePanneau.width; height: 1
                color: Qt.alpha(PaletteCartes.warn, 0.25)
            }
            Row {
                visible: corps.aMontrer && corps.montree.actions.length > 0
                spacing: 6
                Repeater {
                    model: corps.aMontrer ? corps.montree.actions : []
                    delegate: Rectangle {
                        id: boutonAction
                        required property var modelData
                        objectName: "choix." + modelData.id
                        width: texteAction.implicitWidth + 16; height: texteAction.implicitHeight + 8
                        radius: 7
                        color: Qt.alpha(PaletteCartes.warn, 0.28)
                        Text {
                            id: texteAction
                            anchors.centerIn: parent
                            text: boutonAction.modelData.libelle
                            textFormat: Text.PlainText
                            font.pixelSize: 11; font.weight: Font.DemiBold
                            color: PaletteCartes.textPrimary
                        }
                        ZoneBouton {
                            anchors.fill: parent
                            rayonAnneau: 7
                            Accessible.name: boutonAction.modelData.libelle
                            onActionne: corps.repondre(boutonAction.modelData.id)
                        }
                    }
                }
            }
        }
    }

    // The input line: the field, send or activity, the token counter.
    Rectangle {
        id: ligne
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 34
        color: Qt.alpha(PaletteCartes.cardFill, 0.6)
        Row {
            anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
            spacing: 8
            TextField {
                id: champ
                objectName: "saisieJournal"
                AnneauFocus { rayon: 2 }
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(40, ligne.width - 20 - compteur.width - envoi.width - 16)
                enabled: corps.ecrit
                // A plain field: no box of its own on the input line.
                background: null
                font.pixelSize: 12
                text: corps.conversation ? corps.conversation.saisie : ""
                onTextEdited: if (corps.conversation) corps.conversation.saisie = text
                placeholderText: corps.conversation ? corps.conversation.invite : ""
                onAccepted: if (corps.conversation) corps.conversation.envoyer()
            }
            Item {
                id: envoi
                width: 16; height: 16
                anchors.verticalCenter: parent.verticalCenter
                // A small spinner, scaled down inside its own 14-point frame, while the agent works.
                Item {
                    objectName: "activiteJournal"
                    width: 14; height: 14
                    anchors.centerIn: parent
                    visible: corps.conversation ? corps.conversation.enVol : false
                    BusyIndicator {
                        width: 16; height: 16
                        padding: 0
                        anchors.centerIn: parent
                        scale: 0.55
                        running: parent.visible
                    }
                }
                Symbole {
                    objectName: "envoyerJournal"
                    anchors.centerIn: parent
                    visible: corps.conversation && !corps.conversation.enVol && corps.conversation.saisie.length > 0
                    nom: "arrow.up.circle.fill"; taille: 15; color: PaletteCartes.orchestrator
                    ZoneBouton {
                        id: zoneEnvoi
                        objectName: "zoneEnvoi"
                        anchors.fill: parent
                        rayonAnneau: 8
                        hoverEnabled: true
                        Accessible.name: OutilsCartes.texte("Envoyer (Entrée)")
                        onActionne: corps.conversation.envoyer()
                        ToolTip.visible: containsMouse
                        ToolTip.delay: 600
                        ToolTip.text: OutilsCartes.texte("Envoyer (Entrée)")
                    }
                }
            }
            Text {
                id: compteur
                objectName: "jetonsJournal"
                anchors.verticalCenter: parent.verticalCenter
                readonly property var c: corps.conversation
                text: c ? Number(c.jetons).toLocaleString(Qt.locale(), "f", 0) + " / " + Number(c.taille).toLocaleString(Qt.locale(), "f", 0) : ""
                font.family: "monospace"; font.pixelSize: 10
                color: c && c.jetons >= 1 ? PaletteCartes.warn : PaletteCartes.textMuted
            }
        }
    }
}
