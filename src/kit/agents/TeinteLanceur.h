#pragma once

#include <QString>

#include <optional>

// The tint in which an agent tool is shown; which colour each stands for is the views' concern.
enum class TeinteLanceur { accent, forge, alerte, ok };

QString toRaw(TeinteLanceur teinte);

template <typename E> std::optional<E> fromRaw(const QString &raw);

// Exact comparison: any other text, whatever its case, gives nothing.
template <> std::optional<TeinteLanceur> fromRaw<TeinteLanceur>(const QString &raw);
