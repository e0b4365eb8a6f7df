#pragma once

#include "state/Horloge.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

// The writes the cockpit acknowledged but could not make (a full disk, a folder that refuses):
// each is said once when it fails, tried again every few seconds while it waits, and said
// again once it is written. A write of the same name given again replaces the one waiting: it
// carries the latest state. GUI thread.
class EcrituresEnAttente {
public:
    // What is said, to the history and as a toast.
    using Annonce = std::function<void(const QString &glyphe, const QString &phrase)>;

    EcrituresEnAttente(Horloge &horloge, Annonce annonce,
                       std::chrono::milliseconds pas = std::chrono::seconds(3));
    ~EcrituresEnAttente();

    // `nom` could not be written: `echec` is said unless it already waits; `essai` writes it
    // and tells whether it did; `ecrite` is said once it has. `quoi` names what is lost if the
    // program ends before (« la session »); none when nothing is.
    void echouee(const QString &nom, const QString &echec, std::function<bool()> essai, const QString &ecrite,
                 const QString &quoi = {});
    // `nom` was written (by its own next write, or by `essai`): said when it was waiting.
    void reussie(const QString &nom);
    // `nom` no longer needs writing (its document closed, its door stopped): nothing is said.
    void oublier(const QString &nom);
    bool attend(const QString &nom) const { return m_attentes.contains(nom); }
    // Every waiting write tried now; the timer does the same.
    void reessayer();
    // The last chance, as the program ends: every waiting write tried once more, and what is
    // still not written named by its `quoi`.
    QStringList dernierEssai();

private:
    struct Attente {
        std::function<bool()> essai;
        QString ecrite;
        QString quoi;
    };
    void planifier();

    Horloge &m_horloge;
    Annonce m_annonce;
    std::chrono::milliseconds m_pas;
    QMap<QString, Attente> m_attentes;
    std::unique_ptr<Echeance> m_prochain;
    std::shared_ptr<bool> m_vivant = std::make_shared<bool>(true);
};
