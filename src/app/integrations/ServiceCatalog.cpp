#include "integrations/ServiceCatalog.h"

#include "cards/Palette.h"
#include "kit/voice/RealtimeProvider.h"
#include "shell/Traduction.h"

namespace {

constexpr QChar ellipse(0x2026);

ServiceField secret(QString key, QString label, QString placeholder, bool optionnel = false)
{
    return ServiceField{std::move(key), std::move(label), ServiceField::Secure{}, optionnel, std::move(placeholder)};
}

ServiceField texte(QString key, QString label, QString placeholder)
{
    return ServiceField{std::move(key), std::move(label), ServiceField::Plain{}, true, std::move(placeholder)};
}

QString prefixe(const char *p)
{
    return QLatin1StringView(p) + ellipse;
}

QList<ServiceSpec> construire()
{
    const QString linear = QLatin1StringView(ServiceCatalog::prefixeLinear);
    QList<ServiceSpec> c;
    c << ServiceSpec{QStringLiteral("linear"),
                     QStringLiteral("Linear"),
                     L(QStringLiteral("Créer / assigner des issues à la voix.")),
                     QStringLiteral("https://linear.app/settings/api"),
                     L(QStringLiteral("Clé personnelle : commence par %1.").arg(linear)),
                     {secret(QStringLiteral("LINEAR_API_KEY"), L(QStringLiteral("Clé API")), linear + ellipse),
                      texte(QStringLiteral("LINEAR_TEAM_KEY"), L(QStringLiteral("Clé d'équipe (optionnel)")),
                            QStringLiteral("ex. VRD"))}};
    c << ServiceSpec{QStringLiteral("github"),
                     QStringLiteral("GitHub"),
                     L(QStringLiteral("Dépôts, issues, pull requests — le terrain du codeur.")),
                     QStringLiteral("https://github.com/settings/tokens"),
                     L(QStringLiteral("Jeton personnel (classic ou fine-grained) avec accès repo.")),
                     {secret(QStringLiteral("GITHUB_TOKEN"), L(QStringLiteral("Jeton d'accès")),
                             prefixe("ghp_") + QStringLiteral(" / ") + prefixe("github_pat_"))}};
    c << ServiceSpec{QStringLiteral("slack"),
                     QStringLiteral("Slack"),
                     L(QStringLiteral("Prévenir un collègue, lire un canal.")),
                     QStringLiteral("https://api.slack.com/apps"),
                     L(QStringLiteral("L'ID du workspace est rempli automatiquement au test.")),
                     {secret(QStringLiteral("SLACK_BOT_TOKEN"), QStringLiteral("Bot User OAuth Token"), prefixe("xoxb-"))}};
    c << ServiceSpec{QStringLiteral("notion"),
                     QStringLiteral("Notion"),
                     L(QStringLiteral("Notes de chantier : specs, comptes rendus, pages de suivi.")),
                     QStringLiteral("https://www.notion.so/my-integrations"),
                     L(QStringLiteral("Partage la page parente avec l'intégration.")),
                     {secret(QStringLiteral("NOTION_TOKEN"), QStringLiteral("Internal Integration Secret"),
                             prefixe("secret_") + QStringLiteral(" / ") + prefixe("ntn_")),
                      texte(QStringLiteral("NOTION_PARENT_PAGE_ID"), L(QStringLiteral("Page parente (optionnel)")),
                            L(QStringLiteral("ID de la page")))}};
    c << ServiceSpec{
        QStringLiteral("openrouter"),
        QStringLiteral("OpenRouter"),
        L(QStringLiteral("Une clé, tous les modèles — la soupape quand une fenêtre d'abonnement est épuisée.")),
        QStringLiteral("https://openrouter.ai/keys"),
        L(QStringLiteral("Clé API : commence par sk-or-. Le crew bascule dessus automatiquement quand Claude ou Codex est en pause.")),
        {secret(QStringLiteral("OPENROUTER_API_KEY"), L(QStringLiteral("Clé API")), prefixe("sk-or-"))}};
    c << ServiceSpec{QStringLiteral("cerebras"),
                     QStringLiteral("Cerebras"),
                     L(QStringLiteral("Cerveau rapide (HTTP) : routage, résumés et cartes ~15× plus vite.")),
                     QStringLiteral("https://cloud.cerebras.ai"),
                     L(QStringLiteral("Clé API : commence par csk-. Active-la ensuite dans Harlune ▸ Cerveau.")),
                     {secret(QStringLiteral("CEREBRAS_API_KEY"), L(QStringLiteral("Clé API")), prefixe("csk-"))}};
    c << ServiceSpec{QStringLiteral("bedrock"),
                     QStringLiteral("Bedrock"),
                     L(QStringLiteral("Cerveau AWS : le même gpt-oss-120b que Cerebras, hébergé chez Amazon.")),
                     QStringLiteral("https://console.aws.amazon.com/bedrock"),
                     L(QStringLiteral("Console Bedrock → API keys. Active-le ensuite dans Harlune ▸ Cerveau.")),
                     {secret(QStringLiteral("BEDROCK_API_KEY"), L(QStringLiteral("Clé API")), prefixe("ABSK")),
                      texte(QStringLiteral("BEDROCK_BASE_URL"), L(QStringLiteral("Base URL (optionnel)")),
                            QLatin1StringView(ServiceCatalog::baseBedrockParDefaut))}};
    c << ServiceSpec{
        QStringLiteral("anthropic"),
        QStringLiteral("Anthropic (API directe)"),
        L(QStringLiteral("Réglage expert : tapez l'API Claude EN DIRECT avec votre propre clé (la charge est chez vous, "
                         "illimité). Sans clé, l'« IA incluse » passe par le proxy — rien à faire.")),
        QStringLiteral("https://console.anthropic.com/settings/keys"),
        L(QStringLiteral("Clé API : commence par sk-ant-. Harlune appellera api.anthropic.com sans passer par le proxy inclus.")),
        {secret(QStringLiteral("ANTHROPIC_API_KEY"), L(QStringLiteral("Clé API")), prefixe("sk-ant-"))}};
    c << ServiceSpec{QStringLiteral("realtime"),
                     L(QStringLiteral("Voix temps réel")),
                     L(QStringLiteral("Parler et être écouté EN DIRECT : c'est cette clé qui allume le mode Realtime du menu Voix.")),
                     QStringLiteral("https://platform.openai.com/api-keys"),
                     L(QStringLiteral("Une seule clé suffit. La voix et l'oreille passent alors par le fournisseur choisi, tant "
                                      "que vous pressez la touche.")),
                     {secret(RealtimeProvider::openai().cleEnv, L(QStringLiteral("Clé OpenAI Realtime")), prefixe("sk-"), true),
                      secret(RealtimeProvider::grok().cleEnv, L(QStringLiteral("Clé Grok Voice (xAI)")), prefixe("xai-"), true)}};
    return c;
}

} // namespace

