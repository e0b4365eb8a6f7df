import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The realtime conversation's provider, model, voice and register.
Column {
    id: section
    required property QtObject panneau
    spacing: 10

    TitreVoix {
        width: parent.width
        titre: OutilsCartes.texte("Modèle temps réel")
        sousTitre: OutilsCartes.texte("Employé par les modes Conversationnel et Fusion.")
    }
    CarteVoix {
        RangeeCarteVoix {
            titre: OutilsCartes.texte("Fournisseur")
            detail: OutilsCartes.texte("Le service utilisé pour la session temps réel.")
            ChoixVoix {
                objectName: "choixFournisseur"
                width: 280
                choix: section.panneau.fournisseurs
                selection: section.panneau.store.fournisseurChoisi
                onChoisi: function (v) { section.panneau.store.choisirFournisseur(v) }
            }
        }
        SeparateurVoix {}
        Item {
            width: parent.width
            height: ligneModele.implicitHeight + 18
            Row {
                id: ligneModele
                x: 12
                y: 9
                width: parent.width - 24
                spacing: 12
                Symbole {
                    objectName: "symboleModele"
                    width: 22
                    nom: "cpu"
                    taille: 11
                    color: PaletteCartes.orchestrator
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    width: parent.width - 34
                    spacing: 2
                    Text {
                        text: OutilsCartes.texte("Modèle actif")
                        color: PaletteCartes.textPrimary
                        font.pixelSize: 12
                    }
                    Row {
                        width: parent.width
                        spacing: 8
                        Text {
                            objectName: "ligneModele"
                            width: parent.width - (retablir.visible ? retablir.width + 8 : 0)
                            text: section.panneau.ligneModele
                            color: section.panneau.surchargeActive ? PaletteCartes.warn : PaletteCartes.textDim
                            font.pixelSize: 10
                            wrapMode: Text.Wrap
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        BoutonPoussoir {
                            id: retablir
                            objectName: "retablirModele"
                            visible: section.panneau.surchargeActive
                            text: OutilsCartes.texte("Rétablir")
                            font.pixelSize: 11
                            ToolTip.visible: hovered
                            ToolTip.text: section.panneau.aideRetablirModele
                            onClicked: section.panneau.store.effacerSurchargeModele()
                        }
                    }
                }
            }
        }
        SeparateurVoix {}
        RangeeCarteVoix {
            titre: OutilsCartes.texte("Voix")
            detail: OutilsCartes.texte("La voix utilisée par le fournisseur choisi.")
            SelecteurVoixBouton {
                objectName: "selecteurVoix"
                provider: section.panneau.dialecteVoix
                valeur: section.panneau.store.voix
                onChoisi: function (id) { section.panneau.store.choisirVoix(id) }
            }
        }
        NoteEnvVoix {
            panneau: section.panneau
            section: "tempsReel"
            bottomPadding: 8
        }
        SeparateurVoix {}
        RangeeCarteVoix {
            titre: OutilsCartes.texte("Registre")
            detail: section.panneau.registre.detail
            alerte: section.panneau.registre.alerte
            Row {
                anchors.right: parent.right
                spacing: 8
                Symbole {
                    visible: section.panneau.registre.revelable
                    nom: "arrow.up.forward.square"
                    taille: 12
                    color: PaletteCartes.textDim
                    anchors.verticalCenter: parent.verticalCenter
                    ZoneBouton {
                        id: zoneReveler
                        anchors.fill: parent
                        hoverEnabled: true
                        Accessible.name: section.panneau.registre.chemin
                        onActionne: section.panneau.revelerRegistre()
                    }
                    ToolTip.visible: zoneReveler.containsMouse
                    ToolTip.text: section.panneau.registre.chemin
                }
                ChoixVoix {
                    objectName: "choixRegistre"
                    width: 240
                    choix: section.panneau.registres
                    selection: section.panneau.registre.id
                    onChoisi: function (v) { section.panneau.choisirRegistre(v) }
                }
            }
        }
    }
}
