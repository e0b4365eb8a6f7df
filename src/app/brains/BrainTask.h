#pragma once

#include <QString>

#include <array>
#include <optional>

// The kind of work a language-model request is for. Its raw name is what the usage ledger
// and the per-task totals write.
enum class BrainTask { routing, drafting, summary, composer, extraction, forge };

inline constexpr std::array<BrainTask, 6> toutesLesTaches{BrainTask::routing,  BrainTask::drafting,
                                                          BrainTask::summary,  BrainTask::composer,
                                                          BrainTask::extraction, BrainTask::forge};

QString toRaw(BrainTask tache);
std::optional<BrainTask> brainTaskFromRaw(const QString &raw);

// How a brain takes part in forge missions.
enum class ForgeMode { apiTools, cliAgent };
