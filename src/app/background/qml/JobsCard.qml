import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The recurring jobs, one row each in the store's order, with pause, fire and remove. It owns
// nothing: every action goes to the model, and the store's next state redraws it.
CardChrome {
    id: carte
    property EnvironnementCarte env
    required property var modele // ModeleJobs
    property size taille: Qt.size(380, 260)
    property bool actif: false
    property bool agrandie: false
    property bool epinglee: false
    signal agrandir()
    signal epingler()
    signal focusDemande()

    objectName: "carteJobs"
    accent: PaletteCartes.ok
    avecAccent: true
    largeur: taille.width
    width: taille.width
    height: taille.height
    glow: false
    cornerRadius: 14

    Item {
        anchors.fill: parent
        clip: true
        Column {
            anchors.fill: parent
            spacing: 0
            EnTeteNoeud {
                id: entete
                width: parent.width
                env: carte.env
                symbole: "repeat.circle.fill"
                accent: PaletteCartes.ok
                infobulle: OutilsCartes.texte("Jobs — les tirs programmés")
                titreTexte: OutilsCartes.texte("Jobs")
                detail: carte.modele.detail
                actif: carte.actif
                agrandie: carte.agrandie
                epinglee: carte.epinglee
                avecAgrandir: true
                avecEpingler: true
                onAgrandir: carte.agrandir()
                onEpingler: carte.epingler()
                onFocusDemande: carte.focusDemande()
            }
            Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
            Flickable {
                width: parent.width
                height: parent.height - entete.height - 1
                contentWidth: width
                contentHeight: liste.implicitHeight + 16
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Column {
                    id: liste
                    x: 12; y: 8
                    width: parent.width - 24
                    spacing: 6
                    Text {
                        objectName: "aucunJob"
                        visible: carte.modele.nombre === 0
                        text: OutilsCartes.texte("Aucun job programmé.")
                        color: PaletteCartes.textMuted
                        font.pixelSize: 10
                    }
                    Repeater {
                        model: carte.modele
                        delegate: Item {
                            id: ligne
                            required property string identifiant
                            required property string titre
                            required property string libelleBascule
                            required property string libelleTirer
                            required property string libelleRetirer
                            required property bool actif
                            required property bool crew
                            required property string horaire
                            required property string resultat
                            required property bool echec
                            required property string accessible
                            objectName: "job." + identifiant
                            width: liste.width
                            height: textes.implicitHeight + 6
                            Accessible.role: Accessible.ListItem
                            Accessible.name: accessible
                            BoutonSymbole {
                                id: bascule
                                objectName: "basculerJob." + ligne.identifiant
                                x: 0; y: 1
                                width: 18; height: 18
                                nom: ligne.actif ? "checkmark.circle.fill" : "circle"
                                taille: 12
                                couleur: ligne.actif ? PaletteCartes.ok : PaletteCartes.textFaint
                                libelle: ligne.libelleBascule
                                onActionne: carte.modele.basculer(ligne.identifiant)
                            }
                            Column {
                                id: textes
                                x: 26; y: 3
                                width: parent.width - 26 - boutons.width - 8
                                spacing: 1
                                Row {
                                    spacing: 5
                                    width: parent.width
                                    Text {
                                        objectName: "titreJob"
                                        width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 5 : 0))
                                        text: ligne.titre
                                        color: ligne.actif ? PaletteCartes.textPrimary : PaletteCartes.textMuted
                                        font.pixelSize: 10
                                        elide: Text.ElideRight
                                    }
                                    Rectangle {
                                        id: badge
                                        visible: ligne.crew
                                        width: etiquette.implicitWidth + 8
                                        height: etiquette.implicitHeight + 2
                                        radius: height / 2
                                        color: Qt.rgba(PaletteCartes.warn.r, PaletteCartes.warn.g, PaletteCartes.warn.b, 0.15)
                                        Text {
                                            id: etiquette
                                            anchors.centerIn: parent
                                            text: "crew"
                                            color: PaletteCartes.warn
                                            font.pixelSize: 10
                                            font.weight: Font.Medium
                                        }
                                    }
                                }
                                Text {
                                    objectName: "horaireJob"
                                    width: parent.width
                                    text: ligne.horaire
                                    color: PaletteCartes.textFaint
                                    font.pixelSize: 10
                                    font.weight: Font.Medium
                                    elide: Text.ElideRight
                                }
                                Text {
                                    visible: ligne.resultat !== ""
                                    width: parent.width
                                    text: ligne.resultat
                                    color: ligne.echec ? PaletteCartes.danger : PaletteCartes.textMuted
                                    font.pixelSize: 10
                                    font.weight: Font.Medium
                                    elide: Text.ElideRight
                                }
                            }
                            Row {
                                id: boutons
                                anchors.right: parent.right
                                y: 1
                                spacing: 4
                                BoutonSymbole {
                                    objectName: "tirerJob." + ligne.identifiant
                                    width: 18; height: 18
                                    nom: "play.fill"
                                    libelle: ligne.libelleTirer
                                    infobulle: OutilsCartes.texte("Tirer ce job tout de suite.")
                                    onActionne: carte.modele.tirer(ligne.identifiant)
                                }
                                BoutonSymbole {
                                    objectName: "retirerJob." + ligne.identifiant
                                    width: 18; height: 18
                                    nom: "xmark"
                                    libelle: ligne.libelleRetirer
                                    onActionne: carte.modele.retirer(ligne.identifiant)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
