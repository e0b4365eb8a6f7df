#include "terminals/ResumeParle.h"

#include "kit/texte/Graphemes.h"
#include "orchestrator/ResumesVivants.h"
#include "shell/Traduction.h"

namespace ResumeParle {

QString court(const QString &titre, const QString &resume, int max)
{
    const QString t = titre.trimmed();
    const QString texte = t.isEmpty() ? resume.trimmed() : t;
    if (Graphemes::compter(texte) <= max)
        return texte;
    QString debut = Graphemes::debut(texte, max);
    const qsizetype espace = debut.lastIndexOf(u' ');
    if (espace >= 0)
        debut.truncate(espace);
    return debut + u'…';
}

QString enonce(const QString &nom, const QString &titre, const QString &resume,
               const std::optional<QString> &repliTampon, const QString &cli)
{
    const QString t = titre.trimmed();
    const QString r = resume.trimmed();
    if (!r.isEmpty() && !t.isEmpty())
        return Lf(QStringLiteral("%@, %@. %@"), nom, t, r);
    if (!r.isEmpty())
        return Lf(QStringLiteral("%@ : %@"), nom, r);
    const QStringList lignes = ResumesVivants::lignesDeContenu(repliTampon.value_or(QString()), cli);
    if (!lignes.isEmpty())
        return Lf(QStringLiteral("%@ — dernières lignes : %@"), nom,
                  lignes.mid(std::max<qsizetype>(0, lignes.size() - 4)).join(QStringLiteral(" · ")));
    return Lf(QStringLiteral("%@ n'a rien produit pour l'instant."), nom);
}

} // namespace ResumeParle
