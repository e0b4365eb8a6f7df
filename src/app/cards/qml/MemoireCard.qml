import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes

// What the crew's memory holds about one query: the hits of the search, the lessons and the
// skills, one tab each. Every action goes out as a signal; the card keeps only its tab and its
// one inline editor (on which entry, with which draft).
CardChrome {
    id: carte
    property EnvironnementCarte env
    property string query
    property string heure
    property var hits: []    // [{rang, titre, resolu, score, artefact, cle}]
    property string quiSait
    property var lecons: []  // [{id, cle, titre, date, portee, corps}]
    property var skills: []  // [{id, nom, description, parAgent, active, outils}]
    property size taille: Qt.size(420, 320)
    property bool actif: false
    property bool agrandie: false
    property bool epinglee: false
    // Filled by the canvas: {edite, brouillon} after "Corriger" on an entry.
    property var basculerEdition: function(edite, brouillon, cle, texte) { return { edite: cle, brouillon: texte } }
    property string onglet: "fiches"
    property string edite: ""
    property string brouillon: ""
    signal reinject(int rang)
    signal stale(int rang)
    signal editerFiche(int rang, string texte)
    signal editerLecon(string id, string texte)
    signal basculerSkill(string id)
    signal close()
    signal agrandir()
    signal epingler()
    signal focusDemande()

    objectName: "carteMemoire"
    accent: PaletteCartes.orchestrator
    avecAccent: true
    largeur: taille.width
    height: taille.height
    glow: false
    cornerRadius: 14

    function corriger(cle, texte) {
        const e = carte.basculerEdition(carte.edite, carte.brouillon, cle, texte)
        carte.edite = e.edite
        carte.brouillon = e.brouillon
    }

    component Capsule: Rectangle {
        id: capsule
        property string symbole
        property string libelle
        property color teinte: PaletteCartes.orchestrator
        property bool choisie: false
        property bool onglet: false
        signal presse()
        implicitWidth: rangee.implicitWidth + 18
        implicitHeight: rangee.implicitHeight + 8
        radius: height / 2
        color: onglet ? Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, choisie ? 0.18 : 0.05)
                      : Qt.rgba(teinte.r, teinte.g, teinte.b, PaletteCartes.zen ? 0.12 : 0.35)
        border.width: onglet ? 0 : 1
        border.color: Qt.rgba(teinte.r, teinte.g, teinte.b, 0.55)
        readonly property color encre: onglet ? (choisie ? PaletteCartes.textPrimary : PaletteCartes.textFaint)
                                              : (PaletteCartes.zen ? teinte : "white")
        Row {
            id: rangee
            anchors.centerIn: parent
            spacing: 5
            Symbole { nom: capsule.symbole; taille: 9; font.bold: true; color: capsule.encre; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: capsule.libelle
                color: capsule.encre
                font.pointSize: PaletteCartes.pt(10)
                font.weight: Font.DemiBold
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        HoverHandler { id: survolCapsule }
        ToolTip.visible: onglet && survolCapsule.hovered
        ToolTip.text: libelle
        ToolTip.delay: 600
        ZoneBouton {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            rayonAnneau: height / 2
            Accessible.name: capsule.libelle
            onActionne: capsule.presse()
        }
    }

    component Editeur: Column {
        id: editeur
        property string brouillon
        signal modifie(string texte)
        signal enregistrer()
        signal annuler()
        spacing: 6
        topPadding: 4
        Rectangle {
            width: editeur.width
            height: Math.max(70, zone.implicitHeight + 8)
            radius: 6
            color: PaletteCartes.cardFill
            TextArea {
                id: zone
                objectName: "brouillonMemoire"
                AnneauFocus { rayon: 6 }
                anchors.fill: parent
                text: editeur.brouillon
                onTextChanged: if (text !== editeur.brouillon) editeur.modifie(text)
                wrapMode: TextEdit.Wrap
                color: PaletteCartes.textPrimary
                font.pointSize: PaletteCartes.pt(11.5)
                background: null
            }
        }
        Row {
            spacing: 8
            Capsule {
                objectName: "enregistrer"
                symbole: "checkmark"; libelle: OutilsCartes.texte("Enregistrer"); teinte: PaletteCartes.cyanEdge
                onPresse: editeur.enregistrer()
            }
            Capsule {
                symbole: "xmark"; libelle: OutilsCartes.texte("Annuler"); teinte: PaletteCartes.textFaint
                onPresse: editeur.annuler()
            }
        }
    }

    component Boite: Rectangle {
        default property alias contenu: colonne.data
        width: parent ? parent.width : 0
        height: colonne.implicitHeight + 16
        radius: 8
        color: Qt.rgba(PaletteCartes.cardFillHi.r, PaletteCartes.cardFillHi.g, PaletteCartes.cardFillHi.b, 0.5)
        Column {
            id: colonne
            x: 10; y: 8
            width: parent.width - 20
            spacing: 4
        }
    }

    component Vide: Text {
        width: parent ? parent.width : 0
        color: PaletteCartes.textFaint
        font.pointSize: PaletteCartes.pt(10.5)
        font.weight: Font.Medium
        wrapMode: Text.Wrap
    }

    Item {
        anchors.fill: parent
        clip: true
        EnTeteNoeud {
            id: entete
            width: parent.width
            env: carte.env
            symbole: "brain.head.profile"
            accent: PaletteCartes.orchestrator
            infobulle: OutilsCartes.texte("Mémoire du crew — on a déjà eu ça ?")
            titreTexte: OutilsCartes.textef("Mémoire — %@", [carte.query])
            detail: carte.heure
            actif: carte.actif
            agrandie: carte.agrandie
            epinglee: carte.epinglee
            avecAgrandir: true
            avecEpingler: true
            avecFermer: true
            onAgrandir: carte.agrandir()
            onEpingler: carte.epingler()
            onFermer: carte.close()
            onFocusDemande: carte.focusDemande()
        }
        Row {
            id: onglets
            anchors.top: entete.bottom
            x: 12
            topPadding: 7; bottomPadding: 7
            spacing: 6
            Repeater {
                model: [
                    { id: "fiches", libelle: "Fiches", symbole: "doc.text" },
                    { id: "lecons", libelle: "Leçons", symbole: "lightbulb" },
                    { id: "skills", libelle: "Skills", symbole: "wrench.and.screwdriver" }
                ]
                delegate: Capsule {
                    required property var modelData
                    objectName: "onglet." + modelData.id
                    onglet: true
                    choisie: carte.onglet === modelData.id
                    symbole: modelData.symbole
                    libelle: OutilsCartes.texte(modelData.libelle)
                    onPresse: { carte.onglet = modelData.id; carte.edite = "" }
                }
            }
        }
        Flickable {
            anchors.top: onglets.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentWidth: width
            contentHeight: liste.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
            Column {
                id: liste
                x: 14
                width: parent.width - 28
                topPadding: 12; bottomPadding: 12
                spacing: 10

                // The hits.
                Repeater {
                    model: carte.onglet === "fiches" ? carte.hits : []
                    delegate: Boite {
                        id: fiche
                        required property var modelData
                        objectName: "fiche." + modelData.rang
                        Item {
                            width: parent.width
                            height: Math.max(titreFiche.implicitHeight, scoreFiche.implicitHeight)
                            Row {
                                spacing: 6
                                Text {
                                    id: titreFiche
                                    text: fiche.modelData.titre
                                    color: PaletteCartes.textPrimary
                                    font.pointSize: PaletteCartes.pt(11.5); font.bold: true
                                }
                                Text {
                                    visible: fiche.modelData.resolu !== ""
                                    text: fiche.modelData.resolu
                                    color: PaletteCartes.textFaint
                                    font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            Text {
                                id: scoreFiche
                                anchors.right: parent.right
                                text: fiche.modelData.score
                                color: PaletteCartes.textFaint
                                font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                            }
                        }
                        Text {
                            width: parent.width
                            text: fiche.modelData.artefact
                            color: PaletteCartes.textBody
                            font.pointSize: PaletteCartes.pt(11.5)
                            wrapMode: Text.Wrap
                            maximumLineCount: 4
                            elide: Text.ElideRight
                        }
                        Row {
                            spacing: 8
                            Capsule {
                                objectName: "reinjecter"
                                symbole: "arrow.uturn.left"; libelle: OutilsCartes.texte("Réinjecter"); teinte: PaletteCartes.orchestrator
                                onPresse: carte.reinject(fiche.modelData.rang)
                            }
                            Capsule {
                                objectName: "perimee"
                                symbole: "clock.badge.xmark"; libelle: OutilsCartes.texte("Périmée"); teinte: PaletteCartes.warn
                                onPresse: carte.stale(fiche.modelData.rang)
                            }
                            Capsule {
                                objectName: "corriger"
                                symbole: "pencil"; libelle: OutilsCartes.texte("Corriger"); teinte: PaletteCartes.textFaint
                                onPresse: carte.corriger(fiche.modelData.cle, fiche.modelData.artefact)
                            }
                        }
                        Loader {
                            width: parent.width
                            active: carte.edite === fiche.modelData.cle
                            visible: active
                            sourceComponent: Editeur {
                                width: parent ? parent.width : 0
                                brouillon: carte.brouillon
                                onModifie: (texte) => carte.brouillon = texte
                                onEnregistrer: { carte.editerFiche(fiche.modelData.rang, carte.brouillon); carte.edite = "" }
                                onAnnuler: carte.edite = ""
                            }
                        }
                    }
                }
                Vide {
                    visible: carte.onglet === "fiches" && carte.hits.length === 0
                    text: OutilsCartes.texte("Aucune fiche pour cette recherche.")
                }
                Vide {
                    visible: carte.onglet === "fiches" && carte.quiSait !== ""
                    topPadding: 2
                    text: carte.quiSait
                }

                // The lessons.
                Repeater {
                    model: carte.onglet === "lecons" ? carte.lecons : []
                    delegate: Boite {
                        id: lecon
                        required property var modelData
                        Item {
                            width: parent.width
                            height: titreLecon.implicitHeight
                            Text {
                                id: titreLecon
                                width: parent.width - dateLecon.implicitWidth - 6
                                text: lecon.modelData.titre
                                color: PaletteCartes.textPrimary
                                font.pointSize: PaletteCartes.pt(11.5); font.bold: true
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                            Text {
                                id: dateLecon
                                anchors.right: parent.right
                                text: lecon.modelData.date
                                color: PaletteCartes.textFaint
                                font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                            }
                        }
                        Text {
                            width: parent.width
                            text: lecon.modelData.corps
                            color: PaletteCartes.textBody
                            font.pointSize: PaletteCartes.pt(11.5)
                            wrapMode: Text.Wrap
                            maximumLineCount: 4
                            elide: Text.ElideRight
                        }
                        Row {
                            objectName: "actionsLecon"
                            spacing: 8
                            Text {
                                text: lecon.modelData.portee
                                color: PaletteCartes.textFaint
                                font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Capsule {
                                symbole: "pencil"; libelle: OutilsCartes.texte("Corriger"); teinte: PaletteCartes.orchestrator
                                onPresse: carte.corriger(lecon.modelData.cle, lecon.modelData.corps)
                            }
                        }
                        Loader {
                            width: parent.width
                            active: carte.edite === lecon.modelData.cle
                            visible: active
                            sourceComponent: Editeur {
                                width: parent ? parent.width : 0
                                brouillon: carte.brouillon
                                onModifie: (texte) => carte.brouillon = texte
                                onEnregistrer: { carte.editerLecon(lecon.modelData.id, carte.brouillon); carte.edite = "" }
                                onAnnuler: carte.edite = ""
                            }
                        }
                    }
                }
                Vide {
                    visible: carte.onglet === "lecons" && carte.lecons.length === 0
                    text: OutilsCartes.texte("Aucune leçon pour l'instant.")
                }

                // The skills.
                Repeater {
                    model: carte.onglet === "skills" ? carte.skills : []
                    delegate: Boite {
                        id: skill
                        required property var modelData
                        Item {
                            width: parent.width
                            height: Math.max(nomSkill.implicitHeight, bascule.implicitHeight)
                            Row {
                                spacing: 6
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    id: nomSkill
                                    text: skill.modelData.nom
                                    color: PaletteCartes.textPrimary
                                    font.pointSize: PaletteCartes.pt(11.5); font.bold: true
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                }
                                Text {
                                    visible: skill.modelData.parAgent
                                    text: OutilsCartes.texte("créée par un agent")
                                    color: PaletteCartes.textFaint
                                    font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            Capsule {
                                id: bascule
                                anchors.right: parent.right
                                symbole: skill.modelData.active ? "checkmark.circle.fill" : "circle"
                                libelle: skill.modelData.active ? OutilsCartes.texte("Activée") : OutilsCartes.texte("Désactivée")
                                teinte: skill.modelData.active ? PaletteCartes.cyanEdge : PaletteCartes.textFaint
                                onPresse: carte.basculerSkill(skill.modelData.id)
                            }
                        }
                        Text {
                            width: parent.width
                            text: skill.modelData.description
                            color: PaletteCartes.textBody
                            font.pointSize: PaletteCartes.pt(11.5)
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                        }
                        Text {
                            visible: skill.modelData.outils !== ""
                            text: skill.modelData.outils
                            color: PaletteCartes.textFaint
                            font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                        }
                    }
                }
                Vide {
                    visible: carte.onglet === "skills" && carte.skills.length === 0
                    text: OutilsCartes.texte("Aucune skill dans ~/brelvo/Skills.")
                }
            }
        }
    }
    HoverLift { carte: carte }
}
