import QtQuick
import QtQuick.Dialogs
import Wexmoor.Cartes
import Wexmoor.Canvas
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/terminals"
import "qrc:/wexmoor/windows"
import "qrc:/wexmoor/headless"
import "qrc:/wexmoor/missions"
import Wexmoor.Missions
import Wexmoor.Memoire
import Wexmoor.Fond
import Wexmoor.Atelier
import "qrc:/wexmoor/background"
import "qrc:/wexmoor/transcripts"
import "qrc:/wexmoor/forge"
import "qrc:/wexmoor/hermes"
import "qrc:/wexmoor/files"
import "qrc:/wexmoor/aviary"
import "qrc:/wexmoor/workshop"
import "qrc:/wexmoor/browser"
import Wexmoor.Navigateur
import "qrc:/wexmoor/drawing"
import "qrc:/wexmoor/hold"
import Wexmoor.Soute

// The world: every node of the cockpit at its world position, over the star field. Its
// elements come in a fixed order; cards stand at depth 0, windows at the depth the window
// manager gives them.
Item {
    id: monde
    required property QtObject app
    required property ControleurCanvas controleur
    width: 3200
    height: 2200
    // The camera as drawn and the view's size, for the drawings painted at screen sharpness.
    property real camX: 0
    property real camY: 0
    property real camS: 1
    property size vue: Qt.size(0, 0)
    property bool peintLesDessins: true

    // 1. The star field, gone once zen mode has (almost) settled.
    Item {
        objectName: "etoiles"
        visible: monde.controleur.etoilesVisibles
        opacity: monde.controleur.opaciteEtoiles
        Repeater {
            model: monde.controleur.etoiles
            delegate: Rectangle {
                required property var modelData
                x: modelData.x; y: modelData.y
                width: modelData.d; height: modelData.d
                radius: modelData.d / 2
                // The star's opacity in its colour: all the stars then draw in one batch.
                color: Qt.rgba(1, 1, 1, modelData.o)
            }
        }
    }

    // 2. The drawings and their hit boxes, above the cards and under the windows.
    Loader {
        z: 39
        active: monde.peintLesDessins
        sourceComponent: CoucheDessins {
            camX: monde.camX
            camY: monde.camY
            camS: monde.camS
            vue: monde.vue
        }
    }
    // 24. The text being edited, at every zoom.
    EditeurTexteDessin { z: 49 }

    // 3. The stage's backdrop: a tap on it leaves the stage.
    Rectangle {
        objectName: "fondStage"
        visible: monde.app.fenetres.stageId !== ""
        anchors.fill: parent
        z: 39.5
        color: "black"
        opacity: PaletteCartes.zen ? 0.3 : 0.62
        Accessible.ignored: true
        TapHandler { onTapped: monde.controleur.sortirDuStage() }
    }

    // 4. The crew's agent cards, arriving one after the other.
    Repeater {
        model: monde.app.agentFeed
        delegate: Item {
            id: agent
            required property int index
            required property string kind
            required property string status
            required property var logs
            required property string errorRemedy
            NoeudVue { id: presence; app: monde.app; noeudId: "agent." + agent.kind }
            Repeater {
                model: ModeleSorties {
                    source: presence.carteAgentVisible
                    retard: agent.index * 45
                }
                delegate: DraggableCard {
                    id: carte
                    required partant
                    reductible: true
                    app: monde.app
                    noeudId: "agent." + agent.kind
                    AgentCard {
                        env: carte.env
                        kind: agent.kind
                        status: agent.status
                        logs: agent.logs
                        errorRemedy: agent.errorRemedy
                        taille: carte.vue.taille
                        actif: carte.vue.actif
                        agrandie: carte.vue.agrandie
                        epinglee: carte.vue.epinglee
                        onAgrandir: carte.vue.agrandir()
                        onEpingler: carte.vue.basculerEpingle()
                        onFocusDemande: carte.vue.focus()
                        attention: monde.controleur.attentionsAgents[agent.kind] || "repos"
                        avecStop: true
                        onStop: monde.controleur.arreterAgent(agent.kind)
                    }
                    Entree { cible: carte; depart: 0.92; retard: agent.index * 45 }
                }
            }
        }
    }

    // 10. The notes. A session may hold thousands: only those in or near the view have a card,
    // or a light face at the lower zoom tiers, made a few per slice of the GUI thread, the nearest the middle
    // of the view first, so the cockpit answers and draws from the start, behind the welcome
    // and after it, and a note costs what it shows.
    ChantierCartes {
        id: chantier
        monde: monde
        geo: monde.app.geo
        echelle: monde.camS
        vu: monde.camS > 0 ? Qt.rect(-monde.camX / monde.camS, -monde.camY / monde.camS,
                                     monde.vue.width / monde.camS, monde.vue.height / monde.camS)
                           : Qt.rect(0, 0, 0, 0)
    }
    Repeater {
        id: notes
        model: ModeleSorties { source: monde.controleur.notes; cle: "noteId" }
        // The rows run from the oldest note to the newest, so that a new note is a row added at
        // the end and no other delegate is renumbered; the newest is still drawn first, under
        // the older ones, as the list puts it.
        onItemAdded: (index, item) => {
            if (index > 0 && itemAt(index - 1)) {
                chantier.empiler(item, itemAt(index - 1), true)
                return
            }
            for (let j = index + 1; j < count; ++j)
                if (itemAt(j)) {
                    chantier.empiler(item, itemAt(j), false)
                    return
                }
        }
        // Notes moved in the list are drawn in its new order.
        readonly property Connections suiviDesDeplacements: Connections {
            target: notes.model
            function onOrdreChange() {
                for (let i = 1; i < notes.count; ++i)
                    if (notes.itemAt(i) && notes.itemAt(i - 1))
                        chantier.empiler(notes.itemAt(i), notes.itemAt(i - 1), true)
            }
        }
        delegate: Loader {
            id: note
            required property string noteId
            required property string texte
            required property string heure
            required property bool partant
            // Set by the builder: "" (nothing), "vignette", "pastille" or "carte"; a face is
            // placed and sized by the builder, at its node's rectangle.
            property string forme: ""
            // A note that leaves keeps its card while it fades, whatever the builder decides
            // for a node no longer laid out.
            property string formeGardee: ""
            property bool fige: false
            onPartantChanged: {
                formeGardee = forme
                fige = partant
            }
            // Its light faces come without a transition and go at once.
            readonly property string formeVue: !fige ? forme : formeGardee === "carte" ? "carte" : ""
            active: formeVue !== ""
            sourceComponent: formeVue === "carte" ? carteNote : formeVue === "vignette" ? vignetteNote : pastilleNote
            Component.onCompleted: chantier.inscrire(note, "note." + noteId)
            Component {
                id: carteNote
                DraggableCard {
                    id: carte
                    partant: note.partant
                    reductible: true
                    app: monde.app
                    noeudId: "note." + note.noteId
                    NoteCard {
                        env: carte.env
                        texte: note.texte
                        heure: note.heure
                        taille: carte.vue.taille
                        actif: carte.vue.actif
                        agrandie: carte.vue.agrandie
                        epinglee: carte.vue.epinglee
                        onClose: monde.controleur.fermerNote(note.noteId)
                        onAgrandir: carte.vue.agrandir()
                        onEpingler: carte.vue.basculerEpingle()
                        onFocusDemande: carte.vue.focus()
                    }
                    Entree { cible: carte; depart: 0.9 }
                }
            }
            // A card's own faces at the lower zoom tiers, its thumbnail and its pill, alone.
            readonly property var signet: ({ symbole: "note.text", accent: OutilsCartes.accentNote,
                                             titre: OutilsCartes.texte("Note"), detail: note.heure,
                                             resume: "", etat: "" })
            Component {
                id: vignetteNote
                VignetteNoeud {
                    objectName: "face.note." + note.noteId
                    signet: note.signet
                    TapHandler {
                        onSingleTapped: monde.controleur.tapNoeud("note." + note.noteId, false)
                        onDoubleTapped: monde.controleur.tapNoeud("note." + note.noteId, true)
                    }
                }
            }
            Component {
                id: pastilleNote
                PastilleNoeud {
                    objectName: "face.note." + note.noteId
                    signet: note.signet
                    TapHandler {
                        onSingleTapped: monde.controleur.tapNoeud("note." + note.noteId, false)
                        onDoubleTapped: monde.controleur.tapNoeud("note." + note.noteId, true)
                    }
                }
            }
        }
    }

    // 10b. The results of the tool calls, newest first.
    Repeater {
        model: ModeleSorties { source: monde.app.mcpCockpit.toolResults; cle: "cardId" }
        delegate: DraggableCard {
            id: carteOutil
            required partant
            reductible: true
            required property string cardId
            required property string titre
            required property string heure
            required property string toolQualified
            required property string text
            required property string summary
            required property bool lu
            app: monde.app
            noeudId: "tool." + cardId
            ToolResultCard {
                env: carteOutil.env
                titre: carteOutil.titre
                heure: carteOutil.heure
                toolQualified: carteOutil.toolQualified
                texte: carteOutil.text
                resume: carteOutil.summary
                lu: carteOutil.lu
                taille: carteOutil.vue.taille
                actif: carteOutil.vue.actif
                agrandie: carteOutil.vue.agrandie
                epinglee: carteOutil.vue.epinglee
                onClose: monde.app.mcpCockpit.fermerResultat(carteOutil.cardId)
                onAgrandir: carteOutil.vue.agrandir()
                onEpingler: carteOutil.vue.basculerEpingle()
                onFocusDemande: carteOutil.vue.focus()
            }
            Entree { cible: carteOutil; depart: 0.9 }
        }
    }

    // 10c. The memory cards, newest first, with the lessons and skills they list.
    ModeleCartesMemoire { id: memoire; app: monde.app }
    Repeater {
        model: ModeleSorties { source: memoire.cartes; cle: "cardId" }
        delegate: DraggableCard {
            id: carteMemoire
            required partant
            reductible: true
            required property string cardId
            required property string query
            required property string heure
            required property var hits
            required property string quiSait
            app: monde.app
            noeudId: "mem." + cardId
            MemoireCard {
                env: carteMemoire.env
                query: carteMemoire.query
                heure: carteMemoire.heure
                hits: carteMemoire.hits
                quiSait: carteMemoire.quiSait
                lecons: memoire.lecons
                skills: memoire.skills
                basculerEdition: memoire.basculerEdition
                taille: carteMemoire.vue.taille
                actif: carteMemoire.vue.actif
                agrandie: carteMemoire.vue.agrandie
                epinglee: carteMemoire.vue.epinglee
                onReinject: (rang) => memoire.reinjecter(carteMemoire.cardId, rang)
                onStale: (rang) => memoire.perimee(carteMemoire.cardId, rang)
                onEditerFiche: (rang, texte) => memoire.editerFiche(carteMemoire.cardId, rang, texte)
                onEditerLecon: (id, texte) => memoire.editerLecon(id, texte)
                onBasculerSkill: (id) => memoire.basculerSkill(id)
                onClose: memoire.fermer(carteMemoire.cardId)
                onAgrandir: carteMemoire.vue.agrandir()
                onEpingler: carteMemoire.vue.basculerEpingle()
                onFocusDemande: carteMemoire.vue.focus()
            }
            Entree { cible: carteMemoire; depart: 0.9 }
        }
    }

    // 10c'. The cargo hold card, while it is asked for, then the workbook cards, newest first.
    ModeleSoute {
        id: soute
        app: monde.app
        onDossierDemande: (dans, selection) => {
            const cadre = carteSoute.count > 0 ? carteSoute.itemAt(0) : null
            if (cadre && !cadre.partant)
                cadre.carte.demanderDossier(dans, selection)
        }
    }
    Repeater {
        id: carteSoute
        model: ModeleSorties { source: soute.visible }
        delegate: DraggableCard {
            id: cadreSoute
            required partant
            reductible: true
            property alias carte: vueSoute
            app: monde.app
            noeudId: "card.soute"
            SouteCard {
                id: vueSoute
                env: cadreSoute.env
                fichiers: soute.fichiers
                avis: soute.avis
                nomDossier: soute.nomDossier
                usingFallback: soute.usingFallback
                taille: cadreSoute.vue.taille
                actif: cadreSoute.vue.actif
                agrandie: cadreSoute.vue.agrandie
                epinglee: cadreSoute.vue.epinglee
                onChoisirDossier: soute.choisirDossier()
                onDossierChoisi: (selection, courant) => soute.dossierChoisi(selection, courant)
                onDeposer: (urls) => soute.deposer(urls)
                onOuvrirFichier: (rang) => soute.ouvrirFichier(rang)
                onClose: soute.fermer()
                onAgrandir: cadreSoute.vue.agrandir()
                onEpingler: cadreSoute.vue.basculerEpingle()
                onFocusDemande: cadreSoute.vue.focus()
            }
            Entree { cible: cadreSoute; depart: 0.9 }
        }
    }
    Repeater {
        model: ModeleSorties { source: soute.cartes; cle: "cardId" }
        delegate: DraggableCard {
            id: carteClasseur
            required partant
            reductible: true
            required property string cardId
            required property string titre
            required property string detail
            required property string answer
            required property var colonnes
            required property var lignes
            app: monde.app
            noeudId: "classeur." + cardId
            ClasseurCard {
                env: carteClasseur.env
                titre: carteClasseur.titre
                detail: carteClasseur.detail
                answer: carteClasseur.answer
                colonnes: carteClasseur.colonnes
                lignes: carteClasseur.lignes
                taille: carteClasseur.vue.taille
                actif: carteClasseur.vue.actif
                agrandie: carteClasseur.vue.agrandie
                epinglee: carteClasseur.vue.epinglee
                onOuvrirLigne: (position) => soute.ouvrirLigne(carteClasseur.cardId, position)
                onClose: soute.fermerClasseur(carteClasseur.cardId)
                onAgrandir: carteClasseur.vue.agrandir()
                onEpingler: carteClasseur.vue.basculerEpingle()
                onFocusDemande: carteClasseur.vue.focus()
            }
            Entree { cible: carteClasseur; depart: 0.9 }
        }
    }

    // 10d. The generated cards, newest first, and the still copy of one drawn for its picture.
    SourceAtelier { id: atelier; app: monde.app }
    Repeater {
        model: ModeleSorties { source: atelier.cartes; cle: "cardId" }
        delegate: DraggableCard {
            id: carteGeneree
            required partant
            reductible: true
            required property string cardId
            required property var carte
            app: monde.app
            noeudId: "gen." + cardId
            ModeleCarteGeneree { id: modeleGenere; carte: carteGeneree.carte }
            GenerativeCardView {
                modele: modeleGenere
                width: carteGeneree.vue.taille.width
                height: carteGeneree.vue.taille.height
                actif: carteGeneree.vue.actif
                agrandie: carteGeneree.vue.agrandie
                epinglee: carteGeneree.vue.epinglee
                avecAgrandir: true
                avecEpingler: true
                onClose: atelier.cartes.removeGenerativeCard(carteGeneree.cardId)
                onRefresh: atelier.cartes.refreshGenerativeCard(carteGeneree.cardId)
                onIntent: (phrase) => atelier.cartes.submitGenerativeIntent(phrase)
                onAction: (action, repli) => atelier.cartes.actionDepuisCarte(action, repli)
                onPauseToggle: atelier.cartes.basculerPause(carteGeneree.cardId)
                onShare: (kind) => atelier.cartes.partagerCarte(carteGeneree.cardId, kind)
                onAgrandir: carteGeneree.vue.agrandir()
                onEpingler: carteGeneree.vue.basculerEpingle()
                onFocusDemande: carteGeneree.vue.focus()
            }
            Entree { cible: carteGeneree; depart: 0.9 }
        }
    }
    ExportCarte { x: -40000; y: -40000; cartes: atelier.cartes }

    // 11. The headless runs, each a status card with its instruction field.
    Repeater {
        model: ModeleSorties { source: monde.app.cartesHeadless; cle: "identifiant" }
        delegate: DraggableCard {
            id: carte
            required partant
            required property QtObject carteHeadless
            required property string identifiant
            app: monde.app
            noeudId: identifiant
            CarteHeadlessVue {
                env: carte.env
                carte: carte.carteHeadless
                store: monde.app.cartesHeadless
                taille: carte.vue.taille
                actif: carte.vue.actif
                agrandie: carte.vue.agrandie
                epinglee: carte.vue.epinglee
                onAgrandir: carte.vue.agrandir()
                onEpingler: carte.vue.basculerEpingle()
                onFocusDemande: carte.vue.focus()
            }
            Entree { cible: carte; depart: 0.92 }
        }
    }

    // 11b. The crew missions, each its card of waves, tasks and criteria.
    ModeleMissions { id: missions; app: monde.app }
    Repeater {
        model: ModeleSorties { source: missions; cle: "identifiant" }
        delegate: DraggableCard {
            id: carteMission
            required partant
            reductible: true
            required property string identifiant
            required property string noeud
            required property var carteVue
            app: monde.app
            noeudId: noeud
            MissionCard {
                env: carteMission.env
                vue: carteMission.carteVue
                missionId: carteMission.identifiant
                modele: missions
                taille: carteMission.vue.taille
                agrandie: carteMission.vue.agrandie
                epinglee: carteMission.vue.epinglee
                onAgrandir: carteMission.vue.agrandir()
                onEpingler: carteMission.vue.basculerEpingle()
                onFocusDemande: carteMission.vue.focus()
            }
            Entree { cible: carteMission; depart: 0.92 }
        }
    }

    // 11c. The forge mission card, while a forge mission is shown: above the stage's backdrop
    // and the windows, so its green light stays in reach.
    Item {
        objectName: "coucheForge"
        z: 44
        Repeater {
        model: ModeleSorties { source: monde.app.forge.carte.etat !== undefined }
        delegate: DraggableCard {
            id: carteForge
            required partant
            app: monde.app
            noeudId: "card.forge.mission"
            ForgeMissionCard {
                modele: monde.app.forge.carte
                taille: carteForge.vue.taille
                onConfirm: monde.app.forge.confirmForgeMission()
                onCancel: monde.app.forge.cancelForgeMission()
                onOuvrir: (rang) => monde.app.forge.ouvrirLivrable(rang)
                onLinear: (rang) => monde.app.forge.linearLivrable(rang)
                onClose: monde.app.forge.closeForgeMission()
            }
            Entree { cible: carteForge; depart: 0.92 }
        }
        }
    }

    // 11c. The recurring jobs and the relays, each card while its store holds something.
    ModeleJobs { id: jobs; app: monde.app }
    Repeater {
        model: ModeleSorties { source: jobs.nombre > 0 }
        delegate: DraggableCard {
            id: carteJobs
            required partant
            reductible: true
            app: monde.app
            noeudId: "card.jobs"
            JobsCard {
                env: carteJobs.env
                modele: jobs
                taille: carteJobs.vue.taille
                actif: carteJobs.vue.actif
                agrandie: carteJobs.vue.agrandie
                epinglee: carteJobs.vue.epinglee
                onAgrandir: carteJobs.vue.agrandir()
                onEpingler: carteJobs.vue.basculerEpingle()
                onFocusDemande: carteJobs.vue.focus()
            }
            Entree { cible: carteJobs; depart: 0.92 }
        }
    }
    ModeleRelais { id: relais; app: monde.app }
    Repeater {
        model: ModeleSorties { source: relais.nombre > 0 }
        delegate: DraggableCard {
            id: carteRelais
            required partant
            app: monde.app
            noeudId: "card.relais"
            RelaisCard {
                modele: relais
                taille: carteRelais.vue.taille
            }
            Entree { cible: carteRelais; depart: 0.92 }
        }
    }

    // 11e. The browser tile, while it is on the canvas. The card, and the web engine with it,
    // load only when it first shows.
    Repeater {
        model: ModeleSorties { source: monde.app.tuiles.browserVisible }
        delegate: DraggableCard {
            id: carteNavigateur
            required partant
            reductible: true
            app: monde.app
            noeudId: "card.browser"
            z: vue.zFenetre
            Loader {
                Component.onCompleted: setSource("qrc:/wexmoor/browser/BrowserCard.qml",
                                                 { app: monde.app, env: carteNavigateur.env, vue: carteNavigateur.vue })
            }
            Entree { cible: carteNavigateur; depart: 0.92 }
        }
    }

    // 11e'. The focus tile, while it is on the canvas; its player goes with it.
    Repeater {
        model: ModeleSorties { source: monde.app.tuiles.focusVisible }
        delegate: DraggableCard {
            id: carteFocus
            required partant
            reductible: true
            app: monde.app
            noeudId: "card.focus"
            z: vue.zFenetre
            Loader {
                Component.onCompleted: setSource("qrc:/wexmoor/focus/FocusCard.qml",
                                                 { app: monde.app, env: carteFocus.env, vue: carteFocus.vue })
            }
            Entree { cible: carteFocus; depart: 0.92 }
        }
    }

    // 11f. The reading of the open page, while there is one.
    AccesPage { id: accesPage; app: monde.app }
    Repeater {
        model: ModeleSorties { source: accesPage.actions !== null && accesPage.actions.lecture }
        delegate: DraggableCard {
            id: carteLecture
            required partant
            reductible: true
            app: monde.app
            noeudId: "card.pagereading"
            PageReadingCard {
                actions: accesPage.actions
                env: carteLecture.env
                taille: carteLecture.vue.taille
                actif: carteLecture.vue.actif
                agrandie: carteLecture.vue.agrandie
                epinglee: carteLecture.vue.epinglee
                onClose: accesPage.actions.dismissPageReading()
                onAgrandir: carteLecture.vue.agrandir()
                onEpingler: carteLecture.vue.basculerEpingle()
                onFocusDemande: carteLecture.vue.focus()
            }
            Entree { cible: carteLecture; depart: 0.92 }
        }
    }

    // 12. The conversation over the Agent Client Protocol, while "spike.acp" is on; the agent
    // starts the first time it shows.
    Loader {
        active: monde.controleur.spikeACP && monde.controleur.conversationACP !== null
        sourceComponent: DraggableCard {
            id: carteACP
            app: monde.app
            noeudId: "acp.spike"
            FenetreACP {
                width: carteACP.vue.taille.width
                height: carteACP.vue.taille.height
                env: carteACP.env
                conversation: monde.controleur.conversationACP
                agrandie: carteACP.vue.agrandie
                epinglee: carteACP.vue.epinglee
                onAgrandir: carteACP.vue.agrandir()
                onEpingler: carteACP.vue.basculerEpingle()
                onFocusDemande: carteACP.vue.focus()
            }
            Component.onCompleted: monde.controleur.conversationACP.demarrer()
        }
    }

    // 12b. The journal windows of codex and claude in the scene's folder, each while its
    // switch is on.
    Repeater {
        model: monde.controleur.journaux
        delegate: DraggableCard {
            id: carteJournal
            required property var modelData
            app: monde.app
            noeudId: modelData.id
            FenetreJournal {
                width: carteJournal.vue.taille.width
                height: carteJournal.vue.taille.height
                env: carteJournal.env
                conversation: carteJournal.modelData.conversation
                titre: carteJournal.modelData.titre
                symbole: carteJournal.modelData.symbole
                agrandie: carteJournal.vue.agrandie
                epinglee: carteJournal.vue.epinglee
                onAgrandir: carteJournal.vue.agrandir()
                onEpingler: carteJournal.vue.basculerEpingle()
                onFocusDemande: carteJournal.vue.focus()
            }
            Component.onCompleted: monde.controleur.actualiserJournal(modelData.id)
        }
    }

    // 13. The tmux sessions a previous run left behind. The card stands among the windows,
    // above the one in focus: each session reattached opens a terminal that takes the focus,
    // and it must not hide the sessions still on offer.
    Loader {
        z: 43
        active: monde.controleur.survivants !== null
        sourceComponent: CoucheSurvivants {
            app: monde.app
            store: monde.controleur.survivants
            controleur: monde.controleur
        }
    }

    // 22. The crew's windows: each role's activity stream, its identity behind.
    Repeater {
        model: ModeleSorties { source: monde.controleur.fenetresAgents }
        delegate: DraggableCard {
            id: fenetreAgent
            required partant
            required property string modelData
            app: monde.app
            noeudId: "fen." + modelData
            z: vue.zFenetre
            reductible: true
            FenetreAgentView {
                width: fenetreAgent.vue.taille.width
                height: fenetreAgent.vue.taille.height
                app: monde.app
                role: fenetreAgent.modelData
                env: fenetreAgent.env
                vue: fenetreAgent.vue
                paused: monde.app.animationsPaused || monde.controleur.mouvementReduit
            }
            Entree { cible: fenetreAgent; depart: 0.94 }
        }
    }

    // 22b. The Files window: what the followed agent touched.
    CoucheFichiers { app: monde.app }
    // 22c. The file previews pinned from it, each a card of its own.
    CartesFichiers { app: monde.app }
    // 22d. The conversations with Ridaru, each a window of its own.
    CoucheCartesChat { app: monde.app }

    // 23. The windows: terminals.
    Repeater {
        model: ModeleSorties { source: monde.controleur.terminaux; cle: "sessionId" }
        delegate: DraggableCard {
            id: fenetre
            required partant
            required property string sessionId
            app: monde.app
            noeudId: sessionId
            z: vue.zFenetre
            reductible: true
            FenetreTerminal {
                width: fenetre.vue.taille.width
                height: fenetre.vue.taille.height
                app: monde.app
                sessionId: fenetre.sessionId
                env: fenetre.env
                vue: fenetre.vue
                paused: monde.app.animationsPaused || monde.controleur.mouvementReduit
            }
            // Under reduced motion a terminal only fades in.
            Entree { cible: fenetre; depart: monde.controleur.mouvementReduit ? 1 : 0.94 }
        }
    }

    // 24. The documents, in the window group.
    ModeleDocuments {
        id: documents
        app: monde.app
        onPanneauDemande: panneauDocument.open()
    }
    FileDialog {
        id: panneauDocument
        title: OutilsCartes.texte("Ouvrir un document")
        fileMode: FileDialog.OpenFile
        onAccepted: documents.ouvrirFichier(selectedFile)
    }
    Repeater {
        model: ModeleSorties { source: documents.liste; cle: "docId" }
        delegate: DraggableCard {
            id: fenetreDoc
            required partant
            reductible: true
            required property string docId
            required property var doc
            app: monde.app
            noeudId: docId
            z: vue.zFenetre
            FenetreDocView {
                env: fenetreDoc.env
                modele: documents
                doc: fenetreDoc.doc
                taille: fenetreDoc.vue.taille
                active: fenetreDoc.vue.actif
                agrandie: fenetreDoc.vue.agrandie
                epinglee: fenetreDoc.vue.epinglee
                onBasculerMode: documents.basculerMode(fenetreDoc.docId)
                onTexteChange: (texte) => documents.majTexte(fenetreDoc.docId, texte)
                onRecharger: documents.recharger(fenetreDoc.docId)
                onFermer: documents.fermer(fenetreDoc.docId)
                onAgrandir: fenetreDoc.vue.agrandir()
                onEpingler: fenetreDoc.vue.basculerEpingle()
                onFocusDemande: fenetreDoc.vue.focus()
                onLien: (adresse) => documents.ouvrirLien(adresse)
            }
            Entree { cible: fenetreDoc; depart: 0.94 }
        }
    }
}
