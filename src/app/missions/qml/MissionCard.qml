import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/cards"

// The card of one crew mission: header, waves bar, one row per task, the definition of done
// and a footer that depends on where the mission stands. Everything it shows comes worked out
// in `vue`; its controls go to the mission model.
CardChrome {
    id: carte
    property EnvironnementCarte env
    required property var vue
    required property string missionId
    property var modele: null // ModeleMissions
    property size taille: Qt.size(380, 280)
    property bool agrandie: false
    property bool epinglee: false
    signal agrandir()
    signal epingler()
    signal focusDemande()

    function couleur(cle) {
        switch (cle) {
        case "ok": return PaletteCartes.ok
        case "warn": return PaletteCartes.warn
        case "forge": return PaletteCartes.forge
        case "danger": return PaletteCartes.danger
        case "cyanEdge": return PaletteCartes.cyanEdge
        case "warnCourant": return Qt.rgba(PaletteCartes.warn.r, PaletteCartes.warn.g, PaletteCartes.warn.b, 0.75)
        default: return PaletteCartes.stroke
        }
    }

    objectName: "carteMission"
    accent: PaletteCartes.warn
    avecAccent: true
    largeur: taille.width
    width: taille.width
    height: taille.height
    glow: vue.actif === true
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
                symbole: "point.3.connected.trianglepath.dotted"
                accent: PaletteCartes.warn
                infobulle: OutilsCartes.texte("Mission du crew")
                titreTexte: carte.vue.titre
                detail: carte.vue.detail
                actif: carte.vue.actif === true
                agrandie: carte.agrandie
                epinglee: carte.epinglee
                avecAgrandir: true
                avecEpingler: true
                avecFermer: carte.modele !== null
                onAgrandir: carte.agrandir()
                onEpingler: carte.epingler()
                onFermer: carte.modele.fermer(carte.missionId)
                onFocusDemande: carte.focusDemande()
                extra: AttentionPoint { attention: carte.vue.attention; accent: PaletteCartes.warn }
            }
            Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
            Column {
                id: barre
                x: 12
                width: parent.width - 24
                topPadding: 8
                bottomPadding: 4
                spacing: 4
                Row {
                    objectName: "capsulesVagues"
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: carte.vue.capsules
                        delegate: Rectangle {
                            required property string modelData
                            width: (barre.width - 4 * (carte.vue.capsules.length - 1)) / carte.vue.capsules.length
                            height: 5
                            radius: 2.5
                            color: carte.couleur(modelData)
                        }
                    }
                }
                Text {
                    objectName: "resumeMission"
                    width: parent.width
                    text: carte.vue.resume
                    color: PaletteCartes.textMuted
                    font.pointSize: PaletteCartes.pt(10)
                    elide: Text.ElideRight
                }
            }
            Flickable {
                id: zone
                width: parent.width
                height: parent.height - entete.height - 1 - barre.height - (pied.visible ? pied.height : 0)
                contentWidth: width
                contentHeight: taches.implicitHeight + 16
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Column {
                    id: taches
                    x: 12; y: 8
                    width: zone.width - 24
                    spacing: 4
                    Repeater {
                        model: carte.vue.lignes
                        delegate: Item {
                            id: ligne
                            required property var modelData
                            objectName: "tache." + modelData.id
                            width: taches.width
                            height: Math.max(textes.implicitHeight, 14) + 4
                            Accessible.role: Accessible.ListItem
                            Accessible.name: modelData.accessible
                            Text {
                                objectName: "vague"
                                y: 2; width: 20
                                text: ligne.modelData.vague
                                color: PaletteCartes.textFaint
                                font.pointSize: PaletteCartes.pt(10)
                                font.weight: Font.DemiBold
                            }
                            Symbole {
                                x: 27; y: 2; width: 14
                                nom: ligne.modelData.symbole; taille: 10; font.weight: Font.DemiBold
                                color: carte.couleur(ligne.modelData.couleur)
                            }
                            Column {
                                id: textes
                                x: 48; y: 2
                                width: parent.width - 48 - droite.width - 7
                                spacing: 1
                                Text {
                                    objectName: "titreTache"
                                    width: parent.width
                                    text: ligne.modelData.titre
                                    color: ligne.modelData.estompe ? PaletteCartes.textMuted : PaletteCartes.textPrimary
                                    font.pointSize: PaletteCartes.pt(10)
                                    maximumLineCount: 2
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                }
                                Text {
                                    objectName: "raison"
                                    visible: ligne.modelData.raison !== ""
                                    width: parent.width
                                    text: ligne.modelData.raison
                                    color: ligne.modelData.echec ? PaletteCartes.danger : PaletteCartes.warn
                                    font.pointSize: PaletteCartes.pt(10)
                                    font.weight: Font.Medium
                                    elide: Text.ElideRight
                                }
                                Text {
                                    objectName: "outilTache"
                                    visible: ligne.modelData.outil !== ""
                                    width: parent.width
                                    text: ligne.modelData.outil
                                    color: PaletteCartes.textFaint
                                    font.pointSize: PaletteCartes.pt(10)
                                    font.weight: Font.Medium
                                    elide: Text.ElideRight
                                }
                            }
                            Row {
                                id: droite
                                anchors.right: parent.right
                                y: 2
                                spacing: 7
                                Text {
                                    objectName: "coutTache"
                                    visible: ligne.modelData.cout !== ""
                                    text: ligne.modelData.cout
                                    color: PaletteCartes.textFaint
                                    font.pointSize: PaletteCartes.pt(10)
                                    font.weight: Font.Medium
                                }
                                AttentionPoint {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: !ligne.modelData.echec && !ligne.modelData.refuse
                                    attention: ligne.modelData.attention
                                    accent: carte.couleur(ligne.modelData.couleur)
                                }
                                // A failed task is not at work, and a refused one is not done.
                                Symbole {
                                    objectName: "echec"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: ligne.modelData.echec === true
                                    nom: "xmark"; taille: 9; font.bold: true; color: PaletteCartes.danger
                                    Accessible.name: OutilsCartes.texte("en échec")
                                }
                                Symbole {
                                    objectName: "refuse"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: ligne.modelData.refuse === true
                                    nom: "hand.raised.fill"; taille: 9; font.bold: true; color: PaletteCartes.warn
                                    Accessible.name: OutilsCartes.texte("refusé")
                                }
                                Symbole {
                                    objectName: "oeil"
                                    visible: ligne.modelData.oeil && carte.modele !== null
                                    nom: "eye"; taille: 9; font.bold: true; color: PaletteCartes.textFaint
                                    ToolTip.text: OutilsCartes.texte("La session s'ouvre en fenêtre — la même, reprise.")
                                    ZoneBouton {
                                        anchors.fill: parent
                                        anchors.margins: -3
                                        Accessible.name: OutilsCartes.texte("Montrer ce qu'il fait")
                                        onActionne: carte.modele.montrer(ligne.modelData.id)
                                    }
                                }
                                Symbole {
                                    objectName: "pause"
                                    visible: ligne.modelData.pause && carte.modele !== null
                                    nom: "pause.fill"; taille: 9; font.bold: true; color: PaletteCartes.textFaint
                                    ToolTip.text: OutilsCartes.texte("Suspendre — le chantier et le journal sont gardés.")
                                    ZoneBouton {
                                        anchors.fill: parent
                                        anchors.margins: -3
                                        Accessible.name: OutilsCartes.texte("Suspendre la tâche")
                                        onActionne: carte.modele.suspendre(carte.missionId, ligne.modelData.id)
                                    }
                                }
                            }
                        }
                    }
                    DodListe {
                        visible: carte.vue.criteres.length > 0
                        width: taches.width
                        criteres: carte.vue.criteres
                        compteur: carte.vue.compteur
                    }
                    Text {
                        objectName: "noteDod"
                        visible: carte.vue.noteDod !== ""
                        width: taches.width
                        text: carte.vue.noteDod
                        color: PaletteCartes.warn
                        font.pointSize: PaletteCartes.pt(10)
                        font.weight: Font.Medium
                        wrapMode: Text.Wrap
                    }
                }
            }
            Rectangle {
                id: pied
                objectName: "piedMission"
                visible: carte.vue.pied !== "aucun"
                width: parent.width
                height: Math.max(rangeePied.implicitHeight, 14) + 16
                color: Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g, PaletteCartes.stroke.b, 0.25)
                Item {
                    id: rangeePied
                    x: 12; y: 8
                    width: parent.width - 24
                    implicitHeight: Math.max(question.implicitHeight, boutonsDroite.implicitHeight)
                    Text {
                        id: question
                        objectName: "jePars"
                        visible: carte.vue.pied === "validation"
                        anchors.verticalCenter: parent.verticalCenter
                        text: OutilsCartes.texte("Je pars ?")
                        color: PaletteCartes.textDim
                        font.pointSize: PaletteCartes.pt(10)
                        font.weight: Font.DemiBold
                    }
                    BoutonCapsule {
                        objectName: "reprendre"
                        visible: carte.vue.reprendre === true
                        anchors.verticalCenter: parent.verticalCenter
                        texte: OutilsCartes.texte("Reprendre")
                        couleur: PaletteCartes.ok
                        onActive: carte.modele.reprendre(carte.missionId)
                    }
                    Row {
                        id: boutonsDroite
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        BoutonCapsule {
                            objectName: "abandonner"
                            visible: carte.vue.abandonner === true
                            texte: OutilsCartes.texte("Abandonner")
                            couleur: PaletteCartes.textFaint
                            couleurContour: PaletteCartes.stroke
                            onActive: carte.modele.annuler(carte.missionId)
                        }
                        BoutonCapsule {
                            objectName: "pars"
                            visible: carte.vue.partir === true
                            texte: OutilsCartes.texte("Pars")
                            couleur: PaletteCartes.ok
                            infobulle: OutilsCartes.texte("Le crew part seul — plus de questions.")
                            onActive: carte.modele.partir(carte.missionId)
                        }
                        BoutonCapsule {
                            objectName: "toutArreter"
                            visible: carte.vue.toutArreter === true
                            texte: OutilsCartes.texte("Tout arrêter")
                            couleur: PaletteCartes.danger
                            onActive: carte.modele.annuler(carte.missionId)
                        }
                    }
                }
            }
        }
    }
}
