import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The report sheet: what went wrong, then the report copied or handed to the mail application.
FocusScope {
    id: fiche
    required property QtObject modele
    property bool copie: false
    signal fermer()
    objectName: "ficheRetour.contenu"
    // 380 points, wider only when this system's font needs it for the row of buttons.
    implicitWidth: Math.max(380, journaux.implicitWidth + boutons.implicitWidth + 16 + 28)
    implicitHeight: pile.implicitHeight + 28

    // Return sends, unless the description has the keyboard (a line break there).
    Keys.onReturnPressed: envoyer.agir()
    Keys.onEnterPressed: envoyer.agir()
    Component.onCompleted: description.forceActiveFocus()

    component BoutonFiche: Rectangle {
        id: b
        property string symbole
        property string libelle
        // The widest of the labels the button takes, so that the sheet keeps its width.
        property string libelleLePlusLarge: libelle
        signal agir()
        implicitWidth: Math.max(rangeeB.implicitWidth, rangeeB.implicitWidth - texteB.implicitWidth + mesureB.width) + 20
        TextMetrics { id: mesureB; font: texteB.font; text: b.libelleLePlusLarge }
        implicitHeight: 26
        radius: 6
        color: zoneB.pressed ? PaletteCartes.strokeHi : (zoneB.containsMouse ? PaletteCartes.cardFillHi : PaletteCartes.cardFill)
        border.color: PaletteCartes.strokeHi
        Row {
            id: rangeeB
            anchors.centerIn: parent
            spacing: 5
            Symbole { nom: b.symbole; taille: 10; color: PaletteCartes.textPrimary; anchors.verticalCenter: parent.verticalCenter }
            Text { id: texteB; text: b.libelle; font.pixelSize: 12; color: PaletteCartes.textPrimary; anchors.verticalCenter: parent.verticalCenter }
        }
        ZoneBouton {
            id: zoneB
            anchors.fill: parent
            hoverEnabled: true
            Accessible.name: b.libelle
            onActionne: b.agir()
        }
    }

    Column {
        id: pile
        x: 14
        y: 14
        width: fiche.implicitWidth - 28
        spacing: 10

        Text {
            text: OutilsCartes.texte("Signaler un problème")
            font.pixelSize: 12
            color: PaletteCartes.textPrimary
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: OutilsCartes.texte("Décrivez ce qui ne marche pas. Le rapport joint la version, les réglages de la voix, les permissions et les derniers journaux — ni audio, ni texte dicté, ni clé d'API.")
            font.pixelSize: 10
            color: PaletteCartes.textDim
        }
        Rectangle {
            width: parent.width
            height: 90
            radius: 8
            color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.6)
            border.color: PaletteCartes.stroke
            border.width: 1
            AnneauFocus { cible: description; cadre: parent; rayon: 8 }
            ScrollView {
                anchors { fill: parent; margins: 6 }
                TextArea {
                    id: description
                    objectName: "ficheRetour.description"
                    focus: true
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 12
                    color: PaletteCartes.textPrimary
                    background: null
                    padding: 0
                }
            }
        }
        Item {
            width: parent.width
            height: Math.max(journaux.implicitHeight, copier.implicitHeight)
            Text {
                id: journaux
                objectName: "ficheRetour.journaux"
                anchors.verticalCenter: parent.verticalCenter
                text: OutilsCartes.texte("Voir les journaux")
                font.pixelSize: 11
                font.weight: Font.Medium
                color: PaletteCartes.textDim
                ZoneBouton {
                    anchors.fill: parent
                    Accessible.name: parent.text
                    onActionne: fiche.modele.voirJournaux()
                }
            }
            Row {
                id: boutons
                anchors.right: parent.right
                spacing: 8
                BoutonFiche {
                    id: copier
                    objectName: "ficheRetour.copier"
                    symbole: fiche.copie ? "checkmark" : "doc.on.doc"
                    libelle: OutilsCartes.texte(fiche.copie ? "Copié" : "Copier le rapport")
                    libelleLePlusLarge: OutilsCartes.texte("Copier le rapport")
                    onAgir: {
                        fiche.modele.copier(description.text)
                        fiche.copie = true
                    }
                }
                BoutonFiche {
                    id: envoyer
                    objectName: "ficheRetour.envoyer"
                    symbole: "envelope"
                    libelle: OutilsCartes.texte("Envoyer par e-mail")
                    onAgir: {
                        fiche.modele.envoyer(description.text)
                        fiche.fermer()
                    }
                }
            }
        }
    }
}
