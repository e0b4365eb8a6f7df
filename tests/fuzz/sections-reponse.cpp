// An agent's answer as its bubble draws it while it streams in: the answer cut at its fences and
// its long prose pieces into sections, and the sections kept as it grows piece after piece. The
// first byte picks the length that cuts a prose section, the second the size of a piece. Whatever
// the text, the sections put back together are the pieces its fences make; cut again from any
// section's start, the text gives the same sections from there on; a text that grows keeps every
// section it had but its last; and the answer streamed in is drawn as the whole answer would be.
// Read verbatim, as a thought is, the sections put back together are the text itself.
#include "Octets.h"

#include "app/transcripts/MorceauxReponse.h"
#include "app/transcripts/RenduConversation.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

// The model waits for the next frame on a timer, which wants an application's thread.
int argc = 1;
char nom[] = "fuzz-sections-reponse";
char *argv[] = {nom, nullptr};
const QCoreApplication application(argc, argv);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    using RenduConversation::Section;
    if (taille < 2)
        return 0;
    const qsizetype longueur = 1 + data[0] % 64;
    const qsizetype pas = 1 + data[1] % 64;
    const QString texte = QString::fromUtf8(Octets::vue(data + 2, taille - 2));

    const QList<Section> sections = RenduConversation::sections(texte, 0, false, false, longueur);
    QList<RenduConversation::Morceau> joints;
    for (const Section &s : sections) {
        if (s.suite && !joints.isEmpty() && joints.last().code == s.code)
            joints.last().texte += u'\n' + s.texte;
        else if (s.suite)
            std::abort();
        else
            joints.push_back({s.texte, s.code});
    }
    if (joints != RenduConversation::morceaux(texte))
        std::abort();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const Section &s = sections.at(i);
        if (RenduConversation::sections(texte, s.debut, s.code, s.suite, longueur) != sections.sliced(i))
            std::abort();
    }

    // Read verbatim, as a thought is, no fence counts: its sections put back together are the text.
    QStringList verbatim;
    for (const Section &s : RenduConversation::sections(texte, 0, false, false, longueur, false)) {
        if (s.code || s.suite != !verbatim.isEmpty())
            std::abort();
        verbatim.push_back(s.texte);
    }
    if (verbatim.join(u'\n') != texte)
        std::abort();

    // Streamed, its first 256 characters: each step walks all it has.
    const QString court = texte.left(256);
    MorceauxReponse flot(QStringLiteral("#e0913a"));
    QString dit;
    QList<Section> avant;
    for (qsizetype i = 0; i < court.size(); i += pas) {
        dit += court.mid(i, pas);
        QList<Section> apres = RenduConversation::sections(dit, 0, false, false, longueur);
        if (!avant.isEmpty() && (apres.size() < avant.size() - 1 ||
                                 apres.first(avant.size() - 1) != avant.first(avant.size() - 1)))
            std::abort();
        avant = std::move(apres);
        flot.changer(dit);
        flot.appliquer();
    }
    MorceauxReponse entier(QStringLiteral("#e0913a"));
    entier.changer(court);
    if (!court.isEmpty() && flot.liste() != entier.liste())
        std::abort();
    MorceauxReponse pensee(QStringLiteral("#e0913a"), nullptr, MorceauxReponse::Lecture::Verbatim);
    MorceauxReponse penseeEntiere(QStringLiteral("#e0913a"), nullptr, MorceauxReponse::Lecture::Verbatim);
    for (qsizetype i = 0; i < court.size(); i += pas) {
        pensee.changer(court.left(i + pas));
        pensee.appliquer();
    }
    penseeEntiere.changer(court);
    if (!court.isEmpty() && pensee.liste() != penseeEntiere.liste())
        std::abort();
    return 0;
}
