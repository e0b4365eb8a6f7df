import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The in-app guide: a veil over the window and a sheet with the searchable list of guide
// sheets on the left and the selected sheet on the right. Its state lives in the guide store.
Item {
    id: surface
    required property QtObject surfacePalette
    required property QtObject guide
    objectName: "surfaceGuide"
    visible: opacity > 0
    opacity: guide.ouvert ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: surface.guide.ouvert ? 160 : 140; easing.type: Easing.OutQuad } }

    function teinte(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    Rectangle {
        objectName: "voileGuide"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.32)
        MouseArea { anchors.fill: parent; enabled: surface.guide.ouvert; onClicked: surface.guide.fermerGuide() }
    }

    Connections {
        target: surface.guide
        function onDemandeFocusChanged() { recherche.forceActiveFocus() }
    }

    // The sheet's shadow, outside it: the sheet clips its own children.
    Item {
        x: feuille.x
        y: feuille.y
        width: feuille.width
        height: feuille.height
        scale: feuille.scale
        Ombre {
            objectName: "ombreGuide"
            sansCentre: true
            couleur: Qt.rgba(0, 0, 0, 0.45)
            flou: 30
            coins: 16
            decalageY: 12
        }
    }

    Rectangle {
        id: feuille
        objectName: "feuilleGuide"
        anchors.centerIn: parent
        width: Math.min(860, parent.width - 56)
        height: Math.min(620, parent.height - 56)
        // Reduced motion keeps only the fade.
        scale: surface.guide.ouvert || OutilsCartes.reduit ? 1 : 0.985
        Behavior on scale { NumberAnimation { duration: 160 } }
        radius: 16
        color: PaletteCartes.bg
        border.color: PaletteCartes.stroke
        clip: true
        focus: true
        Accessible.name: OutilsCartes.texte("Guide Harlune")
        MouseArea { anchors.fill: parent } // clicks inside never reach the veil

        Keys.onUpPressed: surface.guide.bouger(-1)
        Keys.onDownPressed: surface.guide.bouger(1)
        Keys.onPressed: (e) => {
            if (e.text === "/" && !recherche.activeFocus) {
                surface.guide.demanderFocus()
                e.accepted = true
            }
        }

        // The column: header, search, list, footer.
        Item {
            id: colonne
            width: 320
            height: parent.height - pied.height - 1
            Column {
                id: tete
                width: parent.width
                Row {
                    x: 18
                    topPadding: 22
                    bottomPadding: 12
                    spacing: 8
                    Symbole { nom: "sparkles"; taille: 13; color: PaletteCartes.orchestrator }
                    Text { text: OutilsCartes.texte("Guide Harlune"); font.pixelSize: 15; font.weight: Font.DemiBold; color: PaletteCartes.textPrimary }
                }
                Item {
                    width: parent.width
                    height: champ.height + 12
                    Rectangle {
                        id: champ
                        x: 16
                        width: parent.width - 32
                        height: 34
                        radius: 9
                        color: surface.teinte(PaletteCartes.cardFill, 0.6)
                        border.color: recherche.activeFocus ? surface.teinte(PaletteCartes.orchestrator, 0.55) : PaletteCartes.stroke
                        Accessible.name: OutilsCartes.texte("Chercher dans le guide")
                        Row {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 8
                            Symbole { anchors.verticalCenter: parent.verticalCenter; nom: "magnifyingglass"; taille: 11; color: PaletteCartes.textFaint }
                            TextInput {
                                id: recherche
                                objectName: "rechercheGuide"
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 50
                                text: surface.guide.requete
                                font.pointSize: PaletteCartes.pt(12.5)
                                color: PaletteCartes.textPrimary
                                clip: true
                                onTextEdited: surface.guide.requete = text
                                Keys.onUpPressed: surface.guide.bouger(-1)
                                Keys.onDownPressed: surface.guide.bouger(1)
                                Keys.onReturnPressed: surface.guide.bouger(1)
                                Text {
                                    objectName: "inviteRechercheGuide"
                                    visible: recherche.text.length === 0
                                    text: OutilsCartes.texte("Chercher une action, un dépannage…")
                                    font.pointSize: PaletteCartes.pt(11.5)
                                    color: PaletteCartes.textFaint
                                }
                            }
                            Symbole {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: surface.guide.requete !== ""
                                nom: "xmark.circle.fill"
                                color: PaletteCartes.textFaint
                                ZoneBouton {
                                    anchors.fill: parent
                                    Accessible.name: OutilsCartes.texte("Effacer la recherche")
                                    onActionne: surface.guide.effacerRequete()
                                }
                            }
                        }
                    }
                }
                Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
            }

            Column {
                objectName: "videGuide"
                visible: surface.guide.sections.length === 0
                anchors.top: tete.bottom
                x: 18
                topPadding: 22
                width: parent.width - 36
                spacing: 6
                Text { text: OutilsCartes.textef("Rien pour « %@ »", [surface.guide.requete]); font.pixelSize: 12; font.weight: Font.DemiBold; color: PaletteCartes.textDim }
                Text { width: parent.width; wrapMode: Text.WordWrap; text: OutilsCartes.texte("Essayez un mot du geste : agent, navigateur, voix, mémoire…"); font.pixelSize: 11; color: PaletteCartes.textFaint }
            }

            Flickable {
                objectName: "listeGuide"
                visible: surface.guide.sections.length > 0
                anchors.top: tete.bottom
                anchors.bottom: basColonne.top
                width: parent.width
                contentHeight: liste.implicitHeight + 28
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                Column {
                    id: liste
                    x: 12
                    y: 14
                    width: parent.width - 24
                    spacing: 14
                    Repeater {
                        model: surface.guide.sections
                        delegate: Column {
                            required property var modelData
                            width: liste.width
                            Text {
                                leftPadding: 10
                                bottomPadding: 3
                                text: modelData.titre.toUpperCase()
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                font.letterSpacing: 0.8
                                color: PaletteCartes.textFaint
                            }
                            Repeater {
                                model: modelData.fiches
                                delegate: Rectangle {
                                    required property var modelData
                                    readonly property bool choisie: surface.guide.selection === modelData.id
                                    objectName: "ficheGuide." + modelData.id
                                    width: liste.width
                                    height: 28
                                    radius: 7
                                    color: choisie ? surface.teinte(PaletteCartes.orchestrator, 0.18) : "transparent"
                                    Row {
                                        x: 10
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 9
                                        Symbole { width: 16; nom: modelData.symbole; taille: 11; color: choisie ? PaletteCartes.orchestrator : PaletteCartes.textFaint }
                                        Text { objectName: "titreRangeeGuide"; text: modelData.titre; font.pointSize: PaletteCartes.pt(12.5); font.bold: choisie; color: choisie ? PaletteCartes.textPrimary : PaletteCartes.textDim }
                                    }
                                    ZoneBouton {
                                        anchors.fill: parent
                                        rayonAnneau: 7
                                        Accessible.name: modelData.titre
                                        Accessible.description: modelData.sousTitre
                                        Accessible.selected: choisie
                                        onActionne: surface.guide.selectionner(modelData.id)
                                        // A click hands the keyboard to the sheet; Tab keeps its place.
                                        onClicked: feuille.forceActiveFocus()
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Column {
                id: basColonne
                anchors.bottom: parent.bottom
                width: parent.width
                Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
                Item {
                    objectName: "boutonPaletteGuide"
                    width: parent.width
                    height: rangeePied.implicitHeight
                    Row {
                        id: rangeePied
                        x: 18
                        topPadding: 12
                        bottomPadding: 12
                        spacing: 6
                        Symbole { nom: "command"; taille: 10; color: PaletteCartes.textFaint }
                        Text {
                            objectName: "versLaPaletteGuide"
                            text: surface.surfacePalette.touches(OutilsCartes.texte("Pour agir plutôt que lire : la palette ⌘K"))
                            font.pointSize: PaletteCartes.pt(10.5)
                            color: PaletteCartes.textFaint
                        }
                    }
                    ZoneBouton {
                        anchors.fill: parent
                        Accessible.name: OutilsCartes.texte("Ouvrir la palette de commandes")
                        onActionne: surface.guide.versLaPalette()
                    }
                }
            }
        }
        Rectangle { x: 320; width: 1; height: colonne.height; color: PaletteCartes.stroke }

        // The selected sheet.
        Flickable {
            id: detail
            objectName: "detailGuide"
            x: 321
            width: parent.width - 321
            height: colonne.height
            contentHeight: fiche.implicitHeight + 70
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            readonly property var f: surface.guide.fiche
            onFChanged: contentY = 0
            Column {
                id: fiche
                visible: detail.f.id !== undefined
                x: 40
                y: 30
                width: Math.min(720, detail.width - 80)
                spacing: 22
                Column {
                    width: parent.width
                    spacing: 8
                    Text { text: detail.f.genre || ""; font.pixelSize: 10; font.bold: true; font.letterSpacing: 1.6; color: PaletteCartes.orchestrator }
                    Row {
                        spacing: 8
                        Symbole { nom: detail.f.symbole || ""; taille: 17; color: PaletteCartes.orchestrator }
                        Text { objectName: "titreFicheGuide"; text: detail.f.titre || ""; font.pixelSize: 19; font.weight: Font.DemiBold; color: PaletteCartes.textPrimary }
                    }
                    Text { width: parent.width; wrapMode: Text.WordWrap; text: detail.f.sousTitre || ""; font.pixelSize: 13; color: PaletteCartes.textDim }
                }
                Column {
                    width: parent.width
                    spacing: 14
                    visible: (detail.f.etapes || []).length > 0
                    Repeater {
                        model: detail.f.etapes || []
                        delegate: Row {
                            required property var modelData
                            required property int index
                            spacing: 12
                            Rectangle {
                                width: 22; height: 22; radius: 11
                                color: surface.teinte(PaletteCartes.orchestrator, 0.16)
                                Text { objectName: "numeroEtapeGuide"; anchors.centerIn: parent; text: index + 1; font.pixelSize: 11; font.weight: Font.ExtraBold; color: PaletteCartes.orchestrator }
                            }
                            Column {
                                width: fiche.width - 34
                                spacing: 3
                                Text { objectName: "titreEtapeGuide"; text: modelData.titre; font.pointSize: PaletteCartes.pt(12.5); font.bold: true; color: PaletteCartes.textPrimary }
                                Text { objectName: "detailEtapeGuide"; width: parent.width; wrapMode: Text.WordWrap; textFormat: Text.MarkdownText; text: modelData.detail; font.pointSize: PaletteCartes.pt(11.5); color: PaletteCartes.textDim }
                            }
                        }
                    }
                }
                Column {
                    width: parent.width
                    spacing: 8
                    visible: (detail.f.phrases || []).length > 0
                    Text { text: OutilsCartes.texte("À dire ou à taper").toUpperCase(); font.pixelSize: 10; font.weight: Font.DemiBold; font.letterSpacing: 0.8; color: PaletteCartes.textFaint }
                    Repeater {
                        model: detail.f.phrases || []
                        delegate: Rectangle {
                            required property var modelData
                            width: fiche.width
                            height: textes.implicitHeight + 18
                            radius: 8
                            color: surface.teinte(PaletteCartes.cardFill, 0.65)
                            border.color: PaletteCartes.stroke
                            Column {
                                id: textes
                                x: 12
                                y: 9
                                width: parent.width - 50
                                TextEdit { objectName: "phraseGuide"; readOnly: true; selectByMouse: true; text: modelData.texte; font: PaletteCartes.mono(12, Font.Normal, PaletteCartes.zenT); color: PaletteCartes.textPrimary }
                                Text { visible: modelData.variante !== ""; text: modelData.variante; font.pixelSize: 10; font.weight: Font.DemiBold; color: PaletteCartes.textFaint }
                            }
                            Symbole {
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                y: 9
                                nom: "doc.on.doc"
                                color: PaletteCartes.textMuted
                                ZoneBouton {
                                    anchors.fill: parent
                                    Accessible.name: OutilsCartes.textef("Copier : %@", [modelData.texte])
                                    onActionne: surface.guide.copierPhrase(modelData.texte)
                                }
                            }
                        }
                    }
                }
                // A sheet's buttons wrap rather than run past the sheet's edge.
                Flow {
                    width: parent.width
                    spacing: 10
                    visible: (detail.f.actions || []).length > 0
                    Repeater {
                        model: detail.f.actions || []
                        delegate: Rectangle {
                            required property var modelData
                            objectName: "actionGuide." + modelData.index
                            width: rangeeAction.implicitWidth + 26
                            height: rangeeAction.implicitHeight + 14
                            radius: 8
                            color: surface.teinte(PaletteCartes.orchestrator, 0.12)
                            border.color: surface.teinte(PaletteCartes.orchestrator, 0.45)
                            Row {
                                id: rangeeAction
                                anchors.centerIn: parent
                                spacing: 6
                                Symbole { nom: modelData.symbole; taille: 10; color: PaletteCartes.orchestrator }
                                Text { objectName: "libelleActionGuide"; text: modelData.libelle; font.pointSize: PaletteCartes.pt(11.5); font.weight: Font.DemiBold; color: PaletteCartes.orchestrator }
                            }
                            ZoneBouton {
                                anchors.fill: parent
                                rayonAnneau: 8
                                Accessible.name: modelData.libelle
                                onActionne: surface.guide.executerAction(modelData.index)
                            }
                        }
                    }
                }
            }
        }

        // The sheet's footer.
        Item {
            id: pied
            anchors.bottom: parent.bottom
            width: parent.width
            height: 36
            Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
            Text { x: 20; anchors.verticalCenter: parent.verticalCenter; objectName: "escGuide"; text: OutilsCartes.texte("Appuyez sur esc pour fermer"); font.pointSize: PaletteCartes.pt(10.5); color: PaletteCartes.textFaint }
            Text {
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                text: surface.surfacePalette.touches(OutilsCartes.texte("↑↓ parcourir · ⌘F ou / chercher · ⌘/ rouvre ce guide"))
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: PaletteCartes.textFaint
            }
        }
    }
}
