#include "transcripts/ConversationACP.h"

#include "kit/json/EntierJSON.h"
#include "shell/Traduction.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>

namespace {

// An answer or a thought that streams on past what a conversation keeps loses its oldest lines,
// a "[…]" line in their place. A quarter of the bound goes at once, so the text is cut again
// only once as much more has come, and the views draw it whole again that seldom.
void garderLaFin(QString &texte)
{
    const qsizetype max = ConversationJournal::caracteresMax;
    if (texte.size() <= max)
        return;
    qsizetype depuis = texte.size() - max * 3 / 4;
    if (const qsizetype saut = texte.indexOf(u'\n', depuis); saut >= 0 && saut - depuis < 64 * 1024)
        depuis = saut + 1;
    else if (texte.at(depuis).isLowSurrogate())
        ++depuis;
    texte = QStringLiteral("[…]\n") + texte.mid(depuis);
}

} // namespace

ConversationACP::ConversationACP(QObject *parent)
    : QObject(parent), m_moteur(new MoteurACP(this)), m_etat(L(QStringLiteral("hors ligne")))
{
    // A long session keeps its newest blocks, as a transcript's conversation does.
    m_blocs.borner(ConversationJournal::blocsMax, ConversationJournal::caracteresMax);
    connect(&m_blocs, &ModeleBlocs::omisChanged, this, &ConversationACP::plusAnciensChanged);
    connect(m_moteur, &MoteurACP::lotLivre, this, &ConversationACP::replier);
}

void ConversationACP::replier()
{
    for (const EvenementACP::Evenement &e : std::exchange(m_attente, {}))
        absorber(e);
}

ConversationACP &ConversationACP::partage(QObject &proprietaire)
{
    if (auto *c = proprietaire.findChild<ConversationACP *>(id.toString(), Qt::FindDirectChildrenOnly))
        return *c;
    auto *c = new ConversationACP(&proprietaire);
    c->setObjectName(id.toString());
    return *c;
}

QString ConversationACP::invite() const { return L(QStringLiteral("Écrire un message…")); }
QString ConversationACP::reflexion() const { return L(QStringLiteral("Réflexion")); }
QString ConversationACP::infobulle() const { return L(QStringLiteral("Conversation ACP — spike, agent vivant")); }
QString ConversationACP::detail() const { return QFileInfo(chantier()).fileName() + QStringLiteral(" · ") + m_etat; }
QString ConversationACP::autoriser() const { return L(QStringLiteral("Autoriser")); }
QString ConversationACP::refuser() const { return L(QStringLiteral("Refuser")); }

void ConversationACP::setSaisie(const QString &saisie)
{
    if (saisie == m_saisie)
        return;
    m_saisie = saisie;
    emit saisieChanged();
}

void ConversationACP::setEtat(const QString &texte)
{
    if (texte == m_etat)
        return;
    m_etat = texte;
    emit etatChanged();
}

void ConversationACP::setEnVol(bool enVol)
{
    if (enVol == m_enVol)
        return;
    m_enVol = enVol;
    emit enVolChanged();
}

void ConversationACP::demarrer()
{
    if (m_demarre)
        return;
    m_demarre = true;
    QPointer<ConversationACP> moi(this);
    m_moteur->surObjet = [moi](const QJsonObject &o) {
        if (moi)
            moi->recevoir(o);
    };
    m_moteur->surMort = [moi](const QString &phrase) {
        if (!moi)
            return;
        moi->setEtat(phrase);
        moi->setEnVol(false);
        // No agent to speak to any more: later sends keep their text instead of vanishing.
        moi->m_sessionId.reset();
    };
    if (!m_moteur->lancer()) {
        setEtat(L(QStringLiteral("opencode introuvable")));
        return;
    }
    setEtat(L(QStringLiteral("initialisation…")));
    m_idInit = m_moteur->requete(
        QStringLiteral("initialize"),
        {{QStringLiteral("protocolVersion"), 1},
         {QStringLiteral("clientInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("harlune-spike")},
                                                    {QStringLiteral("version"), QStringLiteral("0.1")}}},
         {QStringLiteral("clientCapabilities"),
          QJsonObject{{QStringLiteral("fs"), QJsonObject{{QStringLiteral("readTextFile"), false},
                                                         {QStringLiteral("writeTextFile"), false}}},
                      {QStringLiteral("terminal"), false}}}});
}

