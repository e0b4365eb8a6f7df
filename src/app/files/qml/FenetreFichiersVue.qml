import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/cards"

// The Files window: a card with two faces. The front shows what the followed agent touched
// under its header; the back is a large summary. The card turns over about its vertical axis.
Item {
    id: vue
    property EnvironnementCarte env
    required property QtObject modele
    property size taille: Qt.size(700, 450)
    property bool agrandie: false
    property bool epinglee: false
    // What sits under the front face's header: the headline band and the body.
    property alias corps: corpsRecto.data
    signal agrandir()
    signal epingler()
    signal focusDemande()

    readonly property bool mouvementReduit: OutilsCartes.mouvementReduit()
    objectName: "fenetreFichiers"
    width: taille.width
    height: taille.height
    Accessible.role: Accessible.Grouping
    Accessible.name: modele.accessible

    // How far the card has turned, 0 to 1: the faces fade with the turn itself.
    readonly property real partTournee: Math.min(1, Math.max(0, pivot.angle / 180))
    transform: Rotation {
        id: pivot
        origin.x: vue.width / 2
        origin.y: vue.height / 2
        axis { x: 0; y: 1; z: 0 }
        angle: vue.modele.flip ? 180 : 0
        // The terminal card's turn: a swing period of 0.55 s at 0.82 of critical damping.
        Behavior on angle {
            enabled: !vue.mouvementReduit
            SpringAnimation { objectName: "ressortFichiers"; spring: 2.08813; damping: 0.29975; epsilon: 0.01 }
        }
    }

    CardChrome {
        anchors.fill: parent
        accent: PaletteCartes.stroke
        largeur: vue.width
        glow: false
        cornerRadius: 14
        translucide: true
        sansCadre: true

        Item {
            anchors.fill: parent
            clip: true

            // The front face.
            Column {
                id: recto
                objectName: "rectoFichiers"
                anchors.fill: parent
                spacing: 0
                opacity: 1 - vue.partTournee
                visible: opacity > 0
                Accessible.ignored: vue.modele.flip
                EnTeteNoeud {
                    id: entete
                    width: parent.width
                    env: vue.env
                    symbole: "folder.badge.gearshape"
                    accent: vue.modele.accent
                    infobulle: OutilsCartes.texte("Fichiers — ce que l'agent a touché, jamais le disque par défaut")
                    titreTexte: OutilsCartes.texte("Fichiers")
                    detail: vue.modele.detail
                    actif: vue.modele.active
                    agrandie: vue.agrandie
                    epinglee: vue.epinglee
                    avecAgrandir: true
                    avecEpingler: true
                    avecFermer: true
                    onAgrandir: vue.agrandir()
                    onEpingler: vue.epingler()
                    onFermer: vue.modele.fermer()
                    onFocusDemande: vue.focusDemande()
                    extra: Row {
                        spacing: 2
                        BoutonChrome {
                            objectName: "boutonApercu"
                            symbole: vue.modele.apercuVisible ? "sidebar.right" : "sidebar.left"
                            libelle: vue.modele.apercuVisible ? OutilsCartes.texte("Replier l'aperçu (Ctrl+I)")
                                                              : OutilsCartes.texte("Déplier l'aperçu (Ctrl+I)")
                            avecTeinte: vue.modele.apercuVisible
                            teinte: vue.modele.accent
                            onAction: vue.modele.basculerApercu()
                        }
                        // The back face's summary; a tap on it turns the card back.
                        BoutonChrome {
                            objectName: "boutonVerso"
                            symbole: "arrow.triangle.2.circlepath"
                            libelle: OutilsCartes.texte("Retourner la fenêtre")
                            onAction: vue.modele.basculerFlip()
                        }
                    }
                }
                Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
                Item {
                    id: corpsRecto
                    objectName: "corpsFichiers"
                    width: parent.width
                    height: parent.height - entete.height - 1
                }
            }

            // The back face, drawn turned so that it reads right once the card is over.
            Rectangle {
                id: verso
                objectName: "versoFichiers"
                anchors.fill: parent
                radius: 14
                color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b,
                               PaletteCartes.zen ? 1 : 0.52)
                opacity: vue.partTournee
                visible: opacity > 0
                Accessible.ignored: !vue.modele.flip
                transform: Rotation {
                    origin.x: verso.width / 2
                    origin.y: verso.height / 2
                    axis { x: 0; y: 1; z: 0 }
                    angle: 180
                }
                TapHandler { onTapped: vue.modele.basculerFlip() }
                Column {
                    anchors.fill: parent
                    spacing: 0
                    Row {
                        leftPadding: 22; rightPadding: 22; topPadding: 20; bottomPadding: 14
                        spacing: 11
                        GlypheNoeud {
                            anchors.verticalCenter: parent.verticalCenter
                            symbole: "folder.badge.gearshape"
                            accent: vue.modele.accent
                            cote: 26
                            rayon: 8
                        }
                        Column {
                            spacing: 1
                            Text {
                                text: OutilsCartes.texte("FICHIERS").toUpperCase()
                                font.pixelSize: 9; font.weight: Font.DemiBold; font.letterSpacing: 1.4
                                color: vue.modele.accent
                            }
                            Text {
                                objectName: "versoNom"
                                text: vue.modele.agentNom
                                font.pixelSize: 26; font.bold: true; font.family: "serif"
                                color: PaletteCartes.textPrimary
                            }
                        }
                    }
                    Rectangle { x: 22; width: parent.width - 44; height: 1; color: PaletteCartes.stroke }
                    Text {
                        objectName: "versoChapeau"
                        x: 22; width: parent.width - 44
                        topPadding: 18
                        text: vue.modele.chapeau
                        font.pixelSize: 22; font.weight: Font.DemiBold; font.family: "monospace"
                        color: PaletteCartes.textPrimary
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 11
                    }
                }
                Column {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    Rectangle { x: 22; width: parent.width - 44; height: 1; color: PaletteCartes.stroke }
                    Text {
                        x: 22; width: parent.width - 44
                        topPadding: 12; bottomPadding: 18
                        text: vue.modele.racine
                        font.pixelSize: 9
                        color: PaletteCartes.textFaint
                        elide: Text.ElideLeft
                    }
                }
            }
        }
    }
    LiseretDuRegard { anchors.fill: parent; actif: vue.modele.active; accent: vue.modele.accent; cornerRadius: 14 }

    // The preview folds from the keyboard while the window has it (a terminal then has not).
    Shortcut {
        sequences: ["Ctrl+I", "Ctrl+Shift+I"]
        enabled: vue.modele.active
        context: Qt.WindowShortcut
        onActivated: vue.modele.basculerApercu()
    }
}
