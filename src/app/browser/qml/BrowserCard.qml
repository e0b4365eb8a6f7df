import QtQuick
import QtQuick.Controls
import QtWebEngine
import QtWebChannel
import Wexmoor.Cartes
import Wexmoor.Canvas
import Wexmoor.Navigateur
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/canvas"

// The browser tile: the page's title, the navigation row with its address field, the review
// toolbar and the page itself, with the last error under it. Everything it shows is the
// store's; the web view goes with the card and the store keeps the page.
CardChrome {
    id: carte
    required property QtObject app
    required property EnvironnementCarte env
    required property NoeudVue vue
    readonly property var store: lien.store
    readonly property color teinte: Qt.rgba(0.36, 0.62, 1.0, 1)
    readonly property color teinteRevue: Qt.rgba(1.0, 0.62, 0.24, 1)

    function noter() {
        carte.store.addReviewNote(carte.brouillon)
        carte.brouillon = ""
    }

    objectName: "browserCard"
    accent: carte.teinte
    avecAccent: true
    largeur: vue.taille.width
    height: vue.taille.height
    cornerRadius: 14
    sansCadre: true

    property string brouillon: ""
    // The page's developer tools, docked beside it.
    property bool inspecteurOuvert: false

    VueNavigateur {
        id: lien
        app: carte.app
        vue: chargeurPage.item
        canal: canal
    }
    WebChannel { id: canal }

    Item {
        anchors.fill: parent
        clip: true

        EnTeteNoeud {
            id: entete
            width: parent.width
            env: carte.env
            symbole: "globe"
            accent: carte.teinte
            infobulle: OutilsCartes.texte("Navigateur")
            titreTexte: carte.store.pageTitle !== "" ? carte.store.pageTitle : OutilsCartes.texte("Navigateur")
            actif: carte.vue.actif
            agrandie: carte.vue.agrandie
            avecFermer: true
            extra: boutonsTuile
            onFermer: lien.fermer()
            onFocusDemande: carte.vue.focus()
        }
        // The tile's own maximise button, after what the header says of its state.
        Component {
            id: boutonsTuile
            Row {
                spacing: 6
                Loader {
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: carte.store.isLoading ? chargement : null
                }
                BoutonAgrandirTuile {
                    anchors.verticalCenter: parent.verticalCenter
                    agrandie: carte.vue.agrandie
                    onAction: carte.vue.agrandir()
                }
            }
        }
        Component {
            id: chargement
            BusyIndicator { width: 16; height: 16; running: true }
        }

        Row {
            id: navigation
            objectName: "navigationNavigateur"
            anchors.top: entete.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.topMargin: 8
            height: 28
            spacing: 6
            BoutonNav {
                objectName: "navPrecedent"
                anchors.verticalCenter: parent.verticalCenter
                symbole: "chevron.left"
                libelle: OutilsCartes.texte("Précédent")
                actif: carte.store.canGoBack
                onAction: carte.store.goBack()
            }
            BoutonNav {
                objectName: "navSuivant"
                anchors.verticalCenter: parent.verticalCenter
                symbole: "chevron.right"
                libelle: OutilsCartes.texte("Suivant")
                actif: carte.store.canGoForward
                onAction: carte.store.goForward()
            }
            BoutonNav {
                objectName: "navRecharger"
                anchors.verticalCenter: parent.verticalCenter
                symbole: "arrow.clockwise"
                libelle: OutilsCartes.texte("Recharger")
                onAction: carte.store.reload()
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: navigation.width - 3 * 28 - 3 * 26 - 6
                height: 24
                radius: 8
                color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.6)
                border.color: PaletteCartes.stroke
                border.width: 1
                AnneauFocus { cible: adresse; cadre: parent; rayon: 8 }
                TextInput {
                    id: adresse
                    objectName: "adresseNavigateur"
                    activeFocusOnTab: visible
                    Accessible.name: OutilsCartes.texte("Adresse…")
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    verticalAlignment: TextInput.AlignVCenter
                    clip: true
                    color: PaletteCartes.textPrimary
                    font.pixelSize: 11
                    text: carte.store.urlField
                    onTextEdited: carte.store.urlField = text
                    onAccepted: carte.store.loadFromField()
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: adresse.text === ""
                        text: OutilsCartes.texte("Adresse…")
                        color: PaletteCartes.textFaint
                        font.pixelSize: 11
                    }
                }
            }
            BoutonChrome {
                anchors.verticalCenter: parent.verticalCenter
                symbole: "trash"
                libelle: OutilsCartes.texte("Effacer les données de ce site (cookies, sessions) et recharger — pour un login qui boucle")
                onAction: carte.store.clearSiteData()
            }
            BoutonChrome {
                objectName: "boutonInspecteur"
                anchors.verticalCenter: parent.verticalCenter
                symbole: "chevron.left.forwardslash.chevron.right"
                libelle: OutilsCartes.texte("Inspecter la page (outils de développement)")
                enabled: lien.moteurPermis
                opacity: enabled ? 1 : 0.4
                onAction: carte.inspecteurOuvert = !carte.inspecteurOuvert
            }
            BoutonChrome {
                anchors.verticalCenter: parent.verticalCenter
                symbole: "arrow.up.forward.app"
                libelle: OutilsCartes.texte("Ouvrir dans le navigateur externe")
                onAction: carte.store.openExternal()
            }
        }

        Rectangle {
            id: revue
            objectName: "revueNavigateur"
            anchors.top: navigation.bottom
            anchors.topMargin: 6
            width: parent.width
            height: colonneRevue.implicitHeight + 14
            color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.55)
            Column {
                id: colonneRevue
                x: 10
                y: 7
                width: parent.width - 20
                spacing: 7
                Row {
                    width: parent.width
                    spacing: 8
                    BoutonPoussoir {
                        id: boutonRevue
                        objectName: "boutonRevue"
                        text: OutilsCartes.texte("Revue")
                        font.pixelSize: 11
                        palette.button: carte.store.reviewMode ? Qt.rgba(1.0, 0.62, 0.24, 1) : PaletteCartes.cardFillHi
                        // The highlighter, then the word.
                        contentItem: Row {
                            spacing: 5
                            Symbole {
                                anchors.verticalCenter: parent.verticalCenter
                                nom: "highlighter"
                                taille: 10
                                color: boutonRevue.palette.buttonText
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: boutonRevue.text
                                font: boutonRevue.font
                                color: boutonRevue.palette.buttonText
                            }
                        }
                        onClicked: carte.store.setReviewMode(!carte.store.reviewMode)
                    }
                    Text {
                        objectName: "cibleRevue"
                        visible: carte.store.reviewMode
                        anchors.verticalCenter: boutonRevue.verticalCenter
                        width: parent.width - boutonRevue.width - effacer.width - 24
                        text: carte.store.avecCible ? OutilsCartes.textef("Cible : %@", [carte.store.cibleRevue])
                                                    : OutilsCartes.texte("Cliquez un élément à commenter")
                        color: carte.store.avecCible ? PaletteCartes.textPrimary : PaletteCartes.textFaint
                        font.pixelSize: 10
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                    Text {
                        id: effacer
                        visible: carte.store.listeRevue !== ""
                        anchors.verticalCenter: boutonRevue.verticalCenter
                        text: OutilsCartes.texte("Effacer")
                        color: PaletteCartes.textDim
                        font.pixelSize: 10
                        ZoneBouton {
                            anchors.fill: parent
                            Accessible.name: effacer.text
                            onActionne: carte.store.clearReview()
                        }
                    }
                }
                Row {
                    visible: carte.store.reviewMode && carte.store.avecCible
                    width: parent.width
                    spacing: 6
                    Rectangle {
                        width: parent.width - ajouter.width - 6
                        height: 26
                        radius: 7
                        color: PaletteCartes.cardFill
                        AnneauFocus { cible: remarque; cadre: parent; rayon: 7 }
                        TextInput {
                            id: remarque
                            objectName: "remarqueRevue"
                            activeFocusOnTab: visible
                            Accessible.name: OutilsCartes.texte("Votre remarque…")
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            verticalAlignment: TextInput.AlignVCenter
                            color: PaletteCartes.textPrimary
                            font.pixelSize: 12
                            clip: true
                            text: carte.brouillon
                            onTextEdited: carte.brouillon = text
                            onAccepted: carte.noter()
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: remarque.text === ""
                                text: OutilsCartes.texte("Votre remarque…")
                                color: PaletteCartes.textFaint
                                font.pixelSize: 12
                            }
                        }
                    }
                    BoutonPoussoir {
                        id: ajouter
                        text: OutilsCartes.texte("Ajouter")
                        font.pixelSize: 11
                        onClicked: carte.noter()
                    }
                }
                Text {
                    objectName: "listeRevue"
                    visible: carte.store.listeRevue !== ""
                    width: parent.width
                    text: carte.store.listeRevue
                    font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                    color: PaletteCartes.textDim
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                BoutonPoussoir {
                    visible: carte.store.listeRevue !== ""
                    text: OutilsCartes.texte("Envoyer la revue à l'agent")
                    font.pixelSize: 11
                    onClicked: lien.envoyerRevue()
                }
            }
        }

        Rectangle {
            id: separation
            anchors.top: revue.bottom
            width: parent.width
            height: 1
            color: PaletteCartes.stroke
        }

        // The page; the engine does not start where it would end the cockpit.
        Loader {
            id: chargeurPage
            anchors.top: separation.bottom
            anchors.left: parent.left
            anchors.right: chargeurInspecteur.active ? chargeurInspecteur.left : parent.right
            anchors.bottom: erreur.visible ? erreur.top : parent.bottom
            anchors.margins: 8
            active: lien.moteurPermis
            sourceComponent: Component {
                WebEngineView {
                    id: page
                    objectName: "pageNavigateur"
                    // Escape inside the page gives the keyboard back to the address field.
                    property Item retourDuClavier: adresse
                    profile: lien.profil
                    settings.localContentCanAccessFileUrls: false
                    settings.localContentCanAccessRemoteUrls: false
                    settings.playbackRequiresUserGesture: true
                    settings.javascriptEnabled: lien.scriptsPermis
                    onNavigationRequested: (demande) => lien.navigation(demande.url)
                    webChannel: canal
                    webChannelWorld: WebEngineScript.ApplicationWorld
                    onLoadingChanged: (info) => lien.chargement(info.status, info.url, info.errorCode, info.errorString,
                                                                info.errorDomain)
                    onUrlChanged: lien.adresseChangee(url)
                    // A new window loads here, in place.
                    onNewWindowRequested: (demande) => lien.nouvelleFenetre(demande.requestedUrl)
                    onRenderProcessTerminated: (statut, code) => lien.processusTermine(statut, code)
                    devToolsView: chargeurInspecteur.item
                    Connections {
                        target: lien
                        function onEvaluation(jeton, script) {
                            page.runJavaScript(script, WebEngineScript.ApplicationWorld,
                                               (valeur) => lien.resultat(jeton, valeur))
                        }
                    }
                }
            }
        }

        // The developer tools, docked at the right of the page as a browser docks them; they
        // go with the card, and the same button puts them away.
        Rectangle {
            id: separationInspecteur
            visible: chargeurInspecteur.active
            anchors.top: chargeurPage.top
            anchors.bottom: chargeurPage.bottom
            anchors.left: chargeurPage.right
            anchors.leftMargin: 4
            width: 1
            color: PaletteCartes.stroke
        }
        Loader {
            id: chargeurInspecteur
            objectName: "inspecteurNavigateur"
            anchors.top: separation.bottom
            anchors.right: parent.right
            anchors.bottom: erreur.visible ? erreur.top : parent.bottom
            anchors.margins: 8
            width: active ? Math.max(320, Math.round(parent.width * 0.45)) : 0
            active: lien.moteurPermis && carte.inspecteurOuvert && chargeurPage.item !== null
            sourceComponent: WebEngineView {
                objectName: "outilsNavigateur"
                profile: lien.profil
                // Their own close button.
                onWindowCloseRequested: carte.inspecteurOuvert = false
            }
        }

        Text {
            id: erreur
            objectName: "erreurNavigateur"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.bottomMargin: 6
            visible: carte.store.lastError !== ""
            text: carte.store.lastError
            color: PaletteCartes.danger
            font.pixelSize: 10
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    // The gaze border, in the tile's accent while it has the user's attention.
    LiseretDuRegard {
        anchors.fill: parent
        actif: carte.vue.actif
        accent: carte.teinte
        cornerRadius: 14
    }
}