void ConversationACP::recevoir(const QJsonObject &o)
{
    const std::optional<qint64> idLu = EntierJSON::exact(o.value(QStringLiteral("id")));
    if (!idLu) {
        const QJsonValue params = o.value(QStringLiteral("params"));
        if (o.value(QStringLiteral("method")) != QJsonValue(QStringLiteral("session/update")) ||
            !params.isObject() || !params.toObject().value(QStringLiteral("update")).isObject())
            return;
        const QJsonObject message{
            {QStringLiteral("method"), QStringLiteral("session/update")},
            {QStringLiteral("params"),
             QJsonObject{{QStringLiteral("update"), params.toObject().value(QStringLiteral("update"))}}}};
        if (const auto e = LecteurACP::lire(QJsonDocument(message).toJson(QJsonDocument::Compact))) {
            attendre(*e);
            if (!m_moteur->enLot())
                replier();
        }
        return;
    }
    // An answer or a request comes after the updates before it.
    replier();
    const qint64 id = *idLu;
    if (o.contains(QStringLiteral("result")) || o.contains(QStringLiteral("error"))) {
        if (id == m_idInit) {
            setEtat(L(QStringLiteral("session…")));
            m_idSession = m_moteur->requete(QStringLiteral("session/new"),
                                            {{QStringLiteral("cwd"), MoteurACP::chantier()},
                                             {QStringLiteral("mcpServers"), QJsonArray()}});
        } else if (id == m_idSession) {
            const QJsonValue s = o.value(QStringLiteral("result")).toObject().value(QStringLiteral("sessionId"));
            m_sessionId = s.isString() ? std::optional(s.toString()) : std::nullopt;
            setEtat(L(m_sessionId ? QStringLiteral("prêt") : QStringLiteral("pas de session")));
        } else if (id == m_idTour) {
            setEnVol(false);
            setEtat(L(QStringLiteral("prêt")));
        }
        return;
    }
    const QJsonValue methode = o.value(QStringLiteral("method"));
    if (methode.isString()) {
        if (methode.toString() == u"session/request_permission") {
            const QJsonObject params = o.value(QStringLiteral("params")).toObject();
            const QJsonObject appel = params.value(QStringLiteral("toolCall")).toObject();
            QString titre = methode.toString();
            if (appel.value(QStringLiteral("title")).isString())
                titre = appel.value(QStringLiteral("title")).toString();
            else if (appel.value(QStringLiteral("kind")).isString())
                titre = appel.value(QStringLiteral("kind")).toString();
            QList<std::pair<QString, QString>> options;
            for (const QJsonValue &opt : params.value(QStringLiteral("options")).toArray())
                options.push_back({opt.toObject().value(QStringLiteral("optionId")).toString(),
                                   opt.toObject().value(QStringLiteral("kind")).toString()});
            m_options.insert(id, options);
            m_blocs.ajouter(BlocACP::Permission{nouvelId(), id, titre, std::nullopt});
        } else {
            // We offer no file system and no terminal: the agent learns so instead of an
            // empty success it might take as done.
            m_moteur->erreur(id, -32601, QStringLiteral("Method not found"));
        }
    }
}

void ConversationACP::attendre(const EvenementACP::Evenement &e)
{
    // Pieces of an answer or of a reasoning that follow each other in one batch join before
    // they are folded: the block grows once, not once a piece.
    using namespace EvenementACP;
    if (!m_attente.isEmpty()) {
        if (auto *t = std::get_if<Texte>(&m_attente.last()); t && std::holds_alternative<Texte>(e)) {
            t->texte += std::get<Texte>(e).texte;
            return;
        }
        if (auto *p = std::get_if<Pensee>(&m_attente.last()); p && std::holds_alternative<Pensee>(e)) {
            p->texte += std::get<Pensee>(e).texte;
            return;
        }
    }
    m_attente.push_back(e);
}

void ConversationACP::envoyer()
{
    const QString texte = m_saisie.trimmed();
    if (texte.isEmpty() || !m_sessionId || m_enVol)
        return;
    setSaisie(QString());
    m_blocs.ajouter(BlocACP::Moi{nouvelId(), texte});
    setEnVol(true);
    setEtat(L(QStringLiteral("travaille…")));
    m_idTour = m_moteur->requete(
        QStringLiteral("session/prompt"),
        {{QStringLiteral("sessionId"), *m_sessionId},
         {QStringLiteral("prompt"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                            {QStringLiteral("text"), texte}}}}});
}

