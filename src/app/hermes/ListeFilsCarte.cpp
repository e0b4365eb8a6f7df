#include "hermes/ListeFilsCarte.h"

#include "kit/hermes/CommandeHermes.h"
#include "shell/Traduction.h"

#include <QPointer>

namespace LignesFils {

QList<LigneFil> batir(const QList<FilHermesDistant> &fils, const std::optional<QString> &courant,
                      const std::optional<QString> &titreCourant)
{
    QList<LigneFil> lignes;
    if (!courant) {
        lignes.append(LigneFil{LigneFil::neuf, L(QStringLiteral("fil neuf")), QString(), true});
    } else if (std::none_of(fils.cbegin(), fils.cend(), [&](const FilHermesDistant &f) { return f.id == *courant; })) {
        lignes.append(LigneFil{*courant, titreCourant ? *titreCourant : courant->right(6),
                               L(QStringLiteral("à l'instant")), true});
    }
    for (const FilHermesDistant &f : fils) {
        if (f.id.startsWith(QLatin1String("api-")))
            continue;
        const bool estCourant = courant && f.id == *courant;
        lignes.append(LigneFil{f.id, estCourant && titreCourant ? *titreCourant : f.nomAffiche(), f.vuIlYA, estCourant});
    }
    return lignes;
}

} // namespace LignesFils

ListeFilsCarte::ListeFilsCarte(Executer executer, QObject *parent) : QObject(parent), m_executer(std::move(executer))
{
}

void ListeFilsCarte::setEnCours(bool valeur)
{
    if (m_enCours == valeur)
        return;
    m_enCours = valeur;
    emit enCoursChanged();
}

void ListeFilsCarte::charger(const std::optional<HoteSSH> &hote, bool force)
{
    m_hoteVoulu = hote;
    if (!hote) {
        m_fils.clear();
        m_pourHote.reset();
        emit filsChanged();
        return;
    }
    if (m_enCours)
        return;
    if (!force && m_pourHote == hote->nom && !m_fils.isEmpty())
        return;
    if (!m_executer)
        return;
    setEnCours(true);
    lister(QPointer<ListeFilsCarte>(this), *hote, m_executer(*hote, CommandeHermes::listerSessions(30, QStringLiteral("cli"))));
}

QCoro::Task<void> ListeFilsCarte::lister(QPointer<ListeFilsCarte> liste, HoteSSH hote,
                                         QCoro::Task<std::optional<QString>> run)
{
    const std::optional<QString> sortie = co_await std::move(run);
    if (!liste)
        co_return;
    liste->setEnCours(false);
    // The card moved to another host meanwhile: these threads are not its host's, and resuming
    // one would send the first host's id to the second.
    if (!liste->m_hoteVoulu || liste->m_hoteVoulu->nom != hote.nom) {
        liste->charger(liste->m_hoteVoulu, true);
        co_return;
    }
    liste->m_pourHote = hote.nom;
    liste->m_fils = sortie ? SessionsHermes::lire(*sortie) : QList<FilHermesDistant>{};
    emit liste->filsChanged();
}

QCoro::Task<bool> ListeFilsCarte::supprimer(QString sid, std::optional<HoteSSH> hote)
{
    if (!hote || !m_executer)
        co_return false;
    QPointer<ListeFilsCarte> moi(this);
    if (m_fils.removeIf([&](const FilHermesDistant &f) { return f.id == sid; }) > 0)
        emit filsChanged();
    // The task is named, not a temporary of the co_await: GCC 12 destroys those twice.
    QCoro::Task<std::optional<QString>> run = m_executer(*hote, CommandeHermes::supprimerSession(sid));
    const std::optional<QString> sortie = co_await std::move(run);
    if (moi)
        moi->charger(hote, true);
    co_return sortie.has_value();
}
