// What an issue the forge files on Linear is made of: the team's templates as Linear answers
// them, the one the mission's words pick, and the run's journal (written by the model's own
// scripts) read into the title and description. The input is the mission's line, the
// team's key's line, then Linear's answer, then after a line "--" the journal. Whatever they
// hold, the template picked is one of the team's, and none when the mission asks for none.
#include "Octets.h"

#include "app/forge/ForgeBrief.h"

#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    const QByteArray tout = Octets::vue(data, taille).toByteArray();
    const qsizetype a = tout.indexOf('\n');
    const qsizetype b = a < 0 ? -1 : tout.indexOf('\n', a + 1);
    if (b < 0)
        return 0;
    const QString mission = QString::fromUtf8(tout.first(a));
    const QString cle = QString::fromUtf8(tout.sliced(a + 1, b - a - 1));
    const qsizetype coupe = tout.indexOf("\n--\n", b);
    const QByteArray reponse = tout.sliced(b + 1, (coupe < 0 ? tout.size() : coupe) - b - 1);
    const QString journal = coupe < 0 ? QString() : QString::fromUtf8(tout.sliced(coupe + 4));

    const TemplatesLinear lus = ForgeLinearTemplates::parse(
        QJsonDocument::fromJson(reponse).object(), cle.isEmpty() ? std::nullopt : std::optional(cle));
    const std::optional<LinearTemplate> choisi =
        ForgeLinearTemplates::choisir(lus.templates, mission, lus.defaultId);
    if (choisi && (!lus.templates.contains(*choisi) || !ForgeLinearTemplates::mentionneTemplate(mission)))
        std::abort();

    const QString diagnostic = ForgeJournalLecture::diagnostic(journal);
    const QStringList scripts = ForgeJournalLecture::scriptsPython(journal);
    (void)ForgeBrief::titre(mission, 80);
    (void)ForgeBrief::description(mission, diagnostic, scripts, {QStringLiteral("livrable.xlsx")});
    return 0;
}
