#pragma once

#include "memory/Lecon.h"
#include "memory/LeconsDossier.h"
#include "memory/Memoire.h"
#include "memory/Skill.h"
#include "shell/AgentKind.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoroTask>

class QTemporaryDir;

#include <memory>
#include <optional>

class AppState;
class AtelierMemoire;
class MemoireCardsModel;
struct MemoireHit;
class Memoire;
class MemoirePorte;
class SkillsStore;

// The memory of the crew on the central state: the database (absent for the whole run when it
// cannot be opened), the lessons and the skills, and the verbs that tie them to prompts and to
// the memory card. GUI thread; the blocking work goes to the memory's own workers and the
// verbs that wait for it are coroutines.
class MemoireCrew : public QObject {
    Q_OBJECT
public:
    // `memoire`: a store given by the caller (its lessons are then indexed at start); when
    // none, the store of `Memoire::defaultURL`.
    MemoireCrew(AppState &app, std::shared_ptr<Memoire> memoire);
    ~MemoireCrew() override;

    Memoire *memoire() const { return m_memoire.get(); }
    std::shared_ptr<Memoire> memoirePartagee() const { return m_memoire; }
    const LeconsDossier &leconsDossier() const { return m_lecons; }
    const QList<Lecon> &leconsAffichees() const { return m_leconsAffichees; }
    SkillsStore &skillsStore() const { return *m_skills; }
    AtelierMemoire &atelier() const { return *m_atelier; }
    // The door's view of the memory; none without a database.
    MemoirePorte *porte() const { return m_porte.get(); }

    // The system prompt of a crew role: rules, soul, user, memory, skills, context and
    // ephemeral slots, each present only when it has something to say.
    QCoro::Task<QString> slotsPrompt(QString requete, std::optional<AgentKind> agent, QString contexte);
    QString corpsEphemere() const;
    QCoro::Task<std::optional<Skill>> creerSkillDepuisProcedure(QString nom);
    QCoro::Task<void> editerFicheMemoire(QString source, QString sourceId, QString artefact);
    QCoro::Task<void> editerLecon(QString id, QString corps);
    void basculerSkill(const QString &id);
    // The lessons shown become the folder's lessons as they are now.
    void relireLecons();
    // Whether the lesson's file was written (under a new name when its id was taken).
    QCoro::Task<bool> enregistrerLecon(Lecon lecon);
    // Keeps a fact as a person's, locked against rewrites: corrects the entry, or creates it.
    // Whether it was stored.
    QCoro::Task<bool> lockMemoire(QString source, QString sourceId, QString artefact);

    // The memory cards on the canvas, newest first, at most two.
    MemoireCardsModel &memoireCards() const { return *m_cartes; }
    // Looks the text up (on the memory's workers) and shows what it finds on a new card; with
    // no hit, no lesson and no skill, a toast instead.
    QCoro::Task<void> showMemoireCard(QString query);
    void removeMemoireCard(const QUuid &id);
    // The card's actions on one hit: send the case back to the crew, mark the entry out of date.
    void reinjecter(const MemoireHit &hit);
    QCoro::Task<void> marquerPerimee(QString source, QString sourceId);

    // Re-indexes the notes of the active scene's folder in the background; returns at once.
    void reindexerLesFichesDuDossier();

    // The rules of the REGLES slot.
    static QString reglesReponsesDirectes();

signals:
    void leconsAfficheesChanged();

private:
    // The history line and the toast of a damaged file; nothing for a sound one.
    void annoncerVerification(const Memoire::Verification &v);
    void setLeconsAffichees(QList<Lecon> lecons);

    AppState &m_app;
    // A headless cockpit's lessons live in a folder of its own, removed once the workers are done.
    std::unique_ptr<QTemporaryDir> m_espaceTemporaire;
    std::shared_ptr<Memoire> m_memoire;
    LeconsDossier m_lecons;
    QList<Lecon> m_leconsAffichees;
    std::unique_ptr<SkillsStore> m_skills;
    std::unique_ptr<MemoireCardsModel> m_cartes;
    std::unique_ptr<MemoirePorte> m_porte;
    std::shared_ptr<bool> m_vivant = std::make_shared<bool>(true);
    // Last: its workers finish before the rest goes.
    std::unique_ptr<AtelierMemoire> m_atelier;
};
