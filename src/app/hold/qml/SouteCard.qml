import QtQuick
import QtQuick.Dialogs
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/windows"

// The hold on the canvas: the folder in use, its indexed workbooks (a click opens one in its
// application), and a drop zone that links outside workbooks into the hold.
CardChrome {
    id: carte
    property EnvironnementCarte env
    property var fichiers: [] // [{nom, sousTitre, icone, alias, rompu}]
    property var avis: [] // why files were left out or read in part, one sentence each
    property string nomDossier
    property bool usingFallback: true
    property string familleMono: PaletteCartes.familleMono
    property size taille: Qt.size(420, 320)
    property bool actif: false
    property bool agrandie: false
    property bool epinglee: false
    signal choisirDossier()
    signal deposer(var urls)
    signal ouvrirFichier(int rang)
    signal close()
    signal agrandir()
    signal epingler()
    signal focusDemande()

    objectName: "carteSoute"
    accent: PaletteCartes.ok
    avecAccent: true
    largeur: taille.width
    height: taille.height
    cornerRadius: 14

    // Opens the folder dialog in `dans` with `selection` selected (file URLs); the selection
    // can only be set once the dialog is there.
    function demanderDossier(dans, selection) {
        choixDossier.currentFolder = dans
        choixDossier.open()
        choixDossier.selectedFolder = selection
    }

    FolderDialog {
        id: choixDossier
        objectName: "choixDossierSoute"
        title: OutilsCartes.texte("Dossier maître de la soute (classeurs xlsx / csv)")
        acceptLabel: OutilsCartes.texte("Choisir")
        rejectLabel: OutilsCartes.texte("Annuler")
    }
    signal dossierChoisi(url selection, url courant)
    Connections {
        target: choixDossier
        function onAccepted() { carte.dossierChoisi(choixDossier.selectedFolder, choixDossier.currentFolder) }
        // Entered, a folder with no folder inside selects nothing, and « Choisir » would stay
        // off there: the folder shown is then the one chosen.
        function onCurrentFolderChanged() {
            Qt.callLater(function () {
                if (choixDossier.visible && choixDossier.selectedFolder.toString() === "")
                    choixDossier.selectedFolder = choixDossier.currentFolder
            })
        }
    }

    Item {
        anchors.fill: parent
        clip: true
        Column {
            id: haut
            width: parent.width
            EnTeteNoeud {
                width: parent.width
                env: carte.env
                symbole: "shippingbox.fill"
                accent: PaletteCartes.ok
                infobulle: OutilsCartes.texte("Soute — les classeurs indexés")
                titreTexte: OutilsCartes.texte("Soute")
                actif: carte.actif
                agrandie: carte.agrandie
                epinglee: carte.epinglee
                avecAgrandir: true
                avecEpingler: true
                avecFermer: true
                extra: Component {
                    Item {
                        objectName: "boutonDossierSoute"
                        implicitWidth: ligneDossier.implicitWidth
                        implicitHeight: ligneDossier.implicitHeight
                        Row {
                            id: ligneDossier
                            spacing: 4
                            Symbole { nom: "folder"; taille: 9; font.bold: true; color: PaletteCartes.ok; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                id: texteDossier
                                objectName: "texteDossierSoute"
                                text: carte.usingFallback ? OutilsCartes.texte("Choisir le dossier") : carte.nomDossier
                                font.pointSize: PaletteCartes.pt(10)
                                color: PaletteCartes.ok
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        ZoneBouton {
                            anchors.fill: parent
                            Accessible.name: texteDossier.text
                            onActionne: carte.choisirDossier()
                        }
                    }
                }
                onAgrandir: carte.agrandir()
                onEpingler: carte.epingler()
                onFermer: carte.close()
                onFocusDemande: carte.focusDemande()
            }
            Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
        }
        Flickable {
            anchors.top: haut.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: depot.top
            anchors.bottomMargin: 8
            contentWidth: width
            contentHeight: liste.height + 20
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: liste
                x: 14
                y: 10
                width: parent.width - 28
                spacing: 6
                Text {
                    visible: carte.fichiers.length === 0
                    topPadding: 8
                    bottomPadding: 8
                    text: OutilsCartes.texte("Aucun classeur dans la soute pour l'instant")
                    font.pointSize: PaletteCartes.pt(11)
                    color: PaletteCartes.textFaint
                }
                Repeater {
                    model: carte.avis
                    delegate: Text {
                        required property string modelData
                        objectName: "avisSoute"
                        width: liste.width
                        text: modelData
                        wrapMode: Text.Wrap
                        font.pointSize: PaletteCartes.pt(10)
                        color: PaletteCartes.danger
                        textFormat: Text.PlainText
                    }
                }
                Repeater {
                    model: carte.fichiers
                    delegate: Rectangle {
                        id: rangee
                        required property var modelData
                        required property int index
                        objectName: "fichierSoute"
                        width: liste.width
                        height: contenu.height + 12
                        radius: 8
                        color: Qt.rgba(PaletteCartes.cardFillHi.r, PaletteCartes.cardFillHi.g, PaletteCartes.cardFillHi.b,
                                       PaletteCartes.cardFillHi.a * 0.5)
                        Row {
                            id: contenu
                            x: 8
                            y: 6
                            width: parent.width - 16
                            spacing: 8
                            Symbole {
                                nom: rangee.modelData.icone
                                taille: 11
                                color: rangee.modelData.rompu ? PaletteCartes.danger : PaletteCartes.ok
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Column {
                                width: contenu.width - 19 - (badge.visible ? badge.width + 8 : 0) - 8
                                spacing: 1
                                Text {
                                    width: parent.width
                                    objectName: "nomFichierSoute"
                                    text: rangee.modelData.nom
                                    elide: Text.ElideMiddle
                                    font.pointSize: PaletteCartes.pt(11.5)
                                    font.weight: Font.Medium
                                    color: PaletteCartes.textBody
                                    textFormat: Text.PlainText
                                }
                                Text {
                                    width: parent.width
                                    objectName: "sousTitreSoute"
                                    text: rangee.modelData.sousTitre
                                    elide: Text.ElideRight
                                    font.family: rangee.modelData.rompu ? Qt.application.font.family : carte.familleMono
                                    font.pointSize: PaletteCartes.pt(10)
                                    color: rangee.modelData.rompu ? PaletteCartes.danger : PaletteCartes.textMuted
                                    textFormat: Text.PlainText
                                }
                            }
                            Rectangle {
                                id: badge
                                visible: rangee.modelData.alias && !rangee.modelData.rompu
                                anchors.verticalCenter: parent.verticalCenter
                                width: libelleBadge.width + 10
                                height: libelleBadge.height + 2
                                radius: height / 2
                                color: Qt.rgba(PaletteCartes.ok.r, PaletteCartes.ok.g, PaletteCartes.ok.b, 0.15)
                                Text {
                                    id: libelleBadge
                                    anchors.centerIn: parent
                                    text: OutilsCartes.texte("alias")
                                    font.pointSize: PaletteCartes.pt(10)
                                    font.bold: true
                                    color: PaletteCartes.ok
                                }
                            }
                        }
                        ZoneBouton {
                            anchors.fill: parent
                            enabled: !rangee.modelData.rompu
                            rayonAnneau: 8
                            Accessible.name: rangee.modelData.nom
                            Accessible.description: rangee.modelData.sousTitre
                            onActionne: carte.ouvrirFichier(rangee.index)
                        }
                    }
                }
            }
        }
        Item {
            id: depot
            objectName: "depotSoute"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.bottomMargin: 12
            height: pile.height + 24
            readonly property bool vise: cible.viseParUnFichier
            Canvas {
                id: tirets
                anchors.fill: parent
                onWidthChanged: requestPaint()
                onHeightChanged: requestPaint()
                Connections {
                    target: depot
                    function onViseChanged() { tirets.requestPaint() }
                }
                Connections {
                    target: PaletteCartes
                    function onChange() { tirets.requestPaint() }
                }
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.lineWidth = 1.5
                    ctx.setLineDash([4 / 1.5, 3 / 1.5])
                    ctx.strokeStyle = depot.vise ? PaletteCartes.ok : PaletteCartes.stroke
                    ctx.beginPath()
                    ctx.roundedRect(0.75, 0.75, width - 1.5, height - 1.5, 10, 10)
                    ctx.stroke()
                }
            }
            Column {
                id: pile
                anchors.centerIn: parent
                spacing: 4
                Symbole {
                    anchors.horizontalCenter: parent.horizontalCenter
                    nom: "arrow.down.doc"
                    taille: 15
                    color: depot.vise ? PaletteCartes.ok : PaletteCartes.textFaint
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: OutilsCartes.texte("Glisser un classeur ici pour l'aliaser")
                    font.pointSize: PaletteCartes.pt(10)
                    color: depot.vise ? PaletteCartes.ok : PaletteCartes.textFaint
                }
            }
            CibleDepot {
                id: cible
                anchors.fill: parent
                teinte: PaletteCartes.ok
                onDeposer: (urls) => carte.deposer(urls)
            }
        }
    }
}