namespace ServiceCatalog {

const QList<ServiceSpec> &all()
{
    static const QList<ServiceSpec> catalogue = construire();
    return catalogue;
}

std::optional<ServiceSpec> spec(const QString &id)
{
    for (const ServiceSpec &s : all())
        if (s.id == id)
            return s;
    return std::nullopt;
}

} // namespace ServiceCatalog

namespace ConnectorVisual {

QColor accent(const QString &id)
{
    struct Teinte {
        const char *id;
        double r, g, b;
    };
    static constexpr Teinte fixes[] = {
        {"linear", 0.37, 0.42, 0.94},   {"slack", 0.55, 0.28, 0.55},    {"openrouter", 0.42, 0.55, 0.98},
        {"cerebras", 0.90, 0.45, 0.20}, {"bedrock", 1.0, 0.6, 0.0},     {"anthropic", 0.82, 0.42, 0.30},
        {"realtime", 0.36, 0.78, 0.70}, {"ssh:hotes", 0.55, 0.72, 0.45},
    };
    if (id == u"notion")
        return Palette::couleur(Palette::Couleur::textPrimary);
    for (const Teinte &t : fixes)
        if (id == QLatin1StringView(t.id))
            return QColor::fromRgbF(float(t.r), float(t.g), float(t.b));
    return Palette::couleur(Palette::Couleur::orchestrator);
}

} // namespace ConnectorVisual
