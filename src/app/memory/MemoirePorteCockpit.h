#pragma once

#include "app/door/ApplicationPorte.h"

#include <memory>

class AtelierMemoire;
class Memoire;
class QObject;

// The door's memory verbs on the crew's database and the projects' note files; their work
// runs on the memory's workers.
class MemoirePorteCockpit : public MemoirePorte {
public:
    MemoirePorteCockpit(std::shared_ptr<Memoire> memoire, AtelierMemoire &atelier, QObject *contexte);

    void horsFil(Travail travail, ExecuteurPorte::Repondre repondre) override;
    std::optional<QList<Hit>> search(const QString &requete, qint64 k, const QDateTime &maintenant,
                                     const Scene &scene) override;
    bool upsert(const Entree &entree) override;
    std::optional<QString> ecrireFiche(const QString &texte, const QString &portee, const Scene &scene,
                                       const QString &racine, const QDateTime &date) override;

private:
    std::shared_ptr<Memoire> m_memoire;
    AtelierMemoire &m_atelier;
    QObject *m_contexte;
};
