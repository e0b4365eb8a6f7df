import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Canvas
import Wexmoor.Fenetres
import Wexmoor.Terminaux
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/terminals"
import "qrc:/wexmoor/transcripts"
import "qrc:/wexmoor/windows"

// A terminal window card: in front, the node header with the session's controls over the
// live terminal (or its end panel, or the conversation); behind, the session's summary sheet.
// Both faces stay mounted, so turning the card never stops or clears the terminal.
Item {
    id: carte
    required property QtObject app
    required property string sessionId
    property EnvironnementCarte env
    property NoeudVue vue
    property bool paused: false
    readonly property alias modele: modele
    readonly property bool active: vue ? vue.actif : false
    readonly property bool gele: env ? env.gelDuRegard : false

    objectName: "fenetreTerminal"

    // The live terminal paints every pixel of the body: while it shows, at rest and at full
    // opacity, the card's shadow is not drawn under it. The front face gives the body's top.
    property real hautCorps: 0
    readonly property real opaciteVue: {
        let o = 1
        for (let p = carte; p; p = p.parent)
            o *= p.opacity
        return o
    }
    readonly property bool corpsCouvre: hautCorps > 0 && opaciteVue === 1 && faces.auRepos
        && Math.abs(faces.angle % 360) < 0.01 && faces.partConversation === 0 && !modele.flipped
        && !modele.chat && modele.corps === "terminal" && !!modele.surface
        && !(carte.env && carte.env.surfaceEscamotee)
    CarteTerminalVue { id: modele; app: carte.app; sessionId: carte.sessionId }

    Accessible.role: Accessible.Grouping
    Accessible.name: modele.etiquette

    CardChrome {
        anchors.fill: parent
        accent: PaletteCartes.stroke
        cornerRadius: 14
        translucide: true
        sansCadre: true
        avecCache: true
        // The header's band, when opaque, hides it too; its rule lets it through.
        caches: !carte.corpsCouvre ? []
                : PaletteCartes.cardFill.a < 1 ? [Qt.rect(0, carte.hautCorps, carte.width, carte.height - carte.hautCorps)]
                : [Qt.rect(0, 0, carte.width, carte.hautCorps - 1),
                   Qt.rect(0, carte.hautCorps, carte.width, carte.height - carte.hautCorps)]

        FacesCarteTerminal {
            id: faces
            objectName: "facesTerminal"
            anchors.fill: parent
            // At rest in front with its live terminal, nothing reaches past the card; unclipped,
            // the headers of all the cards draw together.
            clip: !carte.corpsCouvre
            retournee: modele.flipped
            conversation: modele.chat
            animation: OutilsCartes.mouvementReduit() ? "" : modele.animation
            faceTerminal: recto
            faceConversation: rectoChat
            faceDos: verso
        }
    }
    LiseretDuRegard {
        anchors.fill: parent
        visible: carte.active
        actif: carte.active
        accent: modele.teinte
    }
    CometeDeTravail {
        anchors.fill: parent
        actif: modele.comete
        accent: modele.teinte
        adressee: carte.env ? carte.env.adressee : false
        paused: carte.paused
        gele: carte.gele
    }
    // Over everything, the target of files dropped on the card.
    CibleDepot {
        anchors.fill: parent
        teinte: modele.teinte
        mouvementReduit: OutilsCartes.mouvementReduit()
        onDeposer: urls => modele.deposer(urls)
    }

    // The front: the header over the live terminal (or its end panel), or over the
    // conversation read from the agent's transcript.
    component Face: Column {
        id: colonne
        property bool chat: false
        spacing: 0
        Accessible.ignored: modele.flipped
        EnTeteNoeud {
            id: entete
            width: colonne.width
            env: carte.env
            symbole: modele.symbole
            marque: modele.marque
            accent: modele.teinte
            infobulle: modele.infobulle
            detail: modele.detail
            titreTexte: modele.nom
            resume: modele.resume
            etat: modele.etat
            paused: carte.paused
            actif: carte.active
            agrandie: carte.vue ? carte.vue.agrandie : false
            epinglee: carte.vue ? carte.vue.epinglee : false
            avecAgrandir: true
            avecEpingler: true
            avecFermer: true
            onAgrandir: if (carte.vue) carte.vue.agrandir()
            onEpingler: if (carte.vue) carte.vue.basculerEpingle()
            onFermer: modele.fermer(OutilsFenetres.ctrlTenu())
            onFocusDemande: modele.focus()
            nom: Component { NomTerminal { modele: carte.modele } }
            extra: Component { ControlesTerminal { modele: carte.modele } }
        }
        Binding {
            target: carte
            property: "hautCorps"
            value: entete.height + 1
            when: !colonne.chat
        }
        Rectangle {
            width: colonne.width
            height: 1
            color: PaletteCartes.stroke
        }
        Item {
            objectName: colonne.chat ? "corpsChat" : "corpsTerminal"
            width: colonne.width
            height: Math.max(0, colonne.height - entete.height - 1)
            Loader {
                objectName: colonne.chat ? "faceChat" : ""
                anchors.fill: parent
                sourceComponent: colonne.chat ? faceChat : (modele.corps === "terminal" ? hote : fin)
            }
            // Texts held back from the terminal: how many, the start of the oldest, why. In the
            // top corner, where a terminal's lines seldom reach (an ended tool holds none).
            Rectangle {
                id: pastilleAttente
                objectName: colonne.chat ? "" : "pastilleAttente"
                visible: modele.attente !== ""
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 6
                width: Math.max(0, Math.min(parent.width - 12, texteAttente.implicitWidth + 41))
                height: 22
                radius: 11
                color: PaletteCartes.bg
                border.width: 1
                border.color: modele.teinte
                Symbole {
                    id: horlogeAttente
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    nom: "clock"
                    taille: 11
                    color: modele.teinte
                }
                Text {
                    id: texteAttente
                    objectName: colonne.chat ? "" : "texteAttente"
                    anchors.left: parent.left
                    anchors.leftMargin: 25
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: modele.attente
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 11
                    color: PaletteCartes.textPrimary
                }
                Accessible.role: Accessible.StaticText
                Accessible.name: modele.attente
                Accessible.description: modele.attenteAide
                HoverHandler { id: survolAttente }
                ToolTip.visible: survolAttente.hovered && modele.attente !== ""
                ToolTip.text: modele.attenteAide
            }
        }
    }

    Component {
        id: recto
        Face {}
    }

    // Mounted only while the conversation shows or fades.
    Component {
        id: rectoChat
        Loader {
            active: modele.chat || faces.partConversation > 0
            sourceComponent: Component { Face { chat: true } }
        }
    }

    // The live terminal, at the body's size; once its tool has ended, its last screen with how
    // it ended in the top corner, where a terminal's lines seldom reach.
    Component {
        id: hote
        Item {
            VueTerminal {
                objectName: "vueTerminal"
                anchors.fill: parent
                surface: modele.surface
                escamotee: carte.env ? carte.env.surfaceEscamotee : false
            }
            Rectangle {
                objectName: "pastilleFin"
                visible: modele.fin !== ""
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 6
                width: ligneFin.implicitWidth + 16
                height: 22
                radius: 11
                color: PaletteCartes.bg
                border.width: 1
                border.color: PaletteCartes.stroke
                Row {
                    id: ligneFin
                    anchors.centerIn: parent
                    spacing: 6
                    Symbole {
                        anchors.verticalCenter: parent.verticalCenter
                        nom: "power"
                        taille: 11
                        color: PaletteCartes.textDim
                    }
                    Text {
                        objectName: "libelleFin"
                        anchors.verticalCenter: parent.verticalCenter
                        text: modele.fin
                        font: PaletteCartes.mono(11, Font.Normal, PaletteCartes.zenT)
                        color: PaletteCartes.textPrimary
                    }
                }
            }
        }
    }

    // The process is not started yet, or never could be.
    Component {
        id: fin
        Rectangle {
            objectName: "panneauFin"
            color: PaletteCartes.bg
            Column {
                anchors.centerIn: parent
                spacing: 8
                Symbole {
                    anchors.horizontalCenter: parent.horizontalCenter
                    nom: "power"
                    taille: 13
                    color: PaletteCartes.textFaint
                }
                Text {
                    objectName: "libelleVie"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modele.libelleVie
                    font: PaletteCartes.mono(11, Font.Normal, PaletteCartes.zenT)
                    color: PaletteCartes.textDim
                }
            }
        }
    }

    // The conversation read from the agent's own transcript.
    Component {
        id: faceChat
        CorpsJournal {
            conversation: modele.conversation
            demande: modele.demande
            onRepondre: idChoix => modele.repondre(idChoix)
        }
    }

    Component {
        id: verso
        VersoTerminal {
            modele: carte.modele
            paused: carte.paused
            gele: carte.gele
            Accessible.ignored: !carte.modele.flipped
        }
    }
}
