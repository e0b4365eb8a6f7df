#include "brains/ClaudeBridge.h"

#include "shell/AppLanguage.h"

namespace ClaudeBridge {

QString systemPrompt(BrainTask tache, const std::optional<QString> &customerLanguage,
                     const std::optional<QString> &operatorLanguage)
{
    switch (tache) {
    case BrainTask::routing:
        return QStringLiteral("You are a request router. Reply ONLY with the requested JSON object, with no surrounding text.");
    case BrainTask::drafting:
        return QStringLiteral("You are a customer-support writer, precise and warm. Answer ONLY with the requested text, in ") +
               customerLanguage.value_or(QStringLiteral("the language the customer wrote in")) + u'.';
    case BrainTask::summary:
        return QStringLiteral("You summarize in ") + operatorLanguage.value_or(Langue::promptLanguageName()) +
               QStringLiteral(", in one or two sentences, with no preamble.");
    case BrainTask::composer:
        return QStringLiteral("You are the card composer. Reply ONLY with the requested JSON object, with no text or markup around it.");
    case BrainTask::extraction:
        return QStringLiteral("You read the text of a web page and reply ONLY with the requested JSON object, with no text or "
                              "markup around it.");
    case BrainTask::forge:
        return QStringLiteral("You are an artifact smith. You produce the requested deliverable from the workshop files, "
                              "using the provided tools, never stepping outside the workshop.");
    }
    return {};
}

} // namespace ClaudeBridge
