#include "campaigns/RapportProduit.h"

#include "kit/json/EcrivainJSON.h"

#include <QCborMap>

namespace {

// A table cell stays on its row and in its column.
QString cellule(QString texte)
{
    texte.replace(u'|', u'/');
    texte.replace(u'\n', u' ');
    return texte;
}

QString verdictEcrit(const VerdictProduit &v)
{
    return v.nomEcart().value_or(v.nom());
}

} // namespace

QList<ResultatProduit> RapportProduit::joues() const
{
    QList<ResultatProduit> sortie;
    for (const ResultatProduit &r : resultats)
        if (!r.verdict.estSaute())
            sortie << r;
    return sortie;
}

qsizetype RapportProduit::ok() const
{
    qsizetype n = 0;
    for (const ResultatProduit &r : joues())
        if (r.verdict.estOk() || std::holds_alternative<VerdictProduit::EchecAttenduConfirme>(r.verdict.cas))
            ++n;
    return n;
}

QStringList RapportProduit::ecarts() const
{
    QStringList sortie;
    for (const ResultatProduit &r : joues())
        if (const auto ecart = r.verdict.nomEcart())
            sortie << r.id + u':' + *ecart;
    return sortie;
}

QString RapportProduit::ligne() const
{
    return QStringLiteral("produit result mode=") + ModesProduit::toRaw(mode) + QStringLiteral(" stt=") +
           stt + QStringLiteral(" joues=") + QString::number(joues().size()) + QStringLiteral(" ok=") +
           QString::number(ok()) + QStringLiteral(" ecarts=[") + ecarts().join(QStringLiteral(" ; ")) + u']';
}

QString RapportProduit::markdown() const
{
    const QList<ResultatProduit> joues = this->joues();
    const qsizetype ok = this->ok();
    QStringList l;
    l << QStringLiteral("# Campagne produit — passe ") + ModesProduit::toRaw(mode);
    l << QString();
    l << QStringLiteral("- plan : `") + plan + u'`';
    l << QStringLiteral("- STT : **") + stt + QStringLiteral("**") +
             (stt == u"injecte"
                  ? QStringLiteral(
                        " — ⚠️ le chemin audio n'est PAS éprouvé : la phrase du plan a été injectée "
                        "au "
                        "niveau de la transcription. Ce que cette passe prouve s'arrête à la compréhension "
                        "et à l'effet.")
                  : QStringLiteral(" — l'audio du corpus est passé par le VRAI modèle local."));
    if (!voix.isEmpty())
        l << QStringLiteral("- voix du corpus : `") + voix + u'`';
    l << QStringLiteral("- joués : **") + QString::number(joues.size()) + QStringLiteral("** · ok : **") +
             QString::number(ok) + QStringLiteral("** · écarts : **") + QString::number(joues.size() - ok) +
             QStringLiteral("**");
    l << QStringLiteral("- durée : ") + QString::number(secondes, 'f', 1) + QStringLiteral(" s");
    l << QString();
    if (!erreursPlan.isEmpty()) {
        l << QStringLiteral("## Plan illisible");
        for (const QString &e : erreursPlan)
            l << QStringLiteral("- ") + e;
        l << QString();
    }
    l << QStringLiteral("## Scénarios") << QString();
    l << QStringLiteral("| id | § | dit | canal | genre | verdict | ms |");
    l << QStringLiteral("|---|---|---|---|---|---|---|");
    for (const ResultatProduit &r : resultats)
        l << QStringLiteral("| ") + r.id + QStringLiteral(" | ") + QString::number(r.section) +
                 QStringLiteral(" | ") + cellule(r.dit) + QStringLiteral(" | ") +
                 CanalProduits::toRaw(r.canal) + QStringLiteral(" | ") + r.genre + QStringLiteral(" | ") +
                 cellule(verdictEcrit(r.verdict)) + QStringLiteral(" | ") + QString::number(r.millisecondes) +
                 QStringLiteral(" |");
    l << QString();

    QStringList nommes;
    for (const ResultatProduit &r : joues) {
        const auto ecart = r.verdict.nomEcart();
        if (!ecart)
            continue;
        QString e = QStringLiteral("- **") + r.id + QStringLiteral("** (« ") + r.dit +
                    QStringLiteral(" ») — `") + *ecart + u'`';
        e += r.route.isEmpty() ? QStringLiteral(" · route locale : AUCUNE")
                               : QStringLiteral(" · route locale : `") + r.route + u'`';
        if (!r.transcription.isEmpty())
            e += QStringLiteral(" · entendu : « ") + r.transcription + QStringLiteral(" »");
        nommes << e;
    }
    if (!nommes.isEmpty())
        l << QStringLiteral("## Écarts nommés") << QString() << nommes;
    else
        l << QStringLiteral("## Écarts") << QString()
          << QStringLiteral("Aucun. Tous les scénarios joués ont produit l'effet attendu.");

    QStringList sautes;
    for (const ResultatProduit &r : resultats)
        if (const auto *s = std::get_if<VerdictProduit::Saute>(&r.verdict.cas))
            sautes << QStringLiteral("- **") + r.id + QStringLiteral("** (§") + QString::number(r.section) +
                          QStringLiteral(", mode `") + ModesProduit::toRaw(r.mode) + QStringLiteral("`) — ") +
                          s->raison;
    if (!sautes.isEmpty())
        l << QString() << QStringLiteral("## Non joués par cette passe") << QString() << sautes;

    l << QString() << QStringLiteral("```") << ligne() << QStringLiteral("```") << QString();
    return l.join(u'\n');
}

QString RapportProduit::jsonl() const
{
    QByteArray sortie;
    for (const ResultatProduit &r : resultats) {
        QCborMap o;
        o.insert(QStringLiteral("canal"), CanalProduits::toRaw(r.canal));
        o.insert(QStringLiteral("dit"), r.dit);
        o.insert(QStringLiteral("ecart"), r.verdict.nomEcart().value_or(QString()));
        o.insert(QStringLiteral("genre"), r.genre);
        o.insert(QStringLiteral("id"), r.id);
        o.insert(QStringLiteral("mode"), ModesProduit::toRaw(r.mode));
        o.insert(QStringLiteral("ms"), r.millisecondes);
        o.insert(QStringLiteral("route"), r.route);
        o.insert(QStringLiteral("section"), r.section);
        o.insert(QStringLiteral("transcription"), r.transcription);
        o.insert(QStringLiteral("verdict"), r.verdict.nom());
        // Only strings can hold a "/" here, and no escape sequence does.
        sortie += EcrivainJSON::ecrire(QCborValue(o)).value_or(QByteArray()).replace("/", "\\/");
        sortie += '\n';
    }
    if (resultats.isEmpty())
        sortie += '\n';
    return QString::fromUtf8(sortie);
}
