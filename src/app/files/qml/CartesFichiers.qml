import QtQuick
import Wexmoor.Cartes
import Wexmoor.Canvas
import Wexmoor.Fichiers
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/aviary"

// The file previews pinned on the canvas: each a card with its node header, a rule and the
// preview, which offers only to open the file and to copy its path. A card closed fades out
// where it stood, as it was, with an ease-out (at once with reduced motion).
Repeater {
    id: cartes
    required property QtObject app
    readonly property ModeleCartesFichiers modele: ModeleCartesFichiers { app: cartes.app }

    // The cards of the store, in their order, and the closed ones while they fade.
    model: ListModel { id: montrees }
    function suivre() {
        const ids = modele.ids
        for (let i = montrees.count - 1; i >= 0; --i) {
            const m = montrees.get(i)
            if (m.partante || ids.includes(m.ident))
                continue
            if (OutilsCartes.reduit)
                montrees.remove(i)
            else
                montrees.setProperty(i, "partante", true)
        }
        const la = []
        for (let i = 0; i < montrees.count; ++i)
            la.push(montrees.get(i).ident)
        for (const id of ids)
            if (!la.includes(id))
                montrees.append({ ident: id, partante: false })
    }
    function retirer(id) {
        for (let i = 0; i < montrees.count; ++i)
            if (montrees.get(i).ident === id) {
                montrees.remove(i)
                return
            }
    }
    Component.onCompleted: suivre()
    readonly property Connections suiviModele: Connections {
        target: cartes.modele
        function onChange() { cartes.suivre() }
    }

    delegate: DraggableCard {
        id: carte
        required property string ident
        required property bool partante
        // What the card shows, and where: kept as they were while it fades out.
        property var fiche: ({})
        property rect cadre
        property size tailleFigee
        property real echelleFigee: 1
        property bool figee: false
        // The agent's colour in force; a card closed keeps the one it showed.
        readonly property color teinte: cartes.modele.teintes[ident] || fiche.teinte || PaletteCartes.orchestrator
        // A card closed reads as empty: it keeps what it showed.
        function lire() {
            const f = cartes.modele.carte(ident)
            if (f.chemin !== undefined)
                fiche = f
        }
        Component.onCompleted: lire()
        Connections {
            target: cartes.modele
            function onChange() { carte.lire() }
        }
        onPartanteChanged: {
            cadre = Qt.rect(x, y, width, height)
            tailleFigee = vue.taille
            echelleFigee = scale
            figee = true
            sortie.start()
        }
        NumberAnimation {
            id: sortie
            target: carte; property: "entreeOpacite"
            to: 0; duration: 180; easing.type: Easing.OutQuad
            onFinished: Qt.callLater(cartes.retirer, carte.ident)
        }
        x: figee ? cadre.x : cx - width / 2
        y: figee ? cadre.y : cy - height / 2
        width: figee ? cadre.width : vue.largeurCadre
        height: figee ? cadre.height : vue.hauteurCadre
        scale: figee ? echelleFigee : vue.echelle * entreeEchelle
        enabled: !partante && !reduite
        app: cartes.app
        noeudId: ident
        Item {
            objectName: "carteFichier." + carte.ident
            width: carte.figee ? carte.tailleFigee.width : carte.vue.taille.width
            height: carte.figee ? carte.tailleFigee.height : carte.vue.taille.height
            Accessible.role: Accessible.Grouping
            Accessible.name: carte.fiche.accessible || ""
            CardChrome {
                objectName: "chromeCarteFichier"
                anchors.fill: parent
                accent: carte.vue.actif ? carte.teinte : PaletteCartes.stroke
                avecAccent: true
                largeur: parent.width
                glow: carte.vue.actif
                cornerRadius: 14
                translucide: true
                Column {
                    anchors.fill: parent
                    clip: true
                    EnTeteNoeud {
                        id: entete
                        width: parent.width
                        env: carte.env
                        symbole: "doc.text.magnifyingglass"
                        accent: carte.teinte
                        infobulle: carte.fiche.infobulle || ""
                        titreTexte: carte.fiche.nom || ""
                        detail: carte.fiche.agent || ""
                        actif: carte.vue.actif
                        agrandie: carte.vue.agrandie
                        epinglee: carte.vue.epinglee
                        avecAgrandir: true
                        avecEpingler: true
                        avecFermer: true
                        onAgrandir: carte.vue.agrandir()
                        onEpingler: carte.vue.basculerEpingle()
                        onFermer: cartes.modele.fermer(carte.ident)
                        onFocusDemande: carte.vue.focus()
                    }
                    Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
                    ApercuFichierVue {
                        objectName: "apercuCarteFichier"
                        width: parent.width
                        height: parent.height - entete.height - 1
                        chemin: carte.fiche.chemin || ""
                        contenu: carte.fiche.contenu
                        accent: carte.teinte
                        avecOuvrir: true
                        avecCopier: true
                        onOuvrir: cartes.modele.ouvrir(carte.ident)
                        onCopierChemin: cartes.modele.copierChemin(carte.ident)
                    }
                }
            }
        }
        Entree { cible: carte; depart: 0.94 }
    }
}
