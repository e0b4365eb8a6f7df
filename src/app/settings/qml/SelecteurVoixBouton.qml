import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The voice in force for one provider; opens the list of its catalogue's voices.
Item {
    id: racine
    property string provider: "openai"
    property string valeur
    signal choisi(string id)

    width: 280
    height: bouton.height

    SelecteurVoixModele {
        id: modele
        provider: racine.provider
        valeur: racine.valeur
        onChoisi: function (id) { racine.choisi(id) }
    }

    Rectangle {
        id: bouton
        objectName: racine.objectName + ".bouton"
        width: parent.width
        height: textes.implicitHeight + 14
        radius: 9
        color: PaletteCartes.cardFillHi
        border.color: modele.ouvert ? PaletteCartes.orchestrator : PaletteCartes.stroke
        border.width: modele.ouvert ? 1.5 : 1
        Row {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 20
            spacing: 8
            Symbole {
                objectName: racine.objectName + ".onde"
                nom: "waveform"
                taille: 11
                font.weight: Font.DemiBold
                color: PaletteCartes.orchestrator
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                id: textes
                width: parent.width - 40
                Text {
                    text: modele.titre
                    color: PaletteCartes.textPrimary
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                Text {
                    visible: text !== ""
                    width: parent.width
                    text: modele.sousTitre
                    color: PaletteCartes.textDim
                    font.pixelSize: 10
                    elide: Text.ElideRight
                }
            }
            Symbole {
                objectName: racine.objectName + ".chevron"
                nom: "chevron.up.chevron.down"
                taille: 9
                font.weight: Font.DemiBold
                color: PaletteCartes.textDim
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        ZoneBouton {
            anchors.fill: parent
            Accessible.name: OutilsCartes.texte("Voix du modèle temps réel")
            Accessible.description: modele.titre
            onActionne: modele.ouvrir()
        }
    }

    Popup {
        id: liste
        objectName: racine.objectName + ".liste"
        y: bouton.height + 4
        width: 320
        padding: 0
        visible: modele.ouvert
        // Opened from the keyboard, the list takes it: Tab walks its rows, Escape dismisses it.
        focus: true
        // Later: closing while the binding above is being written would loop on it.
        onClosed: Qt.callLater(modele.fermer)
        background: Rectangle {
            radius: 10
            color: PaletteCartes.cardFill
            border.color: PaletteCartes.stroke
        }
        contentItem: Column {
            width: 320
            Item {
                width: parent.width
                height: 30
                Text {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: modele.entete
                    color: PaletteCartes.textPrimary
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                Text {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: modele.compte
                    color: PaletteCartes.textDim
                    font.pixelSize: 10
                }
            }
            Item {
                visible: modele.rechercheVisible
                width: parent.width
                height: visible ? 30 : 0
                Row {
                    x: 12
                    spacing: 6
                    anchors.verticalCenter: parent.verticalCenter
                    Symbole { nom: "magnifyingglass"; taille: 10; color: PaletteCartes.textDim; anchors.verticalCenter: parent.verticalCenter }
                    TextField {
                        objectName: racine.objectName + ".recherche"
                        AnneauFocus { rayon: 2 }
                        width: 270
                        placeholderText: OutilsCartes.texte("Chercher une voix")
                        placeholderTextColor: PaletteCartes.textFaint
                        color: PaletteCartes.textPrimary
                        background: null
                        text: modele.requete
                        font.pixelSize: 11
                        onTextEdited: modele.requete = text
                    }
                }
            }
            SeparateurVoix {
                objectName: racine.objectName + ".regleRecherche"
                visible: modele.rechercheVisible
            }
            Flickable {
                width: parent.width
                height: Math.min(320, listeVoix.implicitHeight)
                contentHeight: listeVoix.implicitHeight
                clip: true
                Column {
                    id: listeVoix
                    width: parent.width
                    LigneVoixChoix {
                        visible: modele.defautVisible
                        titre: OutilsCartes.texte("Défaut du fournisseur")
                        detail: modele.detailDefaut
                        choisie: modele.defautChoisi
                        onActive: modele.choisirDefaut()
                    }
                    SeparateurVoix {
                        objectName: racine.objectName + ".regleDefaut"
                        visible: modele.defautVisible
                    }
                    Repeater {
                        model: modele.groupes
                        delegate: Column {
                            id: groupe
                            required property var modelData
                            width: listeVoix.width
                            Text {
                                leftPadding: 12
                                topPadding: 6
                                text: groupe.modelData.famille
                                color: PaletteCartes.textFaint
                                font.pixelSize: 10
                                font.weight: Font.Medium
                            }
                            Repeater {
                                model: groupe.modelData.voix
                                delegate: LigneVoixChoix {
                                    required property var modelData
                                    objectName: "voix." + modelData.id
                                    titre: modelData.nom
                                    detail: modelData.detail
                                    choisie: modelData.choisie
                                    onActive: modele.choisirVoix(modelData.id)
                                }
                            }
                        }
                    }
                    Text {
                        visible: modele.groupes.length === 0
                        leftPadding: 12
                        topPadding: 8
                        bottomPadding: 8
                        text: OutilsCartes.texte("Aucune voix de ce nom.")
                        color: PaletteCartes.textDim
                        font.pixelSize: 11
                    }
                }
            }
            SeparateurVoix {}
            Column {
                objectName: racine.objectName + ".pied"
                width: parent.width
                leftPadding: 12
                rightPadding: 12
                topPadding: 8
                bottomPadding: 8
                Text {
                    visible: !modele.modeLibre
                    text: OutilsCartes.symbole("square.and.pencil") + " " + OutilsCartes.texte("Autre voix…")
                    color: PaletteCartes.textDim
                    font.pixelSize: 11
                    ZoneBouton {
                        anchors.fill: parent
                        Accessible.name: OutilsCartes.texte("Autre voix…")
                        onActionne: modele.autreVoix()
                    }
                }
                Row {
                    visible: modele.modeLibre
                    spacing: 6
                    TextField {
                        width: 220
                        placeholderText: OutilsCartes.texte("id de la voix")
                        AnneauFocus { rayon: 2 }
                        text: modele.saisieLibre
                        font.pixelSize: 11
                        onTextEdited: modele.saisieLibre = text
                    }
                    BoutonPoussoir {
                        text: OutilsCartes.texte("Poser")
                        enabled: modele.poserActif
                        onClicked: modele.poser()
                    }
                }
                Text {
                    visible: modele.notice !== ""
                    width: parent.width - 24
                    text: modele.notice
                    color: PaletteCartes.warn
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
