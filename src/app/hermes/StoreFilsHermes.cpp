#include "hermes/StoreFilsHermes.h"

#include "kit/hermes/CommandeHermes.h"

#include <QPointer>

StoreFilsHermes::StoreFilsHermes(ListeFilsCarte::Executer executer, QObject *parent)
    : QObject(parent), m_executer(std::move(executer))
{
}

void StoreFilsHermes::rafraichir(const std::optional<HoteSSH> &hote, bool force)
{
    if (!hote) {
        m_fils.clear();
        m_pourHote.reset();
        emit filsChanged();
        return;
    }
    if (m_enCours || !m_executer)
        return;
    if (!force && m_pourHote && (m_pourHote->nom != hote->nom || !m_fils.isEmpty()))
        return;
    m_enCours = true;
    lister(QPointer<StoreFilsHermes>(this), *hote,
           m_executer(*hote, CommandeHermes::listerSessions(30, QStringLiteral("cli"))));
}

QCoro::Task<void> StoreFilsHermes::lister(QPointer<StoreFilsHermes> store, HoteSSH hote,
                                          QCoro::Task<std::optional<QString>> run)
{
    const std::optional<QString> sortie = co_await std::move(run);
    if (!store)
        co_return;
    store->m_enCours = false;
    store->m_pourHote = hote;
    store->m_fils = sortie ? SessionsHermes::lire(*sortie) : QList<FilHermesDistant>{};
    emit store->filsChanged();
}
