import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes

// One tool call's result: the call's title and time, the result in a sentence once it is
// written ("Je lis la réponse…" until then), and on request the raw text, which scrolls inside
// the card and can be selected.
CardChrome {
    id: carte
    property EnvironnementCarte env
    property string titre
    property string heure
    property string toolQualified
    property string texte
    property string resume
    property bool lu: false // the summary has arrived
    property size taille: Qt.size(380, 150)
    property bool actif: false
    property bool agrandie: false
    property bool epinglee: false
    property bool showDetail: false
    signal close()
    signal agrandir()
    signal epingler()
    signal focusDemande()

    objectName: "carteResultatOutil"
    accent: PaletteCartes.danger
    avecAccent: true
    largeur: taille.width
    height: taille.height
    glow: false
    cornerRadius: 14

    Item {
        anchors.fill: parent
        clip: true
        EnTeteNoeud {
            id: entete
            width: parent.width
            env: carte.env
            symbole: "bolt.fill"
            accent: PaletteCartes.danger
            infobulle: OutilsCartes.texte("Résultat d'outil")
            titreTexte: carte.titre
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
        Column {
            id: haut
            anchors.top: entete.bottom
            width: parent.width
            // The summary grows to fit: it is never cut.
            Text {
                id: texteResume
                objectName: "resumeResultat"
                visible: carte.lu
                width: parent.width
                leftPadding: 14; rightPadding: 14; topPadding: 12; bottomPadding: 12
                text: carte.resume
                color: PaletteCartes.textPrimary
                font.pointSize: PaletteCartes.pt(13.5)
                font.weight: Font.DemiBold
                // 3 points between lines.
                lineHeightMode: Text.FixedHeight
                lineHeight: interligne.lineSpacing + 3
                FontMetrics { id: interligne; font: texteResume.font }
                wrapMode: Text.Wrap
            }
            Row {
                objectName: "lectureResultat"
                visible: !carte.lu
                leftPadding: 14; rightPadding: 14; topPadding: 12; bottomPadding: 12
                spacing: 6
                BusyIndicator {
                    width: 16; height: 16
                    running: visible
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: OutilsCartes.texte("Je lis la réponse…")
                    color: PaletteCartes.textFaint
                    font.pointSize: PaletteCartes.pt(11.5)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Item {
                width: parent.width
                height: bascule.implicitHeight + (carte.showDetail ? 4 : 12)
                Behavior on height { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
                Row {
                    id: bascule
                    objectName: "basculeDetail"
                    x: 14
                    spacing: 5
                    Symbole {
                        nom: carte.showDetail ? "chevron.down" : "chevron.right"
                        taille: 8; font.bold: true
                        color: PaletteCartes.textFaint
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: carte.showDetail ? OutilsCartes.texte("Masquer le détail") : OutilsCartes.texte("Détail technique")
                        color: PaletteCartes.textFaint
                        font.pointSize: PaletteCartes.pt(10)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                ZoneBouton {
                    anchors.fill: bascule
                    anchors.margins: -4
                    cursorShape: Qt.PointingHandCursor
                    Accessible.name: carte.showDetail ? OutilsCartes.texte("Masquer le détail") : OutilsCartes.texte("Détail technique")
                    onActionne: carte.showDetail = !carte.showDetail
                }
            }
        }
        Flickable {
            objectName: "detailResultat"
            visible: carte.showDetail
            opacity: carte.showDetail ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
            anchors.top: haut.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentWidth: width
            contentHeight: detail.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Column {
                id: detail
                width: parent.width
                leftPadding: 14; rightPadding: 14; topPadding: 10; bottomPadding: 10
                spacing: 6
                TextEdit {
                    width: parent.width - 28
                    readOnly: true
                    selectByMouse: true
                    text: carte.toolQualified
                    color: PaletteCartes.textFaint
                    font: PaletteCartes.mono(10, Font.DemiBold, PaletteCartes.zenT)
                    wrapMode: TextEdit.Wrap
                }
                TextEdit {
                    objectName: "texteResultat"
                    width: parent.width - 28
                    readOnly: true
                    selectByMouse: true
                    text: carte.texte
                    color: Qt.rgba(PaletteCartes.textPrimary.r, PaletteCartes.textPrimary.g, PaletteCartes.textPrimary.b, 0.85)
                    font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                    wrapMode: TextEdit.Wrap
                }
            }
        }
    }
    HoverLift { carte: carte }
}
