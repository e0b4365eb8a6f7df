#include "kit/voice/AnnonceVoix.h"

#include <QStringList>

namespace AnnonceVoix {

QString contratAnnonces()
{
    return QStringLiteral(
        "QUAND TU REÇOIS UNE NOTE « (Événement : …) », ce n'est pas l'opérateur qui parle : c'est le cockpit. "
        "Dis-lui ce qui vient de se passer en UNE phrase courte, puis propose le geste suivant évident. "
        "Si l'agent est à l'écran, propose de résumer son travail ou de l'aider à diriger la suite. "
        "S'il est sur une autre scène, propose d'y basculer ou de te le faire résumer. "
        "N'AGIS QUE S'IL EST D'ACCORD. Jamais de log brut, jamais deux fois la même formulation.");
}

QString annonce(const QString &fait, const QString &consigne)
{
    const QString f = fait.trimmed();
    if (f.isEmpty())
        return {};
    QString note = QString::fromUtf16(balise) + u' ' + f;
    const QString c = consigne.trimmed();
    if (!c.isEmpty())
        note += u' ' + c;
    return note;
}

QString evenement(const QString &titre, const QString &corps)
{
    QStringList morceaux;
    for (const QString &morceau : {titre.trimmed(), corps.trimmed()})
        if (!morceau.isEmpty())
            morceaux.append(morceau);
    return annonce(morceaux.join(QStringLiteral(" — ")), QStringLiteral("Dis-le en une phrase courte."));
}

QString aFini(const QString &agent, const QString &resume)
{
    const QString r = resume.trimmed();
    const QString fait = r.isEmpty() ? agent + QStringLiteral(" a fini.") : agent + QStringLiteral(" a fini — ") + r;
    return annonce(fait, QStringLiteral("Dis-le en une phrase courte et propose la suite."));
}

} // namespace AnnonceVoix

namespace FinDActiviteDurable {

bool merite(bool travaillaitAvant, bool travailleMaintenant, double travailDepuis)
{
    return travaillaitAvant && !travailleMaintenant && travailDepuis >= minimumTravail;
}

} // namespace FinDActiviteDurable
