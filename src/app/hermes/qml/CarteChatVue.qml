import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/missions"

// A conversation with Ridaru on one host: the header, the host's threads on the left when the
// card is wide enough, the bubbles, the thread being continued and the request field.
Item {
    id: vue
    property EnvironnementCarte env
    required property QtObject modele
    property size taille: Qt.size(560, 460)
    property bool actif: false
    property bool agrandie: false
    property bool epinglee: false
    signal agrandir()
    signal epingler()
    signal focusDemande()

    readonly property color accent: modele.accent
    // How far the thread bar is unfolded: it folds and unfolds with a short ease-out.
    property real partBarre: modele.barreVisible ? 1 : 0
    Behavior on partBarre {
        enabled: !OutilsCartes.reduit
        NumberAnimation { duration: 160; easing.type: Easing.OutQuad }
    }
    // The title Ridaru gave the thread eases in where it shows: the footer and the bar's row.
    property real fonduTitre: 1
    NumberAnimation {
        id: fonduDuTitre
        target: vue; property: "fonduTitre"
        from: 0; to: 1; duration: 250; easing.type: Easing.InOutQuad
    }
    Connections {
        target: vue.modele
        function onTitreNomme() { if (!OutilsCartes.reduit) fonduDuTitre.restart() }
    }

    objectName: "carteChat." + modele.identifiant
    width: taille.width
    height: taille.height
    Accessible.role: Accessible.Grouping
    Accessible.name: modele.nom
    Binding { target: vue.modele; property: "largeur"; value: vue.width }

    CardChrome {
        anchors.fill: parent
        accent: vue.accent
        avecAccent: true
        largeur: vue.width
        glow: vue.modele.enVol
        cornerRadius: 14
        translucide: true

        Item {
            anchors.fill: parent
            clip: true
            Column {
                anchors.fill: parent
                spacing: 0
                EnTeteNoeud {
                    id: entete
                    width: parent.width
                    env: vue.env
                    symbole: vue.modele.symbole
                    marque: vue.modele.marque
                    accent: vue.accent
                    infobulle: vue.modele.titreOutil
                    titreTexte: vue.modele.nom
                    resume: vue.modele.apercu
                    etat: vue.modele.etatEntete
                    actif: vue.actif
                    agrandie: vue.agrandie
                    epinglee: vue.epinglee
                    avecAgrandir: true
                    avecEpingler: true
                    avecFermer: true
                    onAgrandir: vue.agrandir()
                    onEpingler: vue.epingler()
                    onFermer: vue.modele.fermer()
                    onFocusDemande: vue.focusDemande()
                    nom: Row {
                        spacing: 5
                        NomNoeud { titre: vue.modele.nom; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: "·"; color: PaletteCartes.textFaint; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: vue.modele.titreOutil
                            color: PaletteCartes.textDim
                            font.pixelSize: 13
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text { text: "·"; color: PaletteCartes.textFaint; anchors.verticalCenter: parent.verticalCenter }
                        SelecteurHote { anchors.verticalCenter: parent.verticalCenter }
                        Text { text: "·"; color: PaletteCartes.textFaint; anchors.verticalCenter: parent.verticalCenter }
                        CompteurFils { anchors.verticalCenter: parent.verticalCenter }
                    }
                    extra: Row {
                        spacing: 6
                        AttentionPoint {
                            visible: vue.modele.attention
                            anchors.verticalCenter: parent.verticalCenter
                            attention: "besoinDeVous"
                            accent: PaletteCartes.warn
                        }
                        StatusCapsule {
                            objectName: "capsuleChat"
                            visible: vue.modele.enVol
                            anchors.verticalCenter: parent.verticalCenter
                            texte: vue.modele.activite
                            teinte: vue.accent
                            glyphe: Component { PulsingGlyph { accent: vue.accent; taille: 9 } }
                        }
                    }
                }
                Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
                Row {
                    width: parent.width
                    height: parent.height - entete.height - 1
                    Item {
                        id: volet
                        objectName: "voletFils"
                        visible: vue.partBarre > 0
                        width: barre.width * vue.partBarre
                        height: parent.height
                        clip: true
                        BarreFils {
                            id: barre
                            anchors.right: parent.right
                            height: parent.height
                            cadreDialogue: volet.parent
                            opaciteTitre: vue.fonduTitre
                            lignes: vue.modele.lignes
                            enCours: vue.modele.listeEnCours
                            accent: vue.accent
                            onNeuf: vue.modele.repartirDUnFilNeuf()
                            onChoisir: (id) => vue.modele.reprendre(id)
                            onSupprimer: (id) => vue.modele.supprimer(id)
                        }
                    }
                    Rectangle { visible: volet.visible; width: 1; height: parent.height; color: PaletteCartes.stroke }
                    Column {
                        id: conversation
                        width: parent.width - (volet.visible ? volet.width + 1 : 0)
                        height: parent.height
                        Item {
                            width: parent.width
                            height: conversation.height - (pied.visible ? pied.height + 1 : 0) - champ.height - 16
                            ListView {
                                id: liste
                                objectName: "bullesChat"
                                visible: !vue.modele.vide
                                anchors.fill: parent
                                anchors.margins: 12
                                spacing: 9
                                clip: true
                                boundsBehavior: Flickable.StopAtBounds
                                model: vue.modele.bulles
                                delegate: BulleChat {
                                    width: liste.width
                                    accent: vue.accent
                                    onDecider: (idDemande, approuve) => vue.modele.trancher(idDemande, approuve)
                                    onLien: (adresse) => vue.modele.ouvrirLien(adresse)
                                }
                                onCountChanged: versLeBas()
                                Connections {
                                    target: vue.modele
                                    function onChange() { liste.versLeBas() }
                                }
                                // Whenever a message comes or the streamed answer grows: the last
                                // message goes to the bottom with a short ease-out.
                                function versLeBas() {
                                    if (count === 0)
                                        return
                                    Qt.callLater(() => {
                                        defilement.stop()
                                        const avant = liste.contentY
                                        liste.positionViewAtEnd()
                                        if (OutilsCartes.reduit || liste.contentY === avant)
                                            return
                                        defilement.from = avant
                                        defilement.to = liste.contentY
                                        liste.contentY = avant
                                        defilement.start()
                                    })
                                }
                                NumberAnimation {
                                    id: defilement
                                    objectName: "defilementChat"
                                    target: liste
                                    property: "contentY"
                                    duration: 180
                                    easing.type: Easing.OutQuad
                                }
                            }
                            EtatVide { visible: vue.modele.vide; anchors.fill: parent }
                        }
                        Rectangle { visible: pied.visible; width: parent.width; height: 1; color: PaletteCartes.stroke }
                        Row {
                            id: pied
                            objectName: "piedChat"
                            visible: vue.modele.pied !== ""
                            x: 12
                            width: parent.width - 24
                            height: 24
                            spacing: 4
                            Symbole { nom: "link"; taille: 9; color: PaletteCartes.textFaint; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                width: parent.width - 20
                                anchors.verticalCenter: parent.verticalCenter
                                objectName: "textePied"
                                text: vue.modele.pied
                                opacity: vue.fonduTitre
                                color: PaletteCartes.textFaint
                                font.pixelSize: 12
                                elide: Text.ElideMiddle
                                HoverHandler { id: survolPied }
                                ToolTip.visible: survolPied.hovered
                                ToolTip.text: OutilsCartes.texte("La conversation continue : la demande suivante reprend cette session.")
                                ToolTip.delay: 600
                            }
                        }
                        Item {
                            width: parent.width
                            height: champ.height + 16
                            ChampChat { id: champ; x: 10; y: 6; width: parent.width - 20 }
                        }
                    }
                }
            }
        }
    }
    CometeDeTravail {
        anchors.fill: parent
        actif: vue.modele.enVol
        accent: vue.accent
        adressee: vue.env ? vue.env.adressee : false
        gele: vue.env ? vue.env.gelDuRegard : false
        cornerRadius: 14
    }

    component SelecteurHote: Item {
        id: selecteur
        objectName: "selecteurHote"
        implicitWidth: rangeeHote.implicitWidth
        implicitHeight: rangeeHote.implicitHeight
        Row {
            id: rangeeHote
            spacing: 4
            Rectangle {
                objectName: "sondeHote"
                width: 6; height: 6; radius: 3
                color: vue.modele.teinteSonde
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: vue.modele.libelleHote
                color: PaletteCartes.textMuted
                font.pixelSize: 12; font.weight: Font.Medium
                anchors.verticalCenter: parent.verticalCenter
            }
            Symbole { nom: "chevron.down"; taille: 8; color: PaletteCartes.textFaint; anchors.verticalCenter: parent.verticalCenter }
        }
        HoverHandler { id: survolHote; cursorShape: Qt.PointingHandCursor }
        ZoneBouton {
            anchors.fill: parent
            Accessible.name: OutilsCartes.texte("Hôte d'Ridaru")
            onActionne: menuHotes.popup()
        }
        ToolTip.visible: survolHote.hovered && !menuHotes.visible
        ToolTip.text: OutilsCartes.texte("La machine où tourne Ridaru — la pastille dit si elle répond.")
        ToolTip.delay: 600
        Menu {
            id: menuHotes
            objectName: "menuHotes"
            MenuItem {
                visible: vue.modele.hotes.length === 0
                height: visible ? implicitHeight : 0
                enabled: false
                text: OutilsCartes.texte("Aucun hôte — déclarez-en un dans ~/.ssh/config")
            }
            Repeater {
                model: vue.modele.hotes
                delegate: MenuItem {
                    required property var modelData
                    text: modelData.libelle
                    onTriggered: vue.modele.choisirHote(modelData.nom)
                }
            }
        }
    }

    component CompteurFils: Rectangle {
        objectName: "compteurFils"
        implicitWidth: rangeeCompteur.implicitWidth + 10
        implicitHeight: rangeeCompteur.implicitHeight + 4
        radius: 5
        color: vue.modele.barreDepliee ? Qt.rgba(vue.accent.r, vue.accent.g, vue.accent.b, 0.12) : "transparent"
        Row {
            id: rangeeCompteur
            anchors.centerIn: parent
            spacing: 3
            Symbole {
                nom: "text.bubble"; taille: 9
                color: vue.modele.barreDepliee ? vue.accent : PaletteCartes.textFaint
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: vue.modele.lignes.length
                font.pixelSize: 12
                color: vue.modele.barreDepliee ? vue.accent : PaletteCartes.textDim
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        HoverHandler { id: survolCompteur; cursorShape: Qt.PointingHandCursor }
        ZoneBouton {
            anchors.fill: parent
            rayonAnneau: 5
            Accessible.name: vue.modele.accessibleCompteur
            onActionne: vue.modele.basculerBarre()
        }
        ToolTip.visible: survolCompteur.hovered
        ToolTip.text: vue.modele.infobulleCompteur
        ToolTip.delay: 600
    }

    component EtatVide: Column {
        objectName: "etatVideChat"
        spacing: 8
        topPadding: Math.max(0, (height - implicitHeight) / 2)
        GlypheNoeud {
            anchors.horizontalCenter: parent.horizontalCenter
            symbole: vue.modele.symbole
            marque: vue.modele.marque
            accent: vue.accent
            cote: 26
            opacity: 0.55
        }
        Text {
            width: parent.width - 40
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: vue.modele.videTitre
            color: PaletteCartes.textDim
            font.pixelSize: 15
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width - 40
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: vue.modele.videDetail
            color: PaletteCartes.textFaint
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Rectangle {
            objectName: "installerHermes"
            visible: vue.modele.avecInstaller
            anchors.horizontalCenter: parent.horizontalCenter
            width: libelleInstaller.implicitWidth + 24
            height: libelleInstaller.implicitHeight + 10
            radius: height / 2
            color: Qt.rgba(vue.accent.r, vue.accent.g, vue.accent.b, 0.14)
            Text {
                id: libelleInstaller
                anchors.centerIn: parent
                text: vue.modele.videInstaller
                color: vue.accent
                font.pixelSize: 13; font.weight: Font.Medium
            }
            HoverHandler { id: survolInstaller; cursorShape: Qt.PointingHandCursor }
            ZoneBouton {
                anchors.fill: parent
                rayonAnneau: parent.radius
                Accessible.name: libelleInstaller.text
                onActionne: vue.modele.installer()
            }
            ToolTip.visible: survolInstaller.hovered
            ToolTip.text: OutilsCartes.texte("Sonde d'abord la présence d'Ridaru là-bas, puis demande votre feu vert en nommant le domaine.")
            ToolTip.delay: 600
        }
    }

    component ChampChat: Rectangle {
        id: cadreChamp
        height: Math.min(6, Math.max(1, saisie.lineCount)) * saisie.font.pixelSize * 1.35 + 14
        radius: 15
        color: PaletteCartes.cardFillHi
        border.width: 1
        border.color: PaletteCartes.stroke
        AnneauFocus { cible: saisie; cadre: parent; rayon: parent.radius }
        Flickable {
            id: defile
            x: 12; y: 7
            width: parent.width - 24 - envoyer.width - 6
            height: parent.height - 14
            contentHeight: saisie.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            TextArea.flickable: TextArea {
                id: saisie
                objectName: "champChat"
                text: vue.modele.champ
                placeholderText: vue.modele.invite
                placeholderTextColor: PaletteCartes.textFaint
                color: PaletteCartes.textPrimary
                font.pixelSize: 14
                wrapMode: TextEdit.Wrap
                enabled: vue.modele.peutSaisir
                padding: 0
                background: null
                Accessible.name: OutilsCartes.texte("Votre demande à Ridaru")
                onTextChanged: if (text !== vue.modele.champ) vue.modele.champ = text
                // Return and keypad Enter send; with Shift they make a line.
                Keys.onPressed: (evenement) => {
                    if (evenement.key !== Qt.Key_Return && evenement.key !== Qt.Key_Enter)
                        return
                    evenement.accepted = true
                    if (evenement.modifiers & Qt.ShiftModifier) {
                        vue.modele.sautDeLigne()
                        saisie.cursorPosition = saisie.length
                    } else {
                        vue.modele.envoyer()
                    }
                }
            }
        }
        Symbole {
            id: envoyer
            objectName: "envoyerChat"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            nom: "arrow.up.circle.fill"
            taille: 22
            font.weight: Font.DemiBold
            color: vue.modele.peutEnvoyer ? vue.accent : PaletteCartes.textFaint
            ZoneBouton {
                anchors.fill: parent
                enabled: vue.modele.peutEnvoyer
                rayonAnneau: 11
                Accessible.name: OutilsCartes.texte("Envoyer la demande")
                onActionne: vue.modele.envoyer()
            }
        }
    }
}
