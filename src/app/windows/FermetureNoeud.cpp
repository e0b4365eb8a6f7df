#include "windows/FermetureNoeud.h"

#include "aviary/OperationsDocuments.h"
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
#include "missions/MissionActions.h"
#include "missions/MissionStore.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"
#include "windows/SurfaceUtilitaire.h"

#include <QFileInfo>

#include <algorithm>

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
        // Of the utility tiles only the browser closes this way; hidden already, it is closed
        // as asked.
        if (*surface != SurfaceUtilitaire::navigateur)
            return false;
        if (app.tuiles().browserVisible())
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
    // Notes, memory, read pages, tool results, generated cards, the hold and its workbooks,
    // jobs and agent cards never close this way: a note would take its text with it. Their own
    // × closes them.
    return false;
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
