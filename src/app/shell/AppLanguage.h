#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The interface language: a setting with three values, and the language actually spoken.
enum class AppLanguage { Auto, Fr, En };

QString toRaw(AppLanguage langue);
std::optional<AppLanguage> appLanguageFromRaw(const QString &raw);

namespace Langue {

// In menu order.
inline constexpr AppLanguage toutes[] = {AppLanguage::Auto, AppLanguage::Fr, AppLanguage::En};

// The stored setting ("appLanguage"); anything unknown reads as Auto. Read at every call.
AppLanguage current();
// Stores the setting and announces "wx.appLanguageChanged", unless nothing changes.
void setCurrent(AppLanguage langue);

// Set once at start-up in demo mode; wins over the setting for the whole process.
std::optional<AppLanguage> override();
void setOverride(std::optional<AppLanguage> langue);

// Fr or En, never Auto: the override, else the setting; Auto follows the system's first
// preferred language (French when it begins with "fr"; English otherwise or when none).
AppLanguage effective();
AppLanguage effectivePour(std::optional<AppLanguage> forcee, AppLanguage reglage, const QStringList &preferees);

QString shortLanguageCode();  // "fr" / "en"
QString speechIdentifier();   // "fr-FR" / "en-US"
QString promptLanguageName(); // "French" / "English"

} // namespace Langue
