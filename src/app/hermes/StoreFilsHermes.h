#pragma once

#include "hermes/ListeFilsCarte.h"

#include <QList>
#include <QObject>

#include <optional>

// The threads of one Hermes host, as the command palette offers them for resuming. Unforced,
// a refresh keeps the host that filled the list; the entries are always built with that host.
class StoreFilsHermes : public QObject {
    Q_OBJECT

public:
    explicit StoreFilsHermes(ListeFilsCarte::Executer executer, QObject *parent = nullptr);

    const QList<FilHermesDistant> &fils() const { return m_fils; }
    // The host the threads belong to.
    const std::optional<HoteSSH> &pourHote() const { return m_pourHote; }
    bool enCours() const { return m_enCours; }

    void rafraichir(const std::optional<HoteSSH> &hote, bool force);

signals:
    void filsChanged();

private:
    static QCoro::Task<void> lister(QPointer<StoreFilsHermes> store, HoteSSH hote,
                                    QCoro::Task<std::optional<QString>> run);

    ListeFilsCarte::Executer m_executer;
    QList<FilHermesDistant> m_fils;
    std::optional<HoteSSH> m_pourHote;
    bool m_enCours = false;
};
