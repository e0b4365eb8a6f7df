#include "mainwindow/Dictee.h"

#include "kit/texte/Pliage.h"
#include "mainwindow/SurfaceStore.h"
#include "platform/UserDefaults.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>

namespace ReglageDicteeFocus {

bool actif()
{
    const QVariant v = UserDefaults::ouvrir()->value(QStringLiteral("dicteeVersLeFocus"));
    return v.typeId() == QMetaType::Bool ? v.toBool() : true;
}

} // namespace ReglageDicteeFocus

namespace RepliDicteeTexte {

QString brut(RepliDictee r)
{
    switch (r) {
    case RepliDictee::reglageEteint:
        return QStringLiteral("reglageEteint");
    case RepliDictee::sansAccessibilite:
        return QStringLiteral("sansAccessibilite");
    case RepliDictee::aucunChampAuFocus:
        break;
    }
    return QStringLiteral("aucunChampAuFocus");
}

std::optional<QString> message(RepliDictee r)
{
    switch (r) {
    case RepliDictee::reglageEteint:
        return std::nullopt;
    case RepliDictee::sansAccessibilite:
        return L(QStringLiteral("Dictée écrite dans la barre : accordez l'accès Accessibilité pour qu'elle aille dans le "
                                "champ au focus (Réglages ▸ Voix)."));
    case RepliDictee::aucunChampAuFocus:
        break;
    }
    return L(QStringLiteral("Dictée écrite dans la barre : aucun champ n'avait le focus."));
}

} // namespace RepliDicteeTexte

TourDictee &TourDictee::partage()
{
    static TourDictee tour;
    return tour;
}

namespace Dictee {

namespace {

void frapperAuFocus(AppState &app, const QString &segment, const Contexte &contexte)
{
    TourDictee &tour = TourDictee::partage();
    const bool avant = tour.dejaFrappe;
    const QString texte = avant ? QLatin1Char(' ') + segment : segment;
    // Counted as typed while it types: a segment dictated meanwhile still gets its space.
    tour.dejaFrappe = true;
    contexte.taper(texte, [garde = QPointer<AppState>(&app), segment, avant](FrappeDictee::ResultatFrappe r) {
        if (!garde || r == FrappeDictee::ResultatFrappe::frappee)
            return;
        // What an earlier segment typed stays in the field: the next one still needs its space.
        if (!avant)
            TourDictee::partage().dejaFrappe = false;
        garde->showToast(r == FrappeDictee::ResultatFrappe::copiee
                             ? L(QStringLiteral("Dictée copiée : impossible de l'écrire dans le champ au focus."))
                             : L(QStringLiteral("Dictée écrite dans la barre : la frappe a échoué.")));
        dicterDansLaSurface(*garde, segment);
    });
}

} // namespace

void acheminerDictee(AppState &app, const QString &brut, const Contexte &contexte)
{
    const QString segment = brut.trimmed();
    if (segment.isEmpty())
        return;
    RepliDictee repli = RepliDictee::reglageEteint;
    if (ReglageDicteeFocus::actif() && contexte.confiance()) {
        if (!contexte.applicationActive() || contexte.saisieAuFocus())
            return frapperAuFocus(app, segment, contexte);
        repli = RepliDictee::aucunChampAuFocus;
    } else if (ReglageDicteeFocus::actif()) {
        repli = RepliDictee::sansAccessibilite;
    }
    if (const auto message = RepliDicteeTexte::message(repli)) {
        TourDictee &tour = TourDictee::partage();
        if (tour.repliDit != repli) {
            tour.repliDit = repli;
            app.showToast(*message);
        }
    }
    dicterDansLaSurface(app, segment);
}

void dicterDansLaSurface(AppState &app, const QString &brut)
{
    const QString texte = brut.trimmed();
    if (texte.isEmpty())
        return;
    SurfaceStore &surface = SurfaceStore::de(app);
    const QString actuel = Pliage::rognerEspacesTabs(surface.texte());
    surface.editer(actuel.isEmpty() ? texte : actuel + QLatin1Char(' ') + texte);
    surface.demanderFocus();
}

} // namespace Dictee
