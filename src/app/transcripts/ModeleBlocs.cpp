#include "transcripts/ModeleBlocs.h"

#include "shell/Traduction.h"
#include "transcripts/MorceauxReponse.h"
#include "transcripts/RenduConversation.h"

#include <QVariantMap>

int ModeleBlocs::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_blocs.size());
}

QVariant ModeleBlocs::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_blocs.size())
        return {};
    const BlocACP::Bloc &bloc = m_blocs.at(index.row());
    switch (role) {
    case IdRole:
        return BlocACP::id(bloc);
    case GenreRole:
        return BlocACP::genre(bloc);
    case TexteRole:
        if (const auto *m = std::get_if<BlocACP::Moi>(&bloc))
            return m->texte;
        if (const auto *t = std::get_if<BlocACP::TropLongue>(&bloc))
            return Lf(QStringLiteral("Entrée trop longue (%@ Mo), non affichée"),
                      QString::number(std::max<qint64>(1, (t->octets + 512 * 1024) / (1024 * 1024))));
        if (const auto *p = std::get_if<BlocACP::Prose>(&bloc))
            return p->texte;
        if (const auto *r = std::get_if<BlocACP::Raisonnement>(&bloc))
            return r->pensee;
        return {};
    case TitreRole:
        if (const auto *p = std::get_if<BlocACP::Permission>(&bloc))
            return p->titre;
        return {};
    case RequeteRole:
        if (const auto *p = std::get_if<BlocACP::Permission>(&bloc))
            return p->requete;
        return {};
    case VerdictRole:
        if (const auto *p = std::get_if<BlocACP::Permission>(&bloc))
            return p->verdict.value_or(QString());
        return {};
    case ReponseRole:
        if (MorceauxReponse *m = morceaux(bloc))
            return QVariant::fromValue<QObject *>(m);
        return QVariant::fromValue<QObject *>(nullptr);
    case ResumeRole:
        if (const auto *r = std::get_if<BlocACP::Raisonnement>(&bloc))
            return RenduConversation::resume(r->outils);
        return {};
    case OutilsRole: {
        QVariantList outils;
        if (const auto *r = std::get_if<BlocACP::Raisonnement>(&bloc))
            for (const OutilACP &o : r->outils)
                outils.push_back(QVariantMap{{QStringLiteral("titre"), o.titre},
                                             {QStringLiteral("genre"), o.genre},
                                             {QStringLiteral("etat"), o.etat},
                                             {QStringLiteral("symbole"), o.symbole()},
                                             {QStringLiteral("teinte"), o.teinte()},
                                             {QStringLiteral("chemin"), o.chemin.value_or(QString())}});
        return outils;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeleBlocs::roleNames() const
{
    return {{IdRole, "blocId"},       {GenreRole, "genre"},   {TexteRole, "texte"},
            {OutilsRole, "outils"},   {TitreRole, "titre"},   {VerdictRole, "verdict"},
            {ReponseRole, "reponse"}, {ResumeRole, "resume"}, {RequeteRole, "requete"}};
}

void ModeleBlocs::setCouleurCode(const QString &couleur)
{
    if (couleur == m_couleurCode)
        return;
    m_couleurCode = couleur;
    emit couleurCodeChanged();
    for (MorceauxReponse *m : std::as_const(m_morceaux))
        m->setCouleurCode(couleur);
}

MorceauxReponse *ModeleBlocs::morceaux(const BlocACP::Bloc &bloc) const
{
    const auto *p = std::get_if<BlocACP::Prose>(&bloc);
    const auto *r = std::get_if<BlocACP::Raisonnement>(&bloc);
    if (!p && !r)
        return nullptr;
    MorceauxReponse *&m = m_morceaux[BlocACP::id(bloc)];
    if (!m) {
        m = new MorceauxReponse(m_couleurCode, const_cast<ModeleBlocs *>(this),
                                p ? MorceauxReponse::Lecture::Reponse : MorceauxReponse::Lecture::Verbatim);
        m->changer(p ? p->texte : r->pensee);
    }
    return m;
}

void ModeleBlocs::oublierMorceaux(const BlocACP::Bloc &bloc)
{
    if (MorceauxReponse *m = m_morceaux.take(BlocACP::id(bloc)))
        m->deleteLater();
}

QString ModeleBlocs::plusAnciens() const
{
    if (m_omis == 0)
        return {};
    return m_omis == 1 ? L(QStringLiteral("1 entrée plus ancienne n'est plus affichée"))
                       : Lf(QStringLiteral("%@ entrées plus anciennes ne sont plus affichées"),
                            QString::number(m_omis));
}

const BlocACP::Bloc *ModeleBlocs::dernier() const
{
    if (!m_lotEnCours.isEmpty())
        return &m_lotEnCours.last();
    return m_blocs.isEmpty() ? nullptr : &m_blocs.last();
}

qsizetype ModeleBlocs::poids(const BlocACP::Bloc &bloc)
{
    // A block's own record counts too, so that many empty ones are bounded as well.
    constexpr qsizetype fixe = 32;
    return std::visit(
        [](const auto &b) -> qsizetype {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, BlocACP::Moi> || std::is_same_v<T, BlocACP::Prose>)
                return fixe + b.texte.size();
            else if constexpr (std::is_same_v<T, BlocACP::Raisonnement>) {
                qsizetype n = fixe + b.pensee.size();
                for (const OutilACP &o : b.outils)
                    n += fixe + o.id.size() + o.titre.size() + o.chemin.value_or(QString()).size();
                return n;
            } else if constexpr (std::is_same_v<T, BlocACP::Permission>)
                return fixe + b.titre.size();
            else
                return fixe;
        },
        bloc);
}

void ModeleBlocs::borner(qsizetype blocs, qsizetype caracteres)
{
    m_blocsMax = std::max<qsizetype>(1, blocs);
    m_caracteresMax = caracteres;
    elaguer();
}

void ModeleBlocs::elaguer()
{
    // Past the bounds with `partis` of the oldest blocks gone.
    const auto trop = [this](qsizetype partis) {
        const qsizetype restent = m_blocs.size() + m_lotEnCours.size() - partis;
        return restent > 1 && (restent > m_blocsMax || m_poids > m_caracteresMax);
    };
    qsizetype vus = 0;
    while (vus < m_blocs.size() && trop(vus))
        m_poids -= poids(m_blocs.at(vus++));
    // Then the batch's own oldest blocks, never shown.
    qsizetype lot = 0;
    while (lot < m_lotEnCours.size() && trop(vus + lot))
        m_poids -= poids(m_lotEnCours.at(lot++));
    if (vus + lot == 0)
        return;
    if (vus > 0) {
        beginRemoveRows({}, 0, int(vus - 1));
        for (qsizetype i = 0; i < vus; ++i)
            oublierMorceaux(m_blocs.at(i));
        m_blocs.remove(0, vus);
        endRemoveRows();
    }
    m_lotEnCours.remove(0, lot);
    m_omis += vus + lot;
    emit omisChanged();
}

void ModeleBlocs::vider()
{
    m_lotEnCours.clear();
    m_poids = 0;
    if (std::exchange(m_omis, 0) > 0)
        emit omisChanged();
    if (m_blocs.isEmpty())
        return;
    beginResetModel();
    for (const BlocACP::Bloc &b : std::as_const(m_blocs))
        oublierMorceaux(b);
    m_blocs.clear();
    endResetModel();
}

void ModeleBlocs::ajouter(const BlocACP::Bloc &bloc)
{
    m_poids += poids(bloc);
    if (m_lot) {
        m_lotEnCours.push_back(bloc);
        return;
    }
    beginInsertRows({}, int(m_blocs.size()), int(m_blocs.size()));
    m_blocs.push_back(bloc);
    endInsertRows();
    elaguer();
}

void ModeleBlocs::remplacerDernier(const BlocACP::Bloc &bloc)
{
    if (!m_lotEnCours.isEmpty()) {
        m_poids += poids(bloc) - poids(m_lotEnCours.last());
        m_lotEnCours.last() = bloc;
    } else {
        remplacer(m_blocs.size() - 1, bloc);
        elaguer();
    }
}

void ModeleBlocs::fermerLot()
{
    m_lot = false;
    if (m_lotEnCours.isEmpty())
        return;
    // The blocks past the bounds leave before the batch comes in: the views never make rows
    // for blocks let go at once.
    elaguer();
    if (m_lotEnCours.isEmpty())
        return;
    beginInsertRows({}, int(m_blocs.size()), int(m_blocs.size() + m_lotEnCours.size() - 1));
    m_blocs.append(std::move(m_lotEnCours));
    m_lotEnCours.clear();
    endInsertRows();
}

void ModeleBlocs::remplacer(qsizetype rang, const BlocACP::Bloc &bloc)
{
    m_poids += poids(bloc) - poids(m_blocs.at(rang));
    const QModelIndex i = index(int(rang));
    // An answer or a thought that grows keeps its sections, which follow its text: the view
    // draws again the sections that changed, not the whole text.
    if (const auto *p = std::get_if<BlocACP::Prose>(&bloc);
        p && std::holds_alternative<BlocACP::Prose>(m_blocs.at(rang))) {
        m_blocs[rang] = bloc;
        if (MorceauxReponse *m = m_morceaux.value(p->id))
            m->changer(p->texte);
        emit dataChanged(i, i, {TexteRole});
        return;
    }
    if (const auto *r = std::get_if<BlocACP::Raisonnement>(&bloc);
        r && std::holds_alternative<BlocACP::Raisonnement>(m_blocs.at(rang))) {
        // A thought that grows leaves its tools' rows as they are.
        const bool outils = std::get<BlocACP::Raisonnement>(m_blocs.at(rang)).outils != r->outils;
        m_blocs[rang] = bloc;
        if (MorceauxReponse *m = m_morceaux.value(r->id))
            m->changer(r->pensee);
        emit dataChanged(i, i,
                         outils ? QList<int>{TexteRole, OutilsRole, ResumeRole} : QList<int>{TexteRole});
        return;
    }
    oublierMorceaux(m_blocs.at(rang));
    m_blocs[rang] = bloc;
    emit dataChanged(i, i);
}

void ModeleBlocs::plier(const EvenementRollout::Evenement &evenement, int &prochainId)
{
    using namespace EvenementRollout;
    const BlocACP::Bloc *bloc = dernier();
    const BlocACP::Raisonnement *raisonnement = bloc ? std::get_if<BlocACP::Raisonnement>(bloc) : nullptr;
    std::visit(
        [&](const auto &e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, Moi>) {
                if (!e.texte.isEmpty())
                    ajouter(BlocACP::Moi{++prochainId, e.texte});
            } else if constexpr (std::is_same_v<T, Prose>) {
                if (!e.texte.isEmpty())
                    ajouter(BlocACP::Prose{++prochainId, e.texte});
            } else if constexpr (std::is_same_v<T, Pensee>) {
                if (raisonnement) {
                    BlocACP::Raisonnement r = *raisonnement;
                    r.pensee = r.pensee.isEmpty() ? e.texte : r.pensee + QStringLiteral("\n\n") + e.texte;
                    remplacerDernier(r);
                } else {
                    ajouter(BlocACP::Raisonnement{++prochainId, e.texte, {}});
                }
            } else if constexpr (std::is_same_v<T, Outil>) {
                const OutilACP outil{e.id, e.genre, e.titre, e.etat, e.chemin};
                if (raisonnement) {
                    BlocACP::Raisonnement r = *raisonnement;
                    r.outils.push_back(outil);
                    remplacerDernier(r);
                } else {
                    ajouter(BlocACP::Raisonnement{++prochainId, QString(), {outil}});
                }
            } else if constexpr (std::is_same_v<T, TropLongue>) {
                ajouter(BlocACP::TropLongue{++prochainId, e.octets});
            }
        },
        evenement);
}
