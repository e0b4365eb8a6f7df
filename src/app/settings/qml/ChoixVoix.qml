import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// A pop-up list of { valeur, libelle }, showing `selection`; a pick asks through `choisi`.
ComboBox {
    id: liste
    property var choix: []
    property var selection
    signal choisi(var valeur)
    model: choix
    textRole: "libelle"
    valueRole: "valeur"
    font.pixelSize: 11
    AnneauFocus { rayon: 2 }
    currentIndex: {
        for (let i = 0; i < choix.length; ++i)
            if (choix[i].valeur === selection)
                return i
        return -1
    }
    onActivated: function (index) {
        const voulu = choix[index].valeur
        currentIndex = Qt.binding(function () {
            for (let i = 0; i < liste.choix.length; ++i)
                if (liste.choix[i].valeur === liste.selection)
                    return i
            return -1
        })
        liste.choisi(voulu)
    }
}
