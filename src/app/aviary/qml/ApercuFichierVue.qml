import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The read-only preview of one file: a bar with its kind, name, folder and the actions its
// owner gives, a rule, and the body its content calls for. The panel changes nothing itself:
// each button only raises its signal.
Rectangle {
    id: vue
    property string chemin: ""
    property var contenu
    property color accent: PaletteCartes.orchestrator
    property bool avecRevue: false
    property bool avecEpingler: false
    property bool avecOuvrir: false
    property bool avecCopier: false
    signal revue()
    signal epingler()
    signal ouvrir()
    signal copierChemin()

    readonly property alias modele: modele
    // The width of the code and table bodies' scrolling area, once laid out.
    property real largeurVisible: 0

    color: PaletteCartes.bg
    clip: true
    Accessible.role: Accessible.Pane
    Accessible.name: modele.accessible

    ModeleApercuFichier {
        id: modele
        chemin: vue.chemin
        contenu: vue.contenu
    }

    Column {
        id: pile
        anchors.fill: parent

        // ---- The bar.
        Item {
            id: barre
            width: pile.width
            height: ligneBarre.implicitHeight + 12
            // The name comes first: where the labelled buttons would squeeze it, they show
            // their symbols alone (the tooltip still says what each does).
            // Bumped as buttons are made: the sum reads them through itemAt, which tells no one.
            property int boutonsFaits: 0
            readonly property real largeurBoutonsPleins: {
                void boutonsFaits
                let somme = 0
                for (let i = 0; i < repBoutons.count; ++i) {
                    const b = repBoutons.itemAt(i)
                    if (b && b.modelData.montre)
                        somme += b.largeurPleine + boutons.spacing
                }
                return somme
            }
            readonly property bool compacte:
                ligneBarre.width - glyphe.width - ligneBarre.spacing * 3 - 8 - largeurBoutonsPleins
                    < Math.min(nomFichier.implicitWidth, 220)
            Row {
                id: ligneBarre
                x: 11
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 22
                spacing: 7
                Text {
                    id: glyphe
                    objectName: "apercu.glyphe"
                    anchors.verticalCenter: parent.verticalCenter
                    text: modele.glyphe
                    font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                    color: PaletteCartes[modele.teinte] || PaletteCartes.textMuted
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(40, ligneBarre.width - ligneBarre.spacing * 3 - glyphe.width - boutons.width - 8)
                    Text {
                        id: nomFichier
                        objectName: "apercu.nom"
                        width: parent.width
                        text: modele.nom
                        font: PaletteCartes.mono(11, Font.Normal, PaletteCartes.zenT)
                        color: PaletteCartes.textPrimary
                        elide: Text.ElideMiddle
                    }
                    Text {
                        objectName: "apercu.dossier"
                        visible: modele.dossier !== ""
                        width: parent.width
                        text: modele.dossier
                        font.pixelSize: 9
                        color: PaletteCartes.textFaint
                        elide: Text.ElideLeft
                    }
                }
                Item { width: 8; height: 1 }
                Row {
                    id: boutons
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 7
                    Repeater {
                        id: repBoutons
                        onItemAdded: barre.boutonsFaits++
                        onItemRemoved: barre.boutonsFaits++
                        model: [
                            { cle: "revue", montre: vue.avecRevue, libelle: "Revue", symbole: "arrow.left.arrow.right",
                              aide: "Le diff de ce fichier, ligne à ligne — commenter puis renvoyer à l'agent" },
                            { cle: "epingler", montre: vue.avecEpingler, libelle: "Épingler", symbole: "pin",
                              aide: "Poser cet aperçu en carte sur la scène — la fenêtre continue" },
                            { cle: "ouvrir", montre: vue.avecOuvrir, libelle: "Ouvrir", symbole: "arrow.up.forward.app",
                              aide: "Ouvrir avec l'application du système" },
                            { cle: "copier", montre: vue.avecCopier, libelle: "Copier le chemin", symbole: "doc.on.doc",
                              aide: "Copier le chemin complet" }
                        ]
                        delegate: Rectangle {
                            id: bouton
                            required property var modelData
                            objectName: "apercu.bouton." + modelData.cle
                            visible: modelData.montre
                            readonly property bool compact: barre.compacte
                            readonly property real largeurPleine:
                                symboleBouton.implicitWidth + contenuBouton.spacing + libelleBouton.implicitWidth + 16
                            width: visible ? contenuBouton.implicitWidth + (compact ? 10 : 16) : 0
                            height: contenuBouton.implicitHeight + 6
                            radius: height / 2
                            color: PaletteCartes.cardFillHi
                            border.width: 1
                            border.color: PaletteCartes.stroke
                            ToolTip.visible: zone.containsMouse
                            ToolTip.text: OutilsCartes.texte(modelData.aide)
                            ToolTip.delay: 500
                            Row {
                                id: contenuBouton
                                anchors.centerIn: parent
                                spacing: 4
                                Text {
                                    id: symboleBouton
                                    objectName: "apercu.symbole." + bouton.modelData.cle
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: OutilsCartes.symbole(bouton.modelData.symbole)
                                    font.family: OutilsCartes.familleSymboles
                                    font.pixelSize: 9
                                    font.weight: Font.Bold
                                    color: PaletteCartes.textMuted
                                }
                                Text {
                                    id: libelleBouton
                                    objectName: "apercu.libelle." + bouton.modelData.cle
                                    visible: !bouton.compact
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: OutilsCartes.texte(bouton.modelData.libelle)
                                    font.pointSize: PaletteCartes.pt(10.5)
                                    font.weight: Font.DemiBold
                                    color: PaletteCartes.textMuted
                                }
                            }
                            ZoneBouton {
                                id: zone
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                Accessible.name: OutilsCartes.texte(bouton.modelData.libelle)
                                Accessible.description: OutilsCartes.texte(bouton.modelData.aide)
                                onActionne: {
                                    switch (bouton.modelData.cle) {
                                    case "revue": vue.revue(); break
                                    case "epingler": vue.epingler(); break
                                    case "ouvrir": vue.ouvrir(); break
                                    case "copier": vue.copierChemin(); break
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        Rectangle { width: pile.width; height: 1; color: PaletteCartes.stroke }

        // ---- The body.
        Item {
            id: corps
            width: pile.width
            height: pile.height - barre.height - 1

            // Numbered lines, made only as they come into view; long lines scroll sideways.
            ListView {
                id: code
                objectName: "apercu.code"
                visible: modele.cas === "code"
                anchors.fill: parent
                anchors.bottomMargin: 0
                clip: true
                model: visible ? modele.lignes : []
                contentWidth: Math.max(vue.largeurVisible, largeurCode)
                flickableDirection: Flickable.AutoFlickIfNeeded
                boundsBehavior: Flickable.StopAtBounds
                property real largeurCode: 0
                onWidthChanged: if (width !== vue.largeurVisible) vue.largeurVisible = width
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
                header: Item { width: 1; height: 8 }
                delegate: Row {
                    required property int index
                    required property string modelData
                    x: 8
                    Text {
                        objectName: "apercu.numero:" + index
                        width: 40
                        horizontalAlignment: Text.AlignRight
                        text: index + 1
                        font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                        color: PaletteCartes.textFaint
                    }
                    Item { width: 10; height: 1 }
                    Text {
                        objectName: "apercu.ligne:" + index
                        text: modelData === "" ? " " : modelData
                        textFormat: Text.PlainText
                        font: PaletteCartes.mono(10.5, Font.Normal, PaletteCartes.zenT)
                        color: PaletteCartes.textDim
                        onImplicitWidthChanged: code.largeurCode = Math.max(code.largeurCode, implicitWidth + 66)
                    }
                }
                footer: Rectangle {
                    visible: modele.tronque
                    width: Math.max(code.width, code.contentWidth)
                    height: visible ? queue.implicitHeight + 18 : 8
                    color: Qt.rgba(PaletteCartes.warn.r, PaletteCartes.warn.g, PaletteCartes.warn.b, 0.1)
                    Row {
                        id: queue
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text {
                            objectName: "apercu.ciseaux"
                            anchors.verticalCenter: parent.verticalCenter
                            text: OutilsCartes.symbole("scissors")
                            font.family: OutilsCartes.familleSymboles
                            font.pixelSize: 9
                            color: PaletteCartes.textMuted
                        }
                        Text {
                            objectName: "apercu.queue"
                            anchors.verticalCenter: parent.verticalCenter
                            text: modele.piedCode()
                            font.pointSize: PaletteCartes.pt(10.5)
                            color: PaletteCartes.textMuted
                        }
                        Text {
                            objectName: "apercu.queueOuvrir"
                            visible: vue.avecOuvrir
                            anchors.verticalCenter: parent.verticalCenter
                            text: OutilsCartes.texte("Ouvrir dans l'éditeur système")
                            font.pointSize: PaletteCartes.pt(10.5)
                            font.weight: Font.DemiBold
                            color: vue.accent
                            ZoneBouton {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                Accessible.name: OutilsCartes.texte("Ouvrir dans l'éditeur système")
                                onActionne: vue.ouvrir()
                            }
                        }
                    }
                }
            }

            // A markdown document as its blocks, one block view each; nothing in it is fetched.
            Flickable {
                id: markdown
                visible: modele.cas === "markdown"
                anchors.fill: parent
                clip: true
                contentHeight: blocsMd.implicitHeight + 24
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                Column {
                    id: blocsMd
                    objectName: "apercu.markdown"
                    x: 16; y: 12
                    width: markdown.width - 32
                    spacing: 5
                    Repeater {
                        model: markdown.visible ? modele.blocs : []
                        delegate: BlocMDView {
                            required property var modelData
                            width: blocsMd.width
                            bloc: modelData
                            accent: vue.accent
                            echelle: 1
                        }
                    }
                }
            }

            // A table: the header on its raised fill, a rule, striped rows; ragged rows padded.
            Column {
                visible: modele.cas === "table"
                anchors.fill: parent
                Flickable {
                    id: grille
                    width: parent.width
                    height: parent.height - (piedTable.visible ? piedTable.height : 0)
                    clip: true
                    contentWidth: Math.max(vue.largeurVisible, lignesTable.implicitWidth)
                    contentHeight: lignesTable.implicitHeight + 12
                    onWidthChanged: if (visible && width !== vue.largeurVisible) vue.largeurVisible = width
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                    ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
                    Column {
                        id: lignesTable
                        objectName: "apercu.table"
                        y: 6
                        width: Math.max(vue.largeurVisible, implicitWidth)
                        Rectangle {
                            visible: modele.entetes.length > 0
                            width: parent.width
                            height: visible ? enTete.implicitHeight : 0
                            color: PaletteCartes.cardFillHi
                            Row {
                                id: enTete
                                Repeater {
                                    model: grille.visible ? modele.colonnes : 0
                                    delegate: Text {
                                        required property int index
                                        text: index < modele.entetes.length ? modele.entetes[index] : ""
                                        textFormat: Text.PlainText
                                        objectName: "apercu.entete:" + index
                                        width: Math.max(90, implicitWidth)
                                        leftPadding: 9; rightPadding: 9; topPadding: 3; bottomPadding: 3
                                        font: PaletteCartes.mono(10, Font.DemiBold, PaletteCartes.zenT)
                                        color: PaletteCartes.textPrimary
                                    }
                                }
                            }
                        }
                        Rectangle {
                            visible: modele.entetes.length > 0
                            width: parent.width; height: visible ? 1 : 0
                            color: PaletteCartes.stroke
                        }
                        Repeater {
                            model: grille.visible ? modele.rangees : []
                            delegate: Rectangle {
                                id: rangee
                                required property int index
                                required property var modelData
                                width: lignesTable.width
                                height: cellules.implicitHeight
                                color: index % 2 === 0 ? Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g,
                                                                 PaletteCartes.cardFill.b, 0.35 * PaletteCartes.cardFill.a)
                                                       : "transparent"
                                Row {
                                    id: cellules
                                    Repeater {
                                        model: modele.colonnes
                                        delegate: Text {
                                            required property int index
                                            text: index < rangee.modelData.length ? rangee.modelData[index] : ""
                                            textFormat: Text.PlainText
                                            objectName: "apercu.cellule:" + rangee.index + ":" + index
                                            width: Math.max(90, implicitWidth)
                                            leftPadding: 9; rightPadding: 9; topPadding: 3; bottomPadding: 3
                                            font: PaletteCartes.mono(10.5, Font.Normal, PaletteCartes.zenT)
                                            color: PaletteCartes.textDim
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                Text {
                    id: piedTable
                    objectName: "apercu.piedTable"
                    visible: modele.tableTronquee
                    width: parent.width
                    leftPadding: 12; rightPadding: 12; topPadding: 5; bottomPadding: 5
                    text: modele.piedTable()
                    font.pixelSize: 9
                    color: PaletteCartes.textFaint
                }
            }

            // A picture on a checkerboard, fitted to the area, with its pixel size under it.
            Column {
                visible: modele.cas === "image"
                anchors.fill: parent
                Item {
                    width: parent.width
                    height: parent.height - (legende.visible ? legende.height : 0)
                    Canvas {
                        id: damier
                        anchors.fill: parent
                        property real cote: 9
                        property color carre: PaletteCartes.textFaint
                        onWidthChanged: requestPaint()
                        onHeightChanged: requestPaint()
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.fillStyle = PaletteCartes.bg
                            ctx.fillRect(0, 0, width, height)
                            if (height <= 0)
                                return
                            ctx.fillStyle = Qt.rgba(carre.r, carre.g, carre.b, 0.1)
                            for (let r = 0; r * cote < height; ++r)
                                for (let x = (r % 2) * cote; x < width; x += 2 * cote)
                                    ctx.fillRect(x, r * cote, cote, cote)
                        }
                    }
                    Image {
                        id: photo
                        objectName: "apercu.image"
                        anchors.fill: parent
                        anchors.margins: 18
                        source: parent.parent.visible ? modele.image : ""
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        smooth: true
                        // Decoded at the size drawn, never at a huge file's own size.
                        sourceSize.width: Math.max(1, width)
                        sourceSize.height: Math.max(1, height)
                    }
                    Text {
                        objectName: "apercu.illisible"
                        visible: photo.status === Image.Error
                        anchors.centerIn: parent
                        text: OutilsCartes.texte("image illisible")
                        font.pointSize: PaletteCartes.pt(10.5)
                        color: PaletteCartes.textFaint
                    }
                }
                Text {
                    id: legende
                    objectName: "apercu.legende"
                    visible: modele.legende !== ""
                    width: parent.width
                    leftPadding: 12; rightPadding: 12; topPadding: 5; bottomPadding: 5
                    text: modele.legende
                    font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                    color: PaletteCartes.textFaint
                }
            }

            // Nothing to read as text: the size of a non-text file, or why the file is absent.
            Column {
                visible: modele.cas === "binaire" || modele.cas === "absent"
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 360)
                spacing: 8
                Text {
                    objectName: "apercu.symboleVide"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: OutilsCartes.symbole(modele.symboleVide)
                    font.family: OutilsCartes.familleSymboles
                    font.pixelSize: 13
                    color: PaletteCartes.textFaint
                }
                Text {
                    objectName: "apercu.vide"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: modele.message
                    font.pointSize: PaletteCartes.pt(10.5)
                    color: PaletteCartes.textMuted
                }
                Text {
                    objectName: "apercu.videOuvrir"
                    visible: vue.avecOuvrir
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: OutilsCartes.texte("Ouvrir avec le système")
                    font.pointSize: PaletteCartes.pt(10.5)
                    font.weight: Font.DemiBold
                    color: vue.accent
                    ZoneBouton {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        Accessible.name: OutilsCartes.texte("Ouvrir avec le système")
                        onActionne: vue.ouvrir()
                    }
                }
            }
        }
    }
}
