import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// One open document on the canvas: the header with its title and the read/write toggle, the
// banner while a newer disk text waits, and the body: the blocks to read or the editor.
CardChrome {
    id: carte
    property EnvironnementCarte env
    property var doc: ({})
    property ModeleDocuments modele
    property size taille: Qt.size(700, 450)
    property bool active: false
    property bool agrandie: false
    property bool epinglee: false
    signal basculerMode()
    signal texteChange(string texte)
    signal recharger()
    signal fermer()
    signal agrandir()
    signal epingler()
    signal focusDemande()
    signal lien(string adresse)

    objectName: "fenetreDoc"
    accent: active ? PaletteCartes.orchestrator : PaletteCartes.stroke
    avecAccent: true
    glow: active
    translucide: true
    largeur: taille.width
    height: taille.height
    cornerRadius: 14
    Accessible.role: Accessible.Pane
    Accessible.name: OutilsCartes.texte("Document %@").replace("%@", doc.titre || "")

    Column {
        id: pile
        anchors.fill: parent
        clip: true

        EnTeteNoeud {
            id: entete
            width: pile.width
            env: carte.env
            symbole: "doc.text"
            accent: PaletteCartes.orchestrator
            infobulle: OutilsCartes.texte("Document markdown")
            titreTexte: carte.doc.titre || ""
            detail: carte.doc.fichier || OutilsCartes.texte("brouillon")
            actif: carte.active
            agrandie: carte.agrandie
            epinglee: carte.epinglee
            avecAgrandir: true
            avecEpingler: true
            avecFermer: true
            onAgrandir: carte.agrandir()
            onEpingler: carte.epingler()
            onFermer: carte.fermer()
            onFocusDemande: carte.focusDemande()
            extra: Component {
                Row {
                    spacing: 6
                    Rectangle {
                        objectName: "doc.nonEnregistre"
                        visible: carte.doc.modifie === true
                        anchors.verticalCenter: parent.verticalCenter
                        width: 5; height: 5; radius: 2.5
                        color: PaletteCartes.warn
                        Accessible.name: OutilsCartes.texte("non enregistré")
                    }
                    Rectangle {
                        id: bascule
                        objectName: "doc.bascule"
                        anchors.verticalCenter: parent.verticalCenter
                        width: segments.width
                        height: segments.height
                        radius: height / 2
                        color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.7)
                        border.color: PaletteCartes.stroke
                        border.width: 1
                        ToolTip.visible: survolBascule.hovered
                        ToolTip.text: OutilsCartes.texte("Lire / écrire")
                        Row {
                            id: segments
                            Repeater {
                                model: [{ t: "lire", actif: !carte.doc.edition }, { t: "écrire", actif: carte.doc.edition === true }]
                                delegate: Rectangle {
                                    required property var modelData
                                    width: libelle.implicitWidth + 18
                                    height: libelle.implicitHeight + 6
                                    radius: height / 2
                                    color: modelData.actif ? Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.22) : "transparent"
                                    Text {
                                        id: libelle
                                        anchors.centerIn: parent
                                        text: OutilsCartes.texte(parent.modelData.t)
                                        font.pixelSize: 9
                                        font.weight: Font.DemiBold
                                        color: parent.modelData.actif ? PaletteCartes.textPrimary : PaletteCartes.textFaint
                                    }
                                }
                            }
                        }
                        HoverHandler { id: survolBascule }
                        ZoneBouton {
                            anchors.fill: parent
                            rayonAnneau: height / 2
                            Accessible.name: carte.doc.edition ? OutilsCartes.texte("Mode écriture") : OutilsCartes.texte("Mode lecture")
                            Accessible.description: OutilsCartes.texte("Basculer entre lire et écrire")
                            onActionne: carte.basculerMode()
                        }
                    }
                }
            }
        }
        Rectangle { width: pile.width; height: 1; color: PaletteCartes.stroke }

        Rectangle {
            id: banniere
            objectName: "doc.banniere"
            visible: height > 0
            clip: true
            width: pile.width
            height: carte.doc.attente === true ? ligneBanniere.implicitHeight + 14 : 0
            // The banner of a newer disk text opens and closes with an ease-out.
            Behavior on height {
                enabled: !OutilsCartes.reduit
                NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
            }
            color: Qt.rgba(PaletteCartes.warn.r, PaletteCartes.warn.g, PaletteCartes.warn.b, 0.1)
            Row {
                id: ligneBanniere
                x: 13
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Text { text: "↻"; font.pixelSize: 10; font.weight: Font.DemiBold; color: PaletteCartes.warn; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: OutilsCartes.texte("Le fichier a changé sur le disque.")
                    font.pointSize: PaletteCartes.pt(10.5)
                    color: PaletteCartes.textDim
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Rectangle {
                objectName: "doc.recharger"
                anchors.right: parent.right
                anchors.rightMargin: 13
                anchors.verticalCenter: parent.verticalCenter
                width: libelleRecharger.implicitWidth + 16
                height: libelleRecharger.implicitHeight + 6
                radius: height / 2
                color: PaletteCartes.cardFillHi
                border.color: PaletteCartes.strokeHi
                border.width: 1
                Text {
                    id: libelleRecharger
                    anchors.centerIn: parent
                    text: OutilsCartes.texte("Recharger")
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: PaletteCartes.textPrimary
                }
                ZoneBouton {
                    anchors.fill: parent
                    Accessible.name: libelleRecharger.text
                    onActionne: carte.recharger()
                }
            }
        }

        Loader {
            id: corps
            objectName: "doc.corps"
            readonly property bool enEdition: carte.doc.edition === true
            width: pile.width
            height: pile.height - entete.height - 1 - banniere.height
            sourceComponent: enEdition ? editeur : lecture
            // Reading and writing swap with an ease-out fade.
            onEnEditionChanged: if (!OutilsCartes.reduit) fonduMode.restart()
            NumberAnimation {
                id: fonduMode
                target: corps; property: "opacity"
                from: 0; to: 1; duration: 180; easing.type: Easing.OutQuad
            }
        }
    }

    Component {
        id: lecture
        Rectangle {
            color: PaletteCartes.bg
            // A list, so a long document builds only the blocks in view.
            ListView {
                id: defile
                objectName: "doc.blocs"
                anchors.fill: parent
                topMargin: 14
                bottomMargin: 14
                spacing: 5
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                model: carte.modele ? carte.modele.blocs(carte.doc.texte || "") : []
                header: Text {
                    x: 18
                    width: defile.width - 36
                    height: visible ? implicitHeight : 0
                    visible: (carte.doc.texte || "").trim() === ""
                    wrapMode: Text.Wrap
                    text: OutilsCartes.texte("Document vide — passez en « écrire », ou dictez « note dans le document : … ».")
                    font.pixelSize: 11
                    color: PaletteCartes.textFaint
                }
                delegate: BlocMDView {
                    required property var modelData
                    x: 18
                    width: defile.width - 36
                    bloc: modelData
                    accent: PaletteCartes.orchestrator
                    echelle: 1
                    onLien: (adresse) => carte.lien(adresse)
                }
            }
        }
    }

    Component {
        id: editeur
        Item {
            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: 12; anchors.rightMargin: 12; anchors.topMargin: 8; anchors.bottomMargin: 8
                color: PaletteCartes.bg
                AnneauFocus { cible: zone; cadre: parent; rayon: 0 }
                ScrollView {
                    anchors.fill: parent
                    TextArea {
                        id: zone
                        objectName: "doc.editeur"
                        font.family: "monospace"
                        font.pixelSize: 12
                        color: PaletteCartes.textPrimary
                        background: null
                        wrapMode: TextEdit.Wrap
                        Accessible.name: OutilsCartes.texte("Contenu du document")
                        property bool pret: false
                        Component.onCompleted: { text = carte.doc.texte || ""; pret = true }
                        // `text` would turn no-break spaces into spaces: the file gets what it held.
                        function brut() { return carte.modele ? carte.modele.texteEdite(textDocument) : text }
                        onTextChanged: {
                            if (!pret)
                                return
                            const neuf = brut()
                            if (neuf !== carte.doc.texte)
                                carte.texteChange(neuf)
                        }
                        // A change made elsewhere (dictation, a reload) is taken up where the
                        // cursor stands, so the next keystroke never hands back a stale copy.
                        Connections {
                            target: carte
                            function onDocChanged() {
                                const neuf = carte.doc.texte || ""
                                if (zone.brut() === neuf)
                                    return
                                const curseur = zone.cursorPosition
                                zone.pret = false
                                zone.text = neuf
                                zone.cursorPosition = Math.min(curseur, neuf.length)
                                zone.pret = true
                            }
                        }
                    }
                }
            }
        }
    }
}
