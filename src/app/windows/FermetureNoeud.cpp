#include "windows/FermetureNoeud.h"

#include "aviary/OperationsDocuments.h"
#include "browser/ActionsPage.h"
#include "canvas/KindNoeud.h"
#include "files/FenetreFichiers.h"
#include "files/FichiersStore.h"
#include "files/SelectionFichiers.h"
#include "headless/CarteHeadless.h"
#include "hermes/CarteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "hold/ClasseurCardsModel.h"
#include "hold/SouteCockpit.h"
#include "kit/texte/Pliage.h"
#include "mcp/CockpitMCP.h"
#include "memory/MemoireCrew.h"
#include "missions/MissionActions.h"
#include "missions/MissionStore.h"
#include "scenes/NotesCanvas.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"
#include "windows/SurfaceUtilitaire.h"
#include "workshop/AtelierStore.h"

#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace {

// The cards whose header has a ×: closed by name or with the rest as that × closes them. The
// jobs and the agent cards have none, and stay.
bool fermerCarte(AppState &app, const QString &id, std::optional<KindNoeud> kind)
{
    if (!kind || !app.fenetres().rangs().contains(id))
        return false;
    const auto uuid = [&id] { return QUuid::fromString(QStringView(id).mid(id.indexOf(u'.') + 1)); };
    switch (*kind) {
    case KindNoeud::note:
        NotesCanvas::removeNote(app, id.mid(QStringLiteral("note.").size()));
        return true;
    case KindNoeud::soute:
        if (!app.soute().souteVisible())
            return false;
        app.soute().setSouteVisible(false);
        return true;
    case KindNoeud::classeur:
        app.soute().removeClasseurCard(uuid());
        return true;
    case KindNoeud::pageLue:
        if (!ActionsPage::de(app).lecture())
            return false;
        ActionsPage::de(app).dismissPageReading();
        return true;
    case KindNoeud::memoire:
        app.memoireCrew().removeMemoireCard(uuid());
        return true;
    case KindNoeud::resultatOutil:
        app.mcpCockpit().removeToolResult(uuid());
        return true;
    case KindNoeud::carteGeneree:
        AtelierStore::de(app).removeGenerativeCard(uuid());
        return true;
    default:
        return false;
    }
}

} // namespace

namespace FermetureNoeud {

bool fermer(AppState &app, const QString &id)
{
    const auto kind = KindsNoeud::pour(id);
    if (kind == KindNoeud::terminal) {
        if (!app.terminaux().session(id))
            return false;
        app.posteTerminaux().fermerTerminal(id, false);
        return true;
    }
    if (kind == KindNoeud::mission) {
        const QString missionId = id.mid(QStringLiteral("mission.").size());
        if (!app.missionStore().mission(missionId))
            return false;
        fermerMission(app, missionId);
        return true;
    }
    if (const auto surface = SurfacesUtilitaires::depuis(id)) {
        const bool visible = *surface == SurfaceUtilitaire::musique ? app.tuiles().focusVisible()
                                                                    : app.tuiles().browserVisible();
        // A hidden tile is no closing done: the door does not say it closed what was not there.
        if (!visible)
            return false;
        if (*surface == SurfaceUtilitaire::musique)
            TuilesUtilitaires::setFocus(app, false);
        else
            TuilesUtilitaires::setBrowser(app, false);
        return true;
    }
    if (kind == KindNoeud::document)
        return OperationsDocuments::fermerDocument(app, id);
    if (kind == KindNoeud::flux) {
        const auto role = id.startsWith(QLatin1String("fen.")) ? agentKindFromRaw(id.mid(4)) : std::nullopt;
        if (!role || !app.fenetres().estOuverte(*role))
            return false;
        OperationsFenetres::fermerFenetre(app, *role);
        return true;
    }
    if (kind == KindNoeud::conversation) {
        PosteChatHermes &chats = PosteChatHermes::de(app);
        CarteChatHermes *carte = chats.cartes().carte(id);
        if (!carte)
            return false;
        chats.fermerCarteChat(carte);
        return true;
    }
    if (kind == KindNoeud::headless) {
        CarteHeadless *carte = app.cartesHeadless().carte(id);
        if (!carte)
            return false;
        AgentHeadless::fermerCarteHeadless(app, *carte);
        return true;
    }
    if (kind == KindNoeud::fichiers) {
        // The Files window is a node of that kind too, beside the pinned previews.
        if (id == QLatin1String(FichiersStore::idFenetre)) {
            if (!app.fichiers().ouverte())
                return false;
            FenetreFichiers::fermerFenetreFichiers(app);
            return true;
        }
        const QList<CarteFichier> &cartes = app.fichiers().cartes();
        if (std::none_of(cartes.begin(), cartes.end(), [&id](const CarteFichier &c) { return c.id == id; }))
            return false;
        SelectionFichiers::fermerCarteFichier(app, id);
        return true;
    }
    return fermerCarte(app, id, kind);
}

std::optional<QString> titreCarte(const AppState &app, const QString &id)
{
    const auto kind = KindsNoeud::pour(id);
    if (!kind)
        return std::nullopt;
    switch (*kind) {
    case KindNoeud::soute:
        return L(QStringLiteral("Soute"));
    case KindNoeud::pageLue:
        return L(QStringLiteral("Lecture de page"));
    case KindNoeud::note:
        return L(QStringLiteral("Note"));
    case KindNoeud::utilitaire:
        if (const auto surface = SurfacesUtilitaires::depuis(id))
            return SurfacesUtilitaires::titre(*surface);
        return std::nullopt;
    case KindNoeud::fichiers: {
        if (id == QLatin1String(FichiersStore::idFenetre))
            return L(QStringLiteral("Fichiers"));
        for (const CarteFichier &c : app.fichiers().cartes())
            if (c.id == id)
                return QFileInfo(c.chemin).fileName();
        return std::nullopt;
    }
    case KindNoeud::classeur:
        for (const ClasseurCardModel &c : app.soute().classeurCards().cartes())
            if (ClasseurCardsModel::idNoeud(c.id) == id)
                return c.title.value_or(c.table.fichier);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QString> carteNommee(const AppState &app, const QString &nom)
{
    const QString voulu = Pliage::plier(nom.trimmed());
    if (voulu.isEmpty())
        return std::nullopt;
    const auto &masquees = app.fenetres().masquees();
    for (const QString &id : app.fenetres().idsOrdonnes()) {
        if (masquees.contains(id))
            continue;
        const auto titre = titreCarte(app, id);
        if (!titre || titre->isEmpty())
            continue;
        const QString plie = Pliage::plier(*titre);
        // A workbook is also called without its extension, as one says its name.
        if (plie == voulu || (*KindsNoeud::pour(id) == KindNoeud::classeur &&
                              Pliage::plier(QFileInfo(*titre).completeBaseName()) == voulu))
            return id;
    }
    return std::nullopt;
}

} // namespace FermetureNoeud