void ConversationACP::repondrePermission(int bloc, qint64 requete, bool autoriser)
{
    // The option the agent offered for this decision: it knows its own ids only.
    const QList<std::pair<QString, QString>> options = m_options.take(requete);
    const QStringList genres = autoriser ? QStringList{QStringLiteral("allow_once")}
                                         : QStringList{QStringLiteral("reject_once"), QStringLiteral("reject_always")};
    std::optional<QString> choisie;
    for (const QString &genre : genres) {
        for (const auto &[optionId, kind] : options)
            if (kind == genre) {
                choisie = optionId;
                break;
            }
        if (choisie)
            break;
    }
    const QJsonObject issue = choisie ? QJsonObject{{QStringLiteral("outcome"), QStringLiteral("selected")},
                                                    {QStringLiteral("optionId"), *choisie}}
                                      : QJsonObject{{QStringLiteral("outcome"), QStringLiteral("cancelled")}};
    m_moteur->reponse(requete, {{QStringLiteral("outcome"), issue}});
    const QList<BlocACP::Bloc> &blocs = m_blocs.blocs();
    for (qsizetype i = 0; i < blocs.size(); ++i) {
        if (BlocACP::id(blocs.at(i)) != bloc)
            continue;
        if (const auto *p = std::get_if<BlocACP::Permission>(&blocs.at(i))) {
            BlocACP::Permission decide = *p;
            decide.verdict = L(autoriser ? QStringLiteral("autorisé") : QStringLiteral("refusé"));
            m_blocs.remplacer(i, decide);
        }
        return;
    }
}

void ConversationACP::absorber(const EvenementACP::Evenement &evenement)
{
    using namespace EvenementACP;
    const QList<BlocACP::Bloc> &blocs = m_blocs.blocs();
    const auto *raisonnement = blocs.isEmpty() ? nullptr : std::get_if<BlocACP::Raisonnement>(&blocs.last());
    std::visit(
        [&](const auto &e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, Texte>) {
                if (const auto *p = blocs.isEmpty() ? nullptr : std::get_if<BlocACP::Prose>(&blocs.last())) {
                    BlocACP::Prose suite = *p;
                    suite.texte += e.texte;
                    garderLaFin(suite.texte);
                    m_blocs.remplacerDernier(suite);
                } else {
                    BlocACP::Prose prose{nouvelId(), e.texte};
                    garderLaFin(prose.texte);
                    m_blocs.ajouter(prose);
                }
            } else if constexpr (std::is_same_v<T, Pensee>) {
                if (raisonnement) {
                    BlocACP::Raisonnement r = *raisonnement;
                    r.pensee += e.texte;
                    garderLaFin(r.pensee);
                    m_blocs.remplacerDernier(r);
                } else {
                    BlocACP::Raisonnement r{nouvelId(), e.texte, {}};
                    garderLaFin(r.pensee);
                    m_blocs.ajouter(r);
                }
            } else if constexpr (std::is_same_v<T, Outil>) {
                const OutilACP outil{e.id, e.genre, e.titre, e.etat, e.chemin};
                if (raisonnement) {
                    BlocACP::Raisonnement r = *raisonnement;
                    r.outils.push_back(outil);
                    m_blocs.remplacerDernier(r);
                } else {
                    m_blocs.ajouter(BlocACP::Raisonnement{nouvelId(), QString(), {outil}});
                }
            } else if constexpr (std::is_same_v<T, MajOutil>) {
                for (qsizetype i = blocs.size() - 1; i >= 0; --i) {
                    const auto *r = std::get_if<BlocACP::Raisonnement>(&blocs.at(i));
                    if (!r)
                        continue;
                    for (qsizetype j = 0; j < r->outils.size(); ++j) {
                        if (r->outils.at(j).id != e.id)
                            continue;
                        BlocACP::Raisonnement maj = *r;
                        if (!e.etat.isEmpty())
                            maj.outils[j].etat = e.etat;
                        if (e.chemin)
                            maj.outils[j].chemin = e.chemin;
                        m_blocs.remplacer(i, maj);
                        return;
                    }
                }
            } else if constexpr (std::is_same_v<T, Usage>) {
                m_jetons = e.utilise;
                m_taille = e.taille;
                emit jetonsChanged();
            }
        },
        evenement);
}
