import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// A post-it of the canvas: the shared header with the note's symbol, "Note" and its time,
// and the note's text below, scrolling inside the card when it is long.
CardChrome {
    id: carte
    property EnvironnementCarte env
    property string texte
    property string heure
    property size taille: Qt.size(300, 200)
    property bool actif: false
    property bool agrandie: false
    property bool epinglee: false
    property bool avecAgrandir: true
    property bool avecEpingler: true
    signal close()
    signal agrandir()
    signal epingler()
    signal focusDemande()

    objectName: "noteCard"
    accent: OutilsCartes.accentNote
    avecAccent: true
    largeur: taille.width
    height: taille.height
    cornerRadius: 14

    Item {
        anchors.fill: parent
        clip: true
        EnTeteNoeud {
            id: entete
            width: parent.width
            env: carte.env
            symbole: "note.text"
            accent: OutilsCartes.accentNote
            infobulle: OutilsCartes.texte("Post-it dicté")
            titreTexte: OutilsCartes.texte("Note")
            detail: carte.heure
            actif: carte.actif
            agrandie: carte.agrandie
            epinglee: carte.epinglee
            avecAgrandir: carte.avecAgrandir
            avecEpingler: carte.avecEpingler
            avecFermer: true
            onAgrandir: carte.agrandir()
            onEpingler: carte.epingler()
            onFermer: carte.close()
            onFocusDemande: carte.focusDemande()
        }
        Flickable {
            anchors.top: entete.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 14
            contentWidth: width
            contentHeight: corps.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Text {
                id: corps
                objectName: "texteNote"
                width: parent.width
                text: carte.texte
                color: PaletteCartes.textPrimary
                font.pointSize: PaletteCartes.pt(12.5)
                wrapMode: Text.Wrap
            }
        }
    }
    HoverLift { carte: carte }
}
