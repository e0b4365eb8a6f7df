#pragma once

#include <QString>

// The pieces the composer and shopping prompts are assembled from.
namespace TextesComposeur {
const QString &p1();
const QString &p2();
const QString &f1();
const QString &f2();
const QString &s1();
const QString &p3();
const QString &d1();
const QString &d2();
const QString &d3();
const QString &d4();
const QString &d5();
const QString &d6();
const QString &q1();
const QString &q2();
const QString &q3();
const QString &q4();
} // namespace TextesComposeur
