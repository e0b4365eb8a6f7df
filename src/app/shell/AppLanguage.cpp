#include "shell/AppLanguage.h"

#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"

#include <QLocale>

#include <atomic>

namespace {

const QString cleReglage = QStringLiteral("appLanguage");

// Written once before the event loop starts, read from any thread afterwards.
std::atomic<int> forcee{-1};

} // namespace

QString toRaw(AppLanguage langue)
{
    switch (langue) {
    case AppLanguage::Fr: return QStringLiteral("fr");
    case AppLanguage::En: return QStringLiteral("en");
    case AppLanguage::Auto: break;
    }
    return QStringLiteral("auto");
}

std::optional<AppLanguage> appLanguageFromRaw(const QString &raw)
{
    for (AppLanguage l : Langue::toutes)
        if (toRaw(l) == raw)
            return l;
    return std::nullopt;
}

namespace Langue {

AppLanguage current()
{
    const QVariant v = UserDefaults::valeur(cleReglage);
    const auto l = v.typeId() == QMetaType::QString ? appLanguageFromRaw(v.toString()) : std::nullopt;
    return l.value_or(AppLanguage::Auto);
}

void setCurrent(AppLanguage langue)
{
    if (langue == current())
        return;
    {
        auto reglages = UserDefaults::ouvrir();
        reglages->setValue(cleReglage, toRaw(langue));
        reglages->sync();
    }
    BusWx::instance().poster(NomsWx::appLanguageChanged);
}

std::optional<AppLanguage> override()
{
    const int v = forcee.load();
    return v < 0 ? std::nullopt : std::optional(AppLanguage(v));
}

void setOverride(std::optional<AppLanguage> langue) { forcee.store(langue ? int(*langue) : -1); }

AppLanguage effectivePour(std::optional<AppLanguage> forcee, AppLanguage reglage, const QStringList &preferees)
{
    const AppLanguage choix = forcee.value_or(reglage);
    if (choix != AppLanguage::Auto)
        return choix;
    const QString premiere = preferees.isEmpty() ? QStringLiteral("en") : preferees.first();
    return premiere.startsWith(QStringLiteral("fr")) ? AppLanguage::Fr : AppLanguage::En;
}

AppLanguage effective()
{
    const auto forcee = override();
    const AppLanguage choix = forcee ? *forcee : current();
    if (choix != AppLanguage::Auto)
        return choix;
    // The system's languages come from the process's environment, the same for its whole
    // life: asked once, not at every text translated (each asking lists them anew).
    static const AppLanguage systeme =
        effectivePour(std::nullopt, AppLanguage::Auto, QLocale::system().uiLanguages());
    return systeme;
}

QString shortLanguageCode() { return toRaw(effective()); }

QString speechIdentifier() { return effective() == AppLanguage::Fr ? QStringLiteral("fr-FR") : QStringLiteral("en-US"); }

QString promptLanguageName() { return effective() == AppLanguage::Fr ? QStringLiteral("French") : QStringLiteral("English"); }

} // namespace Langue
