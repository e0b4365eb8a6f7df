#pragma once

#include "mcp/MCPTool.h"

#include <QString>

#include <QCoroTask>

#include <optional>

class AppState;

// Carries one tool call from the router's decision, or the user's green light, to the spoken
// answer: policy, night hold, the call through the manager, the result card and its summary.
// Every step is written to the verifier's panel. Keeps nothing between calls; the state may
// go away while a call runs, and the rest of the call is then dropped.
class MCPRunner {
public:
    explicit MCPRunner(AppState &app) : app(app) {}

    QCoro::Task<> run(QString toolRef, QString argsJSON, QString requestText, std::optional<QString> intent);
    QCoro::Task<> execute(MCPTool tool, QString argsJSON, std::optional<QString> followUp, std::optional<QString> intent);

    // What is said when no language model writes the summary.
    static QString speakableSummary(const MCPTool &tool, const QString &text);
    // The summary prompt; always French.
    static QString promptResume(const QString &toolQualified, const QString &rawText);

    static constexpr double delaiAppel = 60;
    static constexpr double delaiResume = 30;

private:
    AppState &app;
};
