#pragma once

#include "kit/agents/AgentCLI.h"
#include "terminals/InstalleurCLI.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class AppState;

// The agents page of the settings: how agents are asked to answer, and the card of one agent
// tool (its state, its no-guard-rail switch, its extra flags, or its installer). Every change is
// written at once to the keys the launcher reads at the next agent start.
class SectionAgents : public QObject {
    Q_OBJECT
    Q_PROPERTY(int version READ version NOTIFY versionChanged)
    Q_PROPERTY(QString choisi READ choisi WRITE setChoisi NOTIFY choisiChanged)
    Q_PROPERTY(QVariantList lanceurs READ lanceurs NOTIFY lanceursChanged)
    Q_PROPERTY(QVariantMap carte READ carte NOTIFY carteChanged)
    Q_PROPERTY(bool directes READ directes WRITE setDirectes NOTIFY communicationChanged)
    Q_PROPERTY(bool codex READ codex WRITE setCodex NOTIFY communicationChanged)
    Q_PROPERTY(bool caveman READ caveman WRITE setCaveman NOTIFY communicationChanged)
public:
    // A tool the page offers: installed, or with an installer.
    struct Lanceur {
        AgentCLI cli;
        bool disponible = false;
        std::optional<InstalleurCLI> installeur;
        bool operator==(const Lanceur &) const = default;
    };
    using Disponibilite = std::function<bool(const AgentCLI &)>;

    explicit SectionAgents(QObject *parent = nullptr);
    explicit SectionAgents(Disponibilite disponible, QObject *parent = nullptr);

    // The catalogue's tools that are installed or installable, in catalogue order.
    static QList<Lanceur> lanceursDisponibles(const Disponibilite &disponible);
    // The tool named `choisi` when it is listed, else the first one listed.
    static std::optional<Lanceur> choisir(const QList<Lanceur> &lanceurs, const QString &choisi);
    // The card as drawn, with the tool's stored flags and switch.
    static QVariantMap carte(const Lanceur &lanceur);
    // What the pages's install button needs: the state whose installer it starts.
    static void brancher(AppState &app);

    int version() const { return m_version; }
    QString choisi() const { return m_choisi; }
    void setChoisi(const QString &id);
    QVariantList lanceurs() const { return m_lanceurs; }
    QVariantMap carte() const { return m_carte; }
    bool directes() const { return m_directes; }
    void setDirectes(bool oui);
    bool codex() const { return m_codex; }
    void setCodex(bool oui);
    bool caveman() const { return m_caveman; }
    void setCaveman(bool oui);

    // Reads the disk again (the cache's young answers stay).
    Q_INVOKABLE void resonder();
    // The page's periodic look: forgets every cached answer, when any tool is listed at all.
    Q_INVOKABLE void rafraichir();
    // Stored as typed, or removed when only blanks are left.
    Q_INVOKABLE void ecrireFlags(const QString &id, const QString &texte);
    Q_INVOKABLE void ecrireFonce(const QString &id, bool oui);
    // Asks the user's consent, then installs in a terminal the user watches.
    Q_INVOKABLE void installer(const QString &id);

signals:
    void versionChanged();
    void choisiChanged();
    void lanceursChanged();
    void carteChanged();
    void communicationChanged();

private:
    void relire();

    Disponibilite m_disponible;
    int m_version = 0;
    QString m_choisi = QStringLiteral("claude");
    QList<Lanceur> m_liste;
    QVariantList m_lanceurs;
    QVariantMap m_carte;
    bool m_directes = true;
    bool m_codex = false;
    bool m_caveman = false;
};
