import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"
import Wexmoor.Atelier
import "qrc:/wexmoor/aviary"

// A few answers turned into one request: the pill sends the filled sentence, and only while
// the answers fill it.
Column {
    id: vue
    property var form: ({})
    property real zenT: PaletteCartes.zenT
    property var texts: ({})
    property var picks: ({})
    readonly property string phrase: OutilsAtelier.remplir(form, texts, picks)
    readonly property bool pret: phrase !== ""
    signal intent(string phrase)

    objectName: "formulaire"
    spacing: 10

    Text {
        visible: (vue.form.title || "") !== ""
        text: vue.form.title || ""
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: PaletteCartes.textPrimary
    }
    ClarifyFieldsEditor {
        width: vue.width
        fields: vue.form.champs || []
        texts: vue.texts
        picks: vue.picks
        accent: PaletteCartes.orchestrator
        onTexteChange: (id, texte) => { const t = Object.assign({}, vue.texts); t[id] = texte; vue.texts = t }
        onChoixChange: (id, rang) => { const p = Object.assign({}, vue.picks); p[id] = rang; vue.picks = p }
    }
    Rectangle {
        id: envoyer
        objectName: "envoyerFormulaire"
        enabled: vue.pret
        width: libelle.implicitWidth + 24
        height: libelle.implicitHeight + 12
        radius: height / 2
        color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b,
                       vue.pret ? (PaletteCartes.zen ? 0.12 : 0.30) : 0.10)
        border.width: 1
        border.color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b,
                              vue.pret ? 0.55 : 0.25)
        Text {
            id: libelle
            anchors.centerIn: parent
            text: vue.form.submitLabel || ""
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: !vue.pret ? PaletteCartes.textFaint : (PaletteCartes.zen ? PaletteCartes.orchestrator : "white")
        }
        ZoneBouton {
            anchors.fill: parent
            enabled: vue.pret
            rayonAnneau: parent.radius
            Accessible.name: vue.form.submitLabel || ""
            onActionne: {
                const p = OutilsAtelier.remplir(vue.form, vue.texts, vue.picks)
                if (p !== "")
                    vue.intent(p)
            }
        }
    }
}
