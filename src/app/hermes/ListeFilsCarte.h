#pragma once

#include "kit/hermes/SessionsHermes.h"
#include "kit/ssh/HoteSSH.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// One row of a card's thread bar.
struct LigneFil {
    QString id; // the remote session id, or `LigneFil::neuf`
    QString nom;
    QString quand;
    bool courant = false;
    bool operator==(const LigneFil &) const = default;

    static inline const QString neuf = QStringLiteral("\u2022neuf");
};

namespace LignesFils {

// The fresh or not-yet-listed current thread first, then the host's threads; the gateway's
// own threads are left out.
QList<LigneFil> batir(const QList<FilHermesDistant> &fils, const std::optional<QString> &courant,
                      const std::optional<QString> &titreCourant);

} // namespace LignesFils

// The threads of one card's host, loaded one listing at a time.
class ListeFilsCarte : public QObject {
    Q_OBJECT

public:
    // Runs one remote hermes command body on the host; its output, or none when it failed.
    using Executer = std::function<QCoro::Task<std::optional<QString>>(HoteSSH, QString corps)>;

    explicit ListeFilsCarte(Executer executer, QObject *parent = nullptr);

    const QList<FilHermesDistant> &fils() const { return m_fils; }
    bool enCours() const { return m_enCours; }
    const std::optional<QString> &pourHote() const { return m_pourHote; }

    void charger(const std::optional<HoteSSH> &hote, bool force);
    QCoro::Task<bool> supprimer(QString sid, std::optional<HoteSSH> hote);

signals:
    void filsChanged();
    void enCoursChanged();

private:
    static QCoro::Task<void> lister(QPointer<ListeFilsCarte> liste, HoteSSH hote, QCoro::Task<std::optional<QString>> run);
    void setEnCours(bool valeur);

    Executer m_executer;
    QList<FilHermesDistant> m_fils;
    bool m_enCours = false;
    std::optional<QString> m_pourHote;
    std::optional<HoteSSH> m_hoteVoulu; // the card's host as last asked, to drop a stale listing
};
