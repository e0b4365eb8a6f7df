import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The phone pairing page: what this computer must offer first, then the pairing and its QR
// sheet. The model decides every text; the page lays them out.
Column {
    id: pageRavinel
    objectName: "pageRavinel"
    property QtObject navigation
    spacing: 20
    width: parent ? parent.width : 560

    AppairageRavinel { id: ravinel }

    Component.onCompleted: ravinel.apparaitre()

    component EnTete: Column {
        property string titre
        property string detail
        width: parent.width
        spacing: 2
        Text {
            width: parent.width
            text: parent.titre
            font.pixelSize: 12
            color: PaletteCartes.textPrimary
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: parent.detail
            font.pixelSize: 10
            color: PaletteCartes.textDim
            wrapMode: Text.Wrap
        }
    }

    // A dot for the state (faint while unknown), the title and detail, then the row's actions.
    component Rangee: Row {
        id: rangee
        property var etat
        property string titre
        property string detail
        default property alias actions: zoneActions.data
        width: parent.width
        spacing: 10
        Rectangle {
            objectName: "point"
            y: 4
            width: 8
            height: 8
            radius: 4
            color: rangee.etat === true ? PaletteCartes.orchestrator
                 : rangee.etat === false ? PaletteCartes.danger : PaletteCartes.textFaint
        }
        EnTete {
            width: rangee.width - 18 - zoneActions.width - 10
            titre: rangee.titre
            detail: rangee.detail
        }
        Row {
            id: zoneActions
            spacing: 8
        }
    }

    Column {
        id: prerequis
        objectName: "ravinelPrerequis"
        width: parent.width
        spacing: 12

        EnTete {
            titre: OutilsCartes.texte("Ce que l'ordinateur doit offrir")
            detail: OutilsCartes.texte("Ravinel ne lance rien : il rebranche par SSH ce qui tourne déjà ici.")
        }
        Rangee {
            objectName: "rangeeSessionDistante"
            etat: ravinel.remoteLogin
            titre: OutilsCartes.texte("Session à distance (SSH)")
            detail: ravinel.detailRemoteLogin
            BoutonPoussoir {
                visible: ravinel.partageDisponible
                text: OutilsCartes.texte("Ouvrir Partage…")
                onClicked: ravinel.ouvrirPartage()
            }
            BoutonPoussoir {
                objectName: "boutonResonder"
                text: OutilsCartes.texte("Re-sonder")
                onClicked: ravinel.sonder()
            }
        }
        Rangee {
            objectName: "rangeeSessionsReprenables"
            etat: ravinel.sessionsReprenables
            titre: OutilsCartes.texte("Sessions reprenables (tmux)")
            detail: ravinel.sessionsReprenables
                    ? OutilsCartes.texte("Les agents locaux vivent sous tmux : fermer une fenêtre détache, le téléphone rebranche.")
                    : OutilsCartes.texte("Éteintes : seuls les agents distants sont rebranchables depuis le téléphone.")
            BoutonPoussoir {
                // A lone "&" would mark a mnemonic and show as an underscore.
                text: OutilsCartes.texte("Agents & CLIs…").replace("&", "&&")
                // A screen reader reads the name as written, without the mnemonic's escape.
                Accessible.name: OutilsCartes.texte("Agents & CLIs…")
                onClicked: if (pageRavinel.navigation) pageRavinel.navigation.allerRaw("agents")
            }
        }
        Rangee {
            objectName: "rangeeAdresses"
            etat: ravinel.lanPresente
            titre: OutilsCartes.texte("Adresses de l'ordinateur")
            detail: ravinel.texteAdresses
        }
    }

    Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }

    Column {
        id: appairage
        objectName: "ravinelAppairage"
        width: parent.width
        spacing: 12

        EnTete {
            titre: OutilsCartes.texte("Appairer un téléphone")
            detail: OutilsCartes.texte("L'ordinateur montre un QR, le téléphone le scanne (Réglages ▸ icône QR) : hôtes, clé et clés d'hôte s'installent d'un geste.")
        }
        BasculeReglage {
            titre: OutilsCartes.texte("Emporter les hôtes déclarés")
            detail: OutilsCartes.texte("Les machines de ~/.config/harlune/hotes.json, en plus de cet ordinateur.")
            valeur: ravinel.emporterHotes
            onBascule: function (v) { ravinel.emporterHotes = v }
        }
        Text {
            objectName: "noteAppeau"
            visible: text !== ""
            width: parent.width
            text: ravinel.noteAppeau
            font.pixelSize: 10
            color: PaletteCartes.textDim
            wrapMode: Text.Wrap
        }
        BoutonPoussoir {
            objectName: "boutonMontrerQR"
            text: OutilsCartes.texte("Montrer le QR d'appairage…")
            enabled: ravinel.peutMontrer && !ravinel.enPreparation
            onClicked: ravinel.montrerQR()
        }
        Text {
            objectName: "erreurAppairage"
            visible: text !== ""
            width: parent.width
            text: ravinel.erreur
            font.pixelSize: 10
            color: PaletteCartes.danger
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: OutilsCartes.texte("Pour révoquer le téléphone : retirez la ligne « ravinel@harlune » de ~/.ssh/authorized_keys.")
            font.pixelSize: 10
            color: PaletteCartes.textFaint
            wrapMode: Text.Wrap
        }
    }

    Popup {
        id: feuille
        objectName: "feuilleQR"
        parent: Overlay.overlay
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        width: 520
        height: Math.min(contenuFeuille.implicitHeight + 40, parent ? parent.height - 20 : 700)
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        padding: 20
        background: Rectangle { color: PaletteCartes.bg; radius: 12; border.color: PaletteCartes.stroke }
        // Closed from outside (Escape): the image and the payload go with it.
        onClosed: ravinel.masquer()
        Connections {
            target: ravinel
            function onChanged() {
                if (ravinel.qrVisible && !feuille.visible)
                    feuille.open()
                else if (!ravinel.qrVisible && feuille.visible)
                    feuille.close()
            }
        }

        Flickable {
            anchors.fill: parent
            contentHeight: contenuFeuille.implicitHeight
            clip: true
            Column {
                id: contenuFeuille
                width: parent.width
                spacing: 12
                // "Masquer" stays in sight above the code: the sheet may be taller than the window.
                Item {
                    width: parent.width
                    height: Math.max(titreFeuille.implicitHeight, boutonMasquer.implicitHeight)
                    Text {
                        id: titreFeuille
                        anchors.verticalCenter: parent.verticalCenter
                        text: OutilsCartes.texte("Scannez depuis Ravinel ▸ Réglages ▸ icône QR")
                        font.pixelSize: 15
                        font.bold: true
                        color: PaletteCartes.textPrimary
                    }
                    BoutonPoussoir {
                        id: boutonMasquer
                        objectName: "boutonMasquer"
                        anchors.right: parent.right
                        text: OutilsCartes.texte("Masquer")
                        onClicked: ravinel.masquer()
                    }
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 440 + 28
                    height: 440 + 28
                    radius: 12
                    color: "white"
                    ImageQR {
                        objectName: "imageQR"
                        x: 14
                        y: 14
                        width: 440
                        height: 440
                        modele: ravinel
                    }
                }
                Text {
                    width: parent.width
                    text: OutilsCartes.texte("Ce QR contient une clé privée. Ne le photographiez pas, ne le partagez pas : scannez-le, puis masquez-le.")
                    font.pixelSize: 10
                    color: PaletteCartes.danger
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: ravinel.recit
                    delegate: Row {
                        id: ligneRecit
                        required property string modelData
                        objectName: "ligneRecit"
                        width: contenuFeuille.width
                        spacing: 4
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData
                        Symbole {
                            objectName: "marqueRecit"
                            nom: "checkmark.circle"
                            taille: 10
                            color: PaletteCartes.textDim
                        }
                        Text {
                            objectName: "texteRecit"
                            width: parent.width - x
                            text: ligneRecit.modelData
                            font.pixelSize: 10
                            color: PaletteCartes.textDim
                            wrapMode: Text.Wrap
                        }
                    }
                }
                Text {
                    objectName: "resumeCharge"
                    text: ravinel.resume
                    font.pixelSize: 10
                    color: PaletteCartes.textFaint
                }
            }
        }
    }
}
