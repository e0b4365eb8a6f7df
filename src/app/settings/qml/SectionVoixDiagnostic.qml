import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The realtime voice's connection journal: revealed, copied or cleared; and the report button.
Column {
    id: section
    required property QtObject panneau
    spacing: 10

    TitreVoix {
        width: parent.width
        titre: OutilsCartes.texte("Diagnostic de la voix")
        sousTitre: OutilsCartes.texte("Le journal de connexion — à joindre quand une séance déraille.")
    }
    Rectangle {
        width: parent.width
        height: ligne.implicitHeight + 20
        radius: 10
        color: PaletteCartes.cardFill
        border.color: PaletteCartes.stroke
        border.width: 1
        Row {
            id: ligne
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 8
            Column {
                width: parent.width - boutons.width - 8
                spacing: 2
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    text: OutilsCartes.texte("Journal de connexion")
                    color: PaletteCartes.textPrimary
                    font.pixelSize: 12
                }
                Text {
                    objectName: "resumeJournal"
                    width: parent.width
                    text: section.panneau.resumeJournal
                    color: PaletteCartes.textDim
                    font.pixelSize: 10
                    wrapMode: Text.Wrap
                }
            }
            Row {
                id: boutons
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: [
                        { cle: "reveler", symbole: "folder", libelle: OutilsCartes.texte("Révéler") },
                        { cle: "copier", symbole: section.panneau.journalCopie ? "checkmark" : "doc.on.doc",
                          libelle: section.panneau.journalCopie ? OutilsCartes.texte("Copié") : OutilsCartes.texte("Copier") },
                        { cle: "vider", symbole: "trash", libelle: OutilsCartes.texte("Vider") }
                    ]
                    delegate: Rectangle {
                        id: bouton
                        required property var modelData
                        objectName: "journal." + modelData.cle
                        readonly property bool actif: section.panneau.journalExiste
                        opacity: actif ? 1 : 0.45
                        width: contenu.implicitWidth + 20
                        height: contenu.implicitHeight + 12
                        radius: height / 2
                        color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.6)
                        border.color: PaletteCartes.stroke
                        border.width: 1
                        Row {
                            id: contenu
                            anchors.centerIn: parent
                            spacing: 5
                            Symbole { nom: bouton.modelData.symbole; taille: 10; color: PaletteCartes.textBody }
                            Text {
                                text: bouton.modelData.libelle
                                color: PaletteCartes.textBody
                                font.pixelSize: 11
                                font.weight: Font.Medium
                            }
                        }
                        ZoneBouton {
                            anchors.fill: parent
                            enabled: bouton.actif
                            rayonAnneau: bouton.radius
                            Accessible.name: OutilsCartes.texte("%@ le journal de la voix").replace("%@", bouton.modelData.libelle)
                            onActionne: {
                                if (bouton.modelData.cle === "reveler")
                                    section.panneau.revelerJournal()
                                else if (bouton.modelData.cle === "copier")
                                    section.panneau.copierJournal()
                                else
                                    section.panneau.viderJournal()
                            }
                        }
                    }
                }
            }
        }
    }
    Text {
        width: parent.width
        text: OutilsCartes.texte("Il retrace la connexion, les erreurs et les appels d'outils de vos dernières séances temps réel. Ni audio, ni contenu du canvas, ni clé d'API n'y entrent.")
        color: PaletteCartes.textDim
        font.pixelSize: 10
        font.italic: true
        wrapMode: Text.Wrap
    }
    BasculeReglage {
        width: parent.width
        titre: OutilsCartes.texte("Bouton « Signaler un problème »")
        detail: OutilsCartes.texte("Joint la version, les réglages de la voix, les permissions et les journaux local et temps réel.")
        valeur: section.panneau.boutonRetourVisible
        onBascule: function (v) { section.panneau.basculerBoutonRetour(v) }
    }
}
