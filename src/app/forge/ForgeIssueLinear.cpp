#include "forge/ForgeMissions.h"

#include "forge/ForgeBrief.h"
#include "integrations/Integrations.h"
#include "integrations/SuiviLinear.h"
#include "orchestrator/Orchestrator.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QFile>
#include <QPointer>

namespace {

QCoro::Task<void> deposer(QPointer<AppState> garde, QString mission, QString titre, QString description, ForgeLivrable livrable)
{
    std::optional<QString> modele;
    const auto liste = co_await Integrations::linearListTemplates();
    if (!garde)
        co_return;
    if (liste) {
        if (const auto choisi = ForgeLinearTemplates::choisir(liste->templates, mission, liste->defaultId)) {
            modele = choisi->id;
            garde->addHistory(QStringLiteral("•"),
                              Lf(QStringLiteral("Forge → template Linear « %@ »"), choisi->name));
        }
    }
    auto creation = Integrations::linearCreateIssue(titre, description, modele);
    const auto issue = co_await creation;
    if (!garde)
        co_return;
    if (!issue) {
        const QString raison = issue.error().description();
        garde->showToast(Lf(QStringLiteral("Création Linear impossible : %@"), raison));
        garde->addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Forge → Linear a échoué : %@"), raison));
        co_return;
    }
    garde->orchestrator().linear().lastLinearIssue = *issue;
    garde->showToast(Lf(QStringLiteral("Issue Linear créée : %@"), issue->identifier));
    garde->addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Forge → issue Linear %@"), issue->identifier));
    QFile fichier(livrable.chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        co_return;
    const QByteArray octets = fichier.readAll();
    auto envoi = Integrations::linearUploadFile(octets, livrable.nom);
    const auto adresse = co_await envoi;
    if (!garde)
        co_return;
    std::optional<Integrations::IntegrationError> echec;
    if (!adresse) {
        echec = adresse.error();
    } else {
        auto rattachement = Integrations::linearAttach(issue->id, livrable.nom, *adresse);
        const auto lien = co_await rattachement;
        if (!garde)
            co_return;
        if (!lien)
            echec = lien.error();
    }
    if (echec) {
        garde->addHistory(
            QStringLiteral("✕"),
            Lf(QStringLiteral("Forge → pièce jointe Linear impossible : %@"), echec->description()));
        garde->showToast(L(QStringLiteral("Issue créée, mais pièce jointe refusée")));
        co_return;
    }
    garde->addHistory(QStringLiteral("✓"),
                      Lf(QStringLiteral("Forge → « %@ » joint à %@"), livrable.nom, issue->identifier));
}

} // namespace

void ForgeMissions::forgeIssueLinear(const ForgeLivrable &livrable)
{
    if (!m_carte)
        return;
    QString journal;
    QFile f(m_carte->journalPath);
    if (f.open(QIODevice::ReadOnly))
        journal = QString::fromUtf8(f.readAll());
    const QString titre = ForgeBrief::titre(m_carte->mission, 80);
    const QString description =
        ForgeBrief::description(m_carte->mission, ForgeJournalLecture::diagnostic(journal),
                                ForgeJournalLecture::scriptsPython(journal), {livrable.nom});
    app.addHistory(QStringLiteral("⟳"), L(QStringLiteral("Forge → création d'une issue Linear…")));
    deposer(QPointer<AppState>(&app), m_carte->mission, titre, description, livrable);
}
