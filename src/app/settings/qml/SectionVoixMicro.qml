import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// Which input the voice listens to, how loud it is, and whether it stays warm.
Column {
    id: section
    required property QtObject panneau
    spacing: 10

    TitreVoix {
        width: parent.width
        titre: OutilsCartes.texte("Micro")
        sousTitre: OutilsCartes.texte("D'où vient le son, et ce qu'il vaut.")
    }
    CarteVoix {
        RangeeCarteVoix {
            titre: OutilsCartes.texte("Entrée")
            detail: OutilsCartes.texte("Le périphérique que la voix écoute. « Défaut système » suit les réglages son du système.")
            Row {
                anchors.right: parent.right
                spacing: 6
                ChoixVoix {
                    objectName: "choixMicro"
                    width: 200
                    choix: section.panneau.store.micros.map(function (m) { return { valeur: m.uid, libelle: m.nom } })
                    selection: section.panneau.store.microUID
                    onChoisi: function (v) { section.panneau.store.choisirMicro(v) }
                }
                Symbole {
                    objectName: "relireMicros"
                    nom: "arrow.clockwise"
                    taille: 10
                    color: PaletteCartes.textDim
                    anchors.verticalCenter: parent.verticalCenter
                    ZoneBouton {
                        id: zoneRelire
                        anchors.fill: parent
                        anchors.margins: -4
                        hoverEnabled: true
                        Accessible.name: OutilsCartes.texte("Relire la liste des périphériques")
                        onActionne: section.panneau.store.recharger()
                    }
                    ToolTip.visible: zoneRelire.containsMouse
                    ToolTip.text: OutilsCartes.texte("Relire la liste des périphériques")
                }
            }
        }
        SeparateurVoix {}
        RangeeCarteVoix {
            titre: OutilsCartes.texte("Niveau d'entrée")
            detail: section.panneau.detailNiveau
            alerte: section.panneau.niveauAlerte
            Row {
                anchors.right: parent.right
                spacing: 8
                Row {
                    objectName: "jauge"
                    visible: section.panneau.sonde.enCours
                    spacing: 3
                    anchors.verticalCenter: parent.verticalCenter
                    Repeater {
                        model: 20
                        delegate: Rectangle {
                            required property int index
                            width: 7
                            height: 14
                            radius: 1.5
                            color: index < section.panneau.sonde.allumes
                                   ? (index >= 17 ? PaletteCartes.danger : PaletteCartes.orchestrator)
                                   : PaletteCartes.stroke
                            Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.OutQuad } }
                        }
                    }
                    Accessible.name: OutilsCartes.texte("Niveau d'entrée")
                    Accessible.description: section.panneau.sonde.verdict
                }
                BoutonPoussoir {
                    objectName: "testerMicro"
                    text: section.panneau.sonde.enCours ? OutilsCartes.texte("Arrêter") : OutilsCartes.texte("Tester")
                    font.pixelSize: 11
                    onClicked: section.panneau.testerOuArreter()
                }
            }
        }
        SeparateurVoix {}
        Item {
            width: parent.width
            height: depart.height + 20
            BasculeReglage {
                id: depart
                x: 12; y: 10
                width: parent.width - 24
                titre: OutilsCartes.texte("Départ instantané")
                detail: OutilsCartes.texte("Le micro reste prêt entre deux pressions — la première syllabe n'est plus mangée. En échange, le micro reste ouvert pour le système tant que ce réglage est actif.")
                valeur: section.panneau.store.departInstantane
                onBascule: function (v) { section.panneau.store.basculerDepartInstantane(v) }
            }
        }
    }
}
