#include "hermes/LectureSSE.h"

#include "brains/AttenteReseau.h"
#include "brains/HTTPCerveau.h"
#include "kit/hermes/FluxSSE.h"

#include <QElapsedTimer>

#include <coroutine>

namespace LectureSSE {

namespace {

// Bytes taken from the reply at once: what is read is split into lines in one go.
constexpr qint64 lectureMax = 64 * 1024;

// Resumes the reader on the next turn of the event loop, after what was posted before it (a
// frame, a key, a paint). Never resumes once the reply is gone.
class TourSuivantSSE {
public:
    explicit TourSuivantSSE(QObject *contexte) : m_contexte(contexte) {}
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> suite)
    {
        QMetaObject::invokeMethod(m_contexte, [suite] { suite.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const {}

private:
    QObject *m_contexte;
};

} // namespace

QCoro::Task<Resultat> lire(QNetworkReply *reponse, std::function<void(int)> surEntete,
                           std::function<void(const QString &)> surCharge, std::function<bool()> continuer,
                           std::chrono::nanoseconds tranche)
{
    FluxSSE::Decoupeur decoupeur;
    QList<QString> lignes; // read from the reply, from `suivante` on not handled yet
    qsizetype suivante = 0;
    std::optional<Issue> issue;
    bool arrete = false;
    QElapsedTimer tour;
    const auto trancheFinie = [&] { return tour.nsecsElapsed() >= tranche.count(); };
    // At least one line, then as many as the slice of this turn allows.
    const auto traiter = [&] {
        while (!issue && !arrete && suivante < lignes.size()) {
            if (continuer && !continuer()) {
                arrete = true;
                return;
            }
            const QString &ligne = lignes[suivante++];
            if (ligne.size() > ligneMax) {
                issue = Issue::ligneTropLongue;
                return;
            }
            const FluxSSE::Ligne l = FluxSSE::lire(ligne);
            if (std::holds_alternative<FluxSSE::Fin>(l)) {
                issue = Issue::fin;
                return;
            }
            if (const auto *charge = std::get_if<FluxSSE::Charge>(&l))
                surCharge(charge->texte);
            if (trancheFinie())
                return;
        }
    };
    const auto enReserve = [&] { return suivante < lignes.size(); };
    bool enteteVue = false;
    tour.start();
    while (!issue && !arrete) {
        if (!enteteVue) {
            if (const auto code = HTTPCerveau::statut(reponse)) {
                enteteVue = true;
                if (surEntete)
                    surEntete(*code);
                if (*code > 299)
                    co_return Resultat{Issue::statut, *code};
            }
        }
        if (enReserve()) {
            traiter();
            if (enReserve() && !issue && !arrete) {
                co_await TourSuivantSSE(reponse);
                tour.start();
            }
            continue;
        }
        if (decoupeur.enAttente() > ligneMax) {
            issue = Issue::ligneTropLongue;
            break;
        }
        if (reponse->bytesAvailable() > 0) {
            if (trancheFinie()) {
                co_await TourSuivantSSE(reponse);
                tour.start();
            }
            lignes = decoupeur.ajouter(reponse->read(lectureMax));
            suivante = 0;
            continue;
        }
        if (reponse->isFinished() || (continuer && !continuer()))
            break;
        co_await AttenteReseau(reponse);
        tour.start();
    }
    if (!issue && !arrete && reponse->isFinished() && reponse->error() == QNetworkReply::NoError) {
        lignes = decoupeur.terminer();
        suivante = 0;
        traiter();
    }
    co_return Resultat{issue.value_or(Issue::corpsTermine)};
}

} // namespace LectureSSE
