import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The forge mission card: the request and its inputs with the green-light row while it waits,
// the live journal while it runs, the verified deliverables once delivered, the reason when it
// failed. It decides nothing: every press goes out through a signal.
CardChrome {
    id: carte
    // The card as the forge describes it (ForgeMissions.carte).
    property var modele: ({})
    property size taille: Qt.size(360, 280)
    signal confirm()
    signal cancel()
    signal ouvrir(int rang)
    signal linear(int rang)
    signal close()

    readonly property string etat: modele.etat || ""
    readonly property bool feuVert: etat === "feuVert"

    objectName: "carteForge"
    accent: PaletteCartes.forge
    avecAccent: true
    largeur: taille.width
    height: taille.height
    glow: true
    cornerRadius: 14

    Accessible.role: carte.feuVert ? Accessible.Dialog : Accessible.Grouping
    Accessible.name: OutilsCartes.texte(carte.feuVert ? "Feu vert requis" : "Forge — mission")

    // A pill: a symbol and a title in one colour, on the outline of a capsule.
    component Pilule: Item {
        id: pilule
        property string symbole
        property string titre
        property color couleur: PaletteCartes.textDim
        signal active()
        implicitWidth: contenuPilule.implicitWidth + 20
        implicitHeight: contenuPilule.implicitHeight + 10
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(pilule.couleur.r, pilule.couleur.g, pilule.couleur.b, 0.4)
        }
        Row {
            id: contenuPilule
            anchors.centerIn: parent
            spacing: 5
            Symbole { nom: pilule.symbole; taille: 9; font.bold: true; color: pilule.couleur; anchors.verticalCenter: parent.verticalCenter }
            Text { text: pilule.titre; font.pixelSize: 10; font.weight: Font.DemiBold; color: pilule.couleur; anchors.verticalCenter: parent.verticalCenter }
        }
        ZoneBouton {
            anchors.fill: parent
            rayonAnneau: height / 2
            Accessible.name: pilule.titre
            onActionne: pilule.active()
        }
    }

    Column {
        x: 14
        y: 14
        width: parent.width - 28
        height: parent.height - 28
        spacing: 10

        Item {
            id: bandeau
            width: parent.width
            height: entete.implicitHeight + 2
            HeaderBand {
                x: -14; y: -14
                width: bandeau.width + 28
                height: bandeau.height + 34
                accent: PaletteCartes.forge
                intensite: 0.14
            }
            Row {
                id: entete
                width: parent.width
                spacing: 8
                Symbole { nom: "hammer.fill"; taille: 12; font.bold: true; color: PaletteCartes.forge; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
                Column {
                    width: entete.width - 20 - fermer.width - 16
                    spacing: 1
                    anchors.verticalCenter: parent.verticalCenter
                    Text { objectName: "titreForge"; text: OutilsCartes.texte("Forge — mission"); font: PaletteCartes.cardTitle(13, PaletteCartes.zenT); color: PaletteCartes.textPrimary }
                    Text {
                        objectName: "missionForge"
                        width: parent.width
                        text: carte.modele.mission || ""
                        font.pixelSize: 10
                        color: PaletteCartes.textFaint
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
                Symbole {
                    id: fermer
                    objectName: "fermerForge"
                    nom: "xmark.circle.fill"; taille: 13; color: PaletteCartes.textFaint
                    anchors.verticalCenter: parent.verticalCenter
                    ToolTip.visible: survolFermer.hovered
                    ToolTip.text: OutilsCartes.texte("Ranger la carte mission")
                    HoverHandler { id: survolFermer }
                    ZoneBouton {
                        anchors.fill: parent
                        anchors.margins: -3
                        Accessible.name: OutilsCartes.texte("Ranger la carte mission")
                        onActionne: carte.close()
                    }
                }
            }
        }

        // Waiting for the green light.
        Column {
            visible: carte.feuVert
            width: parent.width
            height: parent.height - bandeau.height - 10
            spacing: 8
            Row {
                spacing: 6
                Symbole { nom: "tray.full"; taille: 11; font.weight: Font.DemiBold; color: PaletteCartes.textDim; anchors.verticalCenter: parent.verticalCenter }
                Text { text: carte.modele.source || ""; font.pixelSize: 11; font.weight: Font.DemiBold; color: PaletteCartes.textDim }
            }
            Column {
                id: entrants
                width: parent.width
                spacing: 3
                Repeater {
                    model: carte.modele.entrants || []
                    delegate: Row {
                        required property var modelData
                        spacing: 6
                        Symbole { nom: "doc.fill"; taille: 9; color: PaletteCartes.textFaint; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: modelData.nom; font.pixelSize: 10; color: PaletteCartes.textDim; textFormat: Text.PlainText }
                        Text { visible: modelData.taille !== ""; text: "· " + modelData.taille; font.pixelSize: 10; color: PaletteCartes.textMuted }
                    }
                }
                Text { visible: (carte.modele.deplus || "") !== ""; text: carte.modele.deplus || ""; font.pixelSize: 10; color: PaletteCartes.textMuted }
            }
            Item { width: 1; height: Math.max(0, parent.height - y - rangee.height - 4) }
            Loader {
                id: rangee
                // The row comes and goes with the phase: its guard and the hold follow it.
                active: carte.feuVert
                sourceComponent: FeuVertActions {
                    objectName: "feuVertForge"
                    confirmTitle: OutilsCartes.texte("Vas-y")
                    accent: PaletteCartes.forge
                    onConfirm: carte.confirm()
                    onCancel: carte.cancel()
                }
            }
        }

        // Running.
        Column {
            visible: carte.etat === "execution"
            width: parent.width
            height: parent.height - bandeau.height - 10
            spacing: 6
            Row {
                spacing: 6
                BusyIndicator { width: 14; height: 14; running: parent.visible; anchors.verticalCenter: parent.verticalCenter }
                Text { text: OutilsCartes.texte("Forge en cours…"); font.pixelSize: 11; font.weight: Font.DemiBold; color: PaletteCartes.textDim }
            }
            Rectangle {
                width: parent.width
                height: parent.height - 26
                radius: 8
                color: PaletteCartes.cardFillHi
                border.width: 1
                border.color: PaletteCartes.stroke
                Flickable {
                    x: 8; y: 8
                    width: parent.width - 16
                    height: parent.height - 16
                    contentHeight: lignes.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                    Column {
                        id: lignes
                        width: parent.width
                        spacing: 2
                        Repeater {
                            model: carte.modele.journal || []
                            delegate: Text {
                                required property var modelData
                                objectName: "ligneJournalForge"
                                width: lignes.width
                                text: modelData
                                font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                                color: PaletteCartes.textFaint
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }
        }

        // Delivered.
        Column {
            visible: carte.etat === "livraison"
            width: parent.width
            height: parent.height - bandeau.height - 10
            spacing: 8
            Row {
                spacing: 6
                Symbole { nom: "checkmark.seal.fill"; taille: 11; font.weight: Font.DemiBold; color: PaletteCartes.ok; anchors.verticalCenter: parent.verticalCenter }
                Text { objectName: "livreForge"; text: OutilsCartes.texte("Livré et vérifié"); font.pixelSize: 11; font.weight: Font.DemiBold; color: PaletteCartes.ok }
            }
            Flickable {
                width: parent.width
                height: parent.height - 26
                contentHeight: livrables.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                Column {
                    id: livrables
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: carte.modele.livrables || []
                        delegate: Rectangle {
                            required property var modelData
                            required property int index
                            width: livrables.width
                            height: bloc.implicitHeight + 16
                            radius: 8
                            color: PaletteCartes.cardFillHi
                            border.width: 1
                            border.color: PaletteCartes.stroke
                            Column {
                                id: bloc
                                x: 8; y: 8
                                width: parent.width - 16
                                spacing: 5
                                Text { width: parent.width; text: modelData.nom; font.pixelSize: 11; font.bold: true; color: PaletteCartes.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                Text { width: parent.width; text: modelData.verdict; font.pixelSize: 10; color: PaletteCartes.textMuted; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; textFormat: Text.PlainText }
                                Row {
                                    spacing: 6
                                    Pilule { objectName: "ouvrirLivrable"; symbole: "arrow.up.right.square"; titre: OutilsCartes.texte("Ouvrir"); couleur: PaletteCartes.forge; onActive: carte.ouvrir(index) }
                                    Pilule { objectName: "linearLivrable"; symbole: "square.stack.3d.up"; titre: "Linear"; couleur: PaletteCartes.textDim; onActive: carte.linear(index) }
                                }
                            }
                        }
                    }
                }
            }
        }

        // Failed.
        Column {
            visible: carte.etat === "echec"
            width: parent.width
            height: parent.height - bandeau.height - 10
            spacing: 10
            Row {
                spacing: 6
                Symbole { nom: "exclamationmark.triangle.fill"; taille: 11; font.weight: Font.DemiBold; color: PaletteCartes.danger; anchors.verticalCenter: parent.verticalCenter }
                Text { objectName: "echecForge"; text: OutilsCartes.texte("Forge n'a pas abouti"); font.pixelSize: 11; font.weight: Font.DemiBold; color: PaletteCartes.danger }
            }
            Text {
                width: parent.width
                text: carte.modele.raison || ""
                font.pixelSize: 10
                color: PaletteCartes.textDim
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Item { width: 1; height: Math.max(0, parent.height - y - 30) }
            Pilule { symbole: "xmark"; titre: OutilsCartes.texte("Fermer"); onActive: carte.close() }
        }
    }
    HoverLift { carte: carte }
}
